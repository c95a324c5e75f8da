// SPDX-License-Identifier: BSL-1.0

// Addresses: taken apart, put together, resolved.

#include <ruvo/exc.hpp>
#include <ruvo/ruvo.hpp>
#include <ruvo/url.hpp>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/failures.hpp"

using ruvo::exception;
using ruvo::http::url;

namespace {

/// "scheme|user:password|host|port|path|query|fragment", "-" for what is absent, or the failure.
std::wstring shown_url(const std::wstring& text) {
  url read(L"old:");
  exception failure;
  if (!read.read(text, failure)) {
    EXPECT_EQ(read.to_string(), L"old:");
    return shown_failure(failure);
  }
  return read.get_scheme() + L'|' + read.get_user() + L':' + read.get_password() + L'|' +
         (read.has_authority() ? read.get_host() : L"-") + L'|' + std::to_wstring(read.get_port()) + L'|' +
         read.get_path() + L'|' + (read.has_query() ? read.get_query() : L"-") + L'|' +
         (read.has_fragment() ? read.get_fragment() : L"-");
}

}  // namespace

TEST(url, taken_apart) {
  const struct {
    const wchar_t *text, *parts;
  } rows[] = {
      {L"HTTPS://u%40:p%3a@Example.COM:8443/a%20b/?q=1&r#f?/",
       L"https|u@:p:|example.com|8443|/a%20b/|q=1&r|f?/"},
      {L"http://[2001:DB8::1]", L"http|:|[2001:db8::1]|80||-|-"},
      {L"http://[::ffff:192.0.2.1]:/?#", L"http|:|[::ffff:192.0.2.1]|80|/||"},
      {L"mailto:a@b.es", L"mailto|:|-|0|a@b.es|-|-"},
      {L"file:///c:/x", L"file|:||0|/c:/x|-|-"},
      {L"//h/x", L"|:|h|0|/x|-|-"},
      {L"a/b:c", L"|:|-|0|a/b:c|-|-"},
      {L"", L"|:|-|0||-|-"},
      {L"http://h/año?€#ü", L"http|:|h|80|/a%C3%B1o|%E2%82%AC|%C3%BC"},
      {L"http://a b/", L"BadFormat 9"},
      {L"http://h/a b", L"BadFormat 11"},
      {L"http://h/\r\nX: y", L"BadFormat 10"},
      {L"http://h\\@x/", L"BadFormat 9"},
      {L"http://h/%4", L"BadFormat 10"},
      {L"http://a@b@c/", L"BadFormat 9"},
      {L"http://ñ.es/", L"BadFormat 8"},
      {L"http://h:65536/", L"BadFormat 14"},
      {L"http://h:8x/", L"BadFormat 11"},
      {L"http://[::1", L"BadFormat 8"},
      {L"http://[::1]x", L"BadFormat 13"},
      {L"http://[1:2:3:4:5:6:7]/", L"BadFormat 8"},
      {L"http://[1:2:3:4:5:6:7::]/", L"http|:|[1:2:3:4:5:6:7::]|80|/|-|-"},
      {L"http://[1::2::3]/", L"BadFormat 8"},
      {L"http://[::1%25eth0]/", L"BadFormat 8"},
      {L"1a:b", L"BadFormat 1"},
      {L"http://h/\xD83D", L"BadFormat 10"},
  };
  for (const auto& [text, parts] : rows) EXPECT_EQ(shown_url(text), parts) << text;
  EXPECT_EQ(shown_url(std::wstring(65537, L'a')), L"BadFormat 65537");
  EXPECT_THROW(url(L"http://%ff@h/").get_user(), ruvo::exc::BadFormat);
}

// RFC 3986, 5.4.
TEST(url, references_resolved) {
  const url base(L"http://a/b/c/d;p?q");
  const struct {
    const wchar_t *reference, *expected;
  } rows[] = {
      {L"g:h", L"g:h"},
      {L"g", L"http://a/b/c/g"},
      {L"./g", L"http://a/b/c/g"},
      {L"g/", L"http://a/b/c/g/"},
      {L"/g", L"http://a/g"},
      {L"//g", L"http://g"},
      {L"?y", L"http://a/b/c/d;p?y"},
      {L"g?y", L"http://a/b/c/g?y"},
      {L"#s", L"http://a/b/c/d;p?q#s"},
      {L"g?y#s", L"http://a/b/c/g?y#s"},
      {L";x", L"http://a/b/c/;x"},
      {L"", L"http://a/b/c/d;p?q"},
      {L".", L"http://a/b/c/"},
      {L"..", L"http://a/b/"},
      {L"../g", L"http://a/b/g"},
      {L"../../", L"http://a/"},
      {L"../../../g", L"http://a/g"},
      {L"/../g", L"http://a/g"},
      {L"..g", L"http://a/b/c/..g"},
      {L"./g/.", L"http://a/b/c/g/"},
      {L"g/../h", L"http://a/b/c/h"},
      {L"g;x=1/../y", L"http://a/b/c/y"},
      {L"g?y/../x", L"http://a/b/c/g?y/../x"},
      {L"http:g", L"http:g"},
  };
  for (const auto& [reference, expected] : rows)
    EXPECT_EQ(base.resolve(url(reference)).to_string(), expected) << reference;
  EXPECT_EQ(url(L"http://a").resolve(url(L"x")).to_string(), L"http://a/x");
  EXPECT_EQ(url(L"a:/b").resolve(url(L"/..//x")).to_string(), L"a:/.//x");  // not the host x
}

TEST(url, put_together) {
  url made;
  made.set_scheme(L"HTTPS").set_host(L"2001:db8::1").set_port(8443).set_user(L"a:b", L"c@d");
  made.set_segments({L"a/b", L"", L"ñ ?"})
      .set_query(ruvo::http::fields{{L"q", L"1+2"}})
      .set_fragment(L"50% #");
  EXPECT_EQ(made.to_string(),
            L"https://a%3Ab:c%40d@[2001:db8::1]:8443/a%2Fb//%C3%B1%20%3F?q=1%2B2#50%25%20%23");
  EXPECT_EQ(url(made.to_string()), made);
  EXPECT_EQ(made.get_segments(), (std::vector<std::wstring>{L"a/b", L"", L"ñ ?"}));
  EXPECT_EQ(made.get_query_fields(), (ruvo::http::fields{{L"q", L"1+2"}}));
  EXPECT_EQ(made.request_target(), L"/a%2Fb//%C3%B1%20%3F?q=1%2B2");
  EXPECT_EQ(made.get_user() + made.get_password(), L"a:bc@d");
  EXPECT_TRUE(made.is_secure());
  EXPECT_EQ(url().set_path(L"a:b").to_string(), L"./a:b");  // not the scheme a
  EXPECT_EQ(url(L"http://h?x").erase_query().set_port(80).request_target(), L"/");

  const std::wstring before = made.to_string();
  const auto refuses = [&](const wchar_t* part, auto set) {
    try {
      set();
      ADD_FAILURE() << part;
    } catch (const ruvo::exc::BadArgument& failure) {
      EXPECT_EQ(shown_failure(failure), L"BadArgument " + std::wstring(part));
    }
  };
  refuses(L"scheme", [&] { made.set_scheme(L"a b"); });
  refuses(L"host", [&] { made.set_host(L"a/b"); });
  refuses(L"host", [&] { made.set_host(L"a\r\nb"); });
  refuses(L"port", [&] { made.set_port(65536); });
  refuses(L"path", [&] { made.set_path(L"a"); });
  refuses(L"path", [&] { made.set_path(L"/a\n"); });
  refuses(L"path", [&] { made.set_segments({L".."}); });
  refuses(L"query", [&] { made.set_query(std::wstring(L"a#b")); });
  EXPECT_EQ(made.to_string(), before);
}
