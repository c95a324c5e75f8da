#include <ruvo/ruvo.hpp>

#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/dice.hpp"
#include "support/order.hpp"
#include "support/rounds.hpp"

namespace {

using ruvo::bundle;
using ruvo::xvar;
using ruvo::smtp::mailbox;
namespace texto = ruvo::texto;

mailbox made(const std::wstring& host, mailbox::ENCRYPTION mode, unsigned port = 0,
             const std::wstring& user = {}, const std::wstring& password = {}) {
  return mailbox().set_host(host).set_encryption(mode).set_port(port).set_user(user).set_password(password);
}

/// All fields, exactly.
std::wstring fields(const mailbox& box) {
  std::wostringstream out;
  out << box.get_host() << L'|' << box.get_user() << L'|' << box.get_password() << L'|'
      << static_cast<unsigned>(box.get_encryption()) << L'|' << static_cast<unsigned>(bundle(box)[L"port"]);
  return out.str();
}

TEST(mailbox, port_and_address) {
  const struct {
    mailbox box;
    bool secure;
    unsigned port;
    const wchar_t* url;
  } rows[] = {{mailbox(), false, 25, L"smtp://:25"},
              {made(L"mail.a.es", mailbox::NONE), false, 25, L"smtp://mail.a.es:25"},
              {made(L"mail.a.es", mailbox::NONE, 465), false, 465, L"smtp://mail.a.es:465"},
              {made(L"mail.a.es", mailbox::SSL), true, 465, L"smtps://mail.a.es:465"},
              {made(L"mail.a.es", mailbox::STARTTLS), true, 587, L"smtps://mail.a.es:587"},
              {made(L"mail.a.es", mailbox::TLS, 25), true, 25, L"smtps://mail.a.es:25"},
              {made(L"mail.a.es:25", mailbox::NONE), false, 25, L"smtp://mail.a.es:25:25"},
              {made(L"ñ", mailbox::TLS, 4294967295), true, 4294967295, L"smtps://ñ:4294967295"},
              {made(L"h", mailbox::ENCRYPTION{}), true, 0, L"smtps://h"},
              {made(L"h", mailbox::SSL, 0, L"user", L"secret"), true, 465, L"smtps://h:465"}};
  for (const auto& row : rows) {
    EXPECT_EQ(row.box.is_secure(), row.secure) << row.url;
    EXPECT_EQ(row.box.get_port(), row.port) << row.url;
    EXPECT_EQ(row.box.get_url(), row.url);
    std::wostringstream out;
    out << row.box;
    EXPECT_EQ(out.str() + L"|" + row.box.to_string() + L"|" + xvar(row.box).to_string(),
              row.url + (L"|" + std::wstring(row.url)) + L"|" + row.url);
  }
}

TEST(mailbox, names_of_modes) {
  const struct {
    const wchar_t* text;
    mailbox::ENCRYPTION mode;
  } rows[] = {{L"NONE", mailbox::NONE},      {L"SSL", mailbox::SSL},   {L"STARTTLS", mailbox::STARTTLS},
              {L"TLS", mailbox::TLS},        {L"tls", mailbox::TLS},   {L" starttls ", mailbox::STARTTLS},
              {L"\t\r\nSsl", mailbox::SSL},  {L"x", mailbox::NONE},    {L"", mailbox::NONE},
              {L"start tls", mailbox::NONE}, {L"TLSñ", mailbox::NONE}, {L"465", mailbox::NONE}};
  for (const auto& [text, mode] : rows) EXPECT_EQ(mailbox::stoe(text), mode) << text;
  for (const auto mode : {mailbox::NONE, mailbox::SSL, mailbox::STARTTLS, mailbox::TLS})
    EXPECT_EQ(mailbox::stoe(mailbox::to_string(mode)), mode);
  EXPECT_EQ(mailbox::to_string(mailbox::ENCRYPTION{26}), L"");
  EXPECT_EQ(mailbox::stoe(std::wstring(L"TLS\0", 4)), mailbox::NONE);
}

TEST(mailbox, reads_texts) {
  const struct {
    const wchar_t* text;
    const wchar_t* fields;
  } rows[] = {{L"smtp://mail.a.es", L"mail.a.es|||25|0"},
              {L"smtps://mail.a.es:2525", L"mail.a.es|||2525|2525"},
              {L"smtps://mail.a.es:25", L"mail.a.es|||465|25"},
              {L"smtps://mail.a.es:0000", L"mail.a.es|||465|0"},
              {L"smtp://user:word@smtp.mail.a.es", L"smtp.mail.a.es|user|word|25|0"},
              {L"user:word@mail.a.es", L"mail.a.es|user|word|25|0"},
              {L"user:word@mail.a.es:587", L"mail.a.es|user|word|587|587"},
              {L"user:word@mail.a.es:26", L"mail.a.es|user|word|25|26"},
              {L"smtps://a@b.es:p:q@r@mail.a.es", L"mail.a.es|a@b.es|p:q@r|465|0"},
              {L"smtp://::::@mail.a.es", L"mail.a.es|:|::|25|0"},
              {L"smtp://ñ\xAD:\x661\xD83D@mail.a.es", L"mail.a.es|ñ\xAD|\x661\xD83D|25|0"},
              {L"SMTP://u:w@mail.a.es", L"mail.a.es|SMTP|//u:w|25|0"},
              {L"smtp://smtp://u:w@mail.a.es", L"mail.a.es|smtp|//u:w|25|0"}};
  const mailbox before = made(L"old", mailbox::TLS, 9, L"old user", L"old word");
  for (const auto& [text, expected] : rows) {
    mailbox read = before, assigned = before;
    assigned = text;
    EXPECT_TRUE(read.deserialize(text)) << text;
    EXPECT_EQ(fields(read), expected) << text;
    EXPECT_EQ(fields(assigned), expected) << text;
  }
  std::vector<std::wstring> refused = pieces(
      L"mail.a.es smtp:// smtp://a.es smtp://a.b.c.d.es smtp://mail.a.com smtp://mail.a.ES smtp://mail..es "
      L"smtp://mail.a.es:5 smtp://mail.a.es:58700 smtp://mail.a.es: smtp://mail.a.es:25:25 "
      L"smtp://mail.a.es:\x661\x662 smtp://user@mail.a.es smtp://:word@mail.a.es smtp://user:@mail.a.es");
  for (const wchar_t* const blank : {L"", L" smtp://mail.a.es", L"smtp://mail.a.es\r\n",
                                     L"smtp://us er:word@mail.a.es", L"smtp://ñ\xA0n:w@mail.a.es"})
    refused.push_back(blank);
  for (const std::wstring& text : refused) {
    mailbox read = before, assigned = before;
    assigned = text;
    EXPECT_FALSE(read.deserialize(text)) << text;
    EXPECT_EQ(fields(read) + fields(assigned), fields(before) + fields(before)) << text;
  }
  mailbox box;
  EXPECT_FALSE(box.deserialize(std::wstring(L"smtp://mail.a.es\0", 17)));
  EXPECT_TRUE(box.deserialize(std::wstring(L"smtp://u:\0@mail.a.es", 20)));
  EXPECT_EQ(box.get_password(), std::wstring(1, L'\0'));
}

class mailbox_texts : public generated_inputs {
 protected:
  static constexpr int texts = 30'000;

  std::wstring joined(const std::vector<std::wstring>& parts, unsigned most) {
    ++inputs;
    return random_.joined(parts, most);
  }

  /// Texts of one unit: Latin, digits and blanks of other scripts, and what is no character.
  static std::vector<std::wstring> units() {
    std::vector<std::wstring> all;
    for (const auto& [from, to] :
         {std::pair(0, 0x180), {0x660, 0x66A}, {0x2000, 0x2030}, {0xD7FF, 0xD801}, {0xFF10, 0xFF1A}})
      for (int c = from; c < to; ++c) all.emplace_back(1, static_cast<wchar_t>(c));
    return all;
  }

  dice random_{82};
};

constexpr const wchar_t* host_pattern = LR"(^([a-zA-Z0-9\-]+\.){2,3}[a-z]{2}(:\d+)?$)";
constexpr const wchar_t* scheme_pattern =
    LR"(^smtps?://((([^\s]+:[^\s]+)@)?([a-zA-Z0-9\-]+\.){2,3}[a-z]{2}(:\d{2,4})?){1}$)";
constexpr const wchar_t* account_pattern =
    LR"(^((([^\s]+:[^\s]+)@){1}([a-zA-Z0-9\-]+\.){2,3}[a-z]{2}(:\d{2,4})?){1}$)";

TEST_F(mailbox_texts, checks_hosts_as_the_pattern) {
  const std::wregex standard(host_pattern);
  unsigned hosts = 0;
  for (int n = 0; n < texts; ++n) {
    const std::wstring text = joined({L"a.", L"Z-9.", L"-.", L".", L"a", L"_."}, 4) +
                              joined({L"es", L"es", L"e", L"S", L"0"}, 2) +
                              joined({L":5", L":12", L":", L"0", L" ", L"\n", L"_"}, 2);
    const bool expected = std::regex_match(text, standard);
    hosts += expected;
    ASSERT_EQ(mailbox().set_host(text).check(), expected) << text;
  }
  EXPECT_GT(hosts, texts / 200u);
  for (const std::wstring& unit : units()) {
    for (const std::wstring& text : {unit + L".b.es", L"a.b." + unit + L"s", L"a.b.es:" + unit,
                                     L"a.b.es" + unit, L"a.b" + unit + L"es"}) {
      ++inputs;
      ASSERT_EQ(mailbox().set_host(text).check(), texto::match(text, host_pattern)) << text;
    }
  }
}

/// The fields as the captures of the standard matcher tell them.
std::optional<std::wstring> captured(const std::wstring& text) {
  static const std::wregex scheme(L"smtps?://"), with_scheme(scheme_pattern), account(account_pattern);
  std::wsmatch found, name;
  const bool has_scheme = std::regex_search(text, name, scheme, std::regex_constants::match_continuous);
  if (!std::regex_match(text, found, has_scheme ? with_scheme : account)) return {};
  const std::wstring credentials = found[3], port = found[5];
  std::wstring host = found[1];
  host.erase(0, found.str(2).size()).resize(host.size() - port.size());
  const std::size_t colon = credentials.find(L':', 1);
  const unsigned number = port.empty() ? 0 : static_cast<unsigned>(std::stoul(port.substr(1)));
  const bool customary = number == 465 || number == 587 || number == 2525;
  const auto other = name.length() == 8 ? mailbox::SSL : mailbox::NONE;
  mailbox box = made(host, other, number);
  if (customary && name.length() != 7) box.set_encryption(static_cast<mailbox::ENCRYPTION>(number));
  if (!credentials.empty())
    box.set_user(credentials.substr(0, colon)).set_password(credentials.substr(colon + 1));
  return fields(box);
}

TEST_F(mailbox_texts, reads_as_the_pattern) {
  unsigned read = 0;
  for (int n = 0; n < texts; ++n) {
    const std::wstring text = joined({L"smtp://", L"smtps://", L""}, 1) +
                              joined({L"u", L":", L"@", L"ñ", L":w@", L"u:w@", L"u:w@", L" "}, 2) +
                              joined({L"a.", L"Z-9.", L"-."}, 4) +
                              joined({L"es", L"es", L"es", L"e", L"S", L"@"}, 1) +
                              joined({L":465", L":587", L":2525", L":", L"1", L"\n", L"."}, 2);
    const std::optional<std::wstring> expected = captured(text);
    mailbox box;
    ASSERT_EQ(box.deserialize(text), expected.has_value()) << text;
    if (!expected) continue;
    ++read;
    ASSERT_EQ(fields(box), *expected) << text;
  }
  EXPECT_GT(read, texts / 100u);
  for (const std::wstring& unit : units()) {
    for (const std::wstring& text :
         {L"u" + unit + L":w@a.b.es", L"u:w@a.b.es:2" + unit, L"u:w" + unit + L"a.b.es"}) {
      ASSERT_EQ(mailbox().deserialize(text), texto::match(text, account_pattern)) << text;
      ASSERT_EQ(mailbox().deserialize(L"smtps://" + text), texto::match(L"smtps://" + text, scheme_pattern))
          << text;
    }
  }
}

TEST_F(mailbox_texts, go_there_and_back) {
  const mailbox::ENCRYPTION modes[] = {mailbox::NONE, mailbox::SSL, mailbox::STARTTLS, mailbox::TLS};
  const unsigned ports[] = {0, 1, 25, 26, 465, 587, 2525, 9999, 10000, 4294967295};
  const auto any_text = [this] {
    return joined({L"a", L"ñ", L"\r\n", L"\"", L":", L"@", L"\xD83D", L"€"}, 6);
  };
  for (int n = 0; n < 3'000; ++n) {
    const std::wstring host = n % 2 ? joined({L"a.", L"B-9."}, 3) + L"es" : any_text();
    const mailbox box = made(host, random_.any(modes), random_.any(ports), any_text(), any_text());
    bundle form;
    form = box;
    mailbox by_bundle = form, by_xvar, by_text;
    by_xvar = xvar(box);
    ASSERT_EQ(fields(by_bundle), fields(box));
    ASSERT_EQ(fields(by_xvar), fields(box));
    const bool plain = box.check() && host.find(L':') == host.npos;
    const bool reads = plain && box.get_port() >= 10 && box.get_port() <= 9999;
    ASSERT_EQ(by_text.deserialize(box.get_url()), reads) << box.get_url();
    if (reads) {
      ASSERT_EQ(by_text.get_url(), box.get_url());
    }
    if (reads && box.get_port() == static_cast<unsigned>(box.get_encryption())) {
      ASSERT_TRUE(by_text.set_user(box.get_user()).set_password(box.get_password()) == box) << box.get_url();
    }
  }
}

TEST(mailbox_value, of_bundles) {
  const mailbox before = made(L"h", mailbox::SSL, 7, L"u", L"w");
  EXPECT_EQ(bundle(before).to_string(),
            LR"({"encryption":"SSL", "host":"h", "password":"w", "port":7, "user":"u"})");
  const struct {
    const wchar_t* key;
    xvar value;
    const wchar_t* fields;
  } rows[] = {{L"HOST", L"x", L"x|u|w|465|7"},      {L"host", xvar(), L"h|u|w|465|7"},
              {L"host", 5, L"5|u|w|465|7"},         {L"user", L"", L"h||w|465|7"},
              {L"password", L"ñ", L"h|u|ñ|465|7"},  {L"encryption", L" tls ", L"h|u|w|2525|7"},
              {L"encryption", L"?", L"h|u|w|25|7"}, {L"encryption", xvar(), L"h|u|w|465|7"},
              {L"port", L" 99 ", L"h|u|w|465|99"},  {L"port", L"many", L"h|u|w|465|7"},
              {L"port", xvar(), L"h|u|w|465|7"},    {L"port", 0, L"h|u|w|465|0"},
              {L"port", -1, L"h|u|w|465|7"},        {L"port", 4294967296, L"h|u|w|465|7"},
              {L"port", 1e300, L"h|u|w|465|7"},     {L"port", 25.9, L"h|u|w|465|25"},
              {L"port", bundle(), L"h|u|w|465|7"},  {L"port", std::wstring(40, L'9'), L"h|u|w|465|7"},
              {L"other", L"x", L"h|u|w|465|7"}};
  for (const auto& [key, value, expected] : rows) {
    bundle given;
    given[key] = value;
    mailbox box = before;
    box = given;
    EXPECT_EQ(fields(box), expected) << key << L" " << value.to_string();
  }
}

TEST(mailbox_value, of_values) {
  const mailbox box = made(L"mail.a.es", mailbox::STARTTLS, 0, L"u", L"w");
  xvar value = box;
  EXPECT_TRUE(value.instanceof (typeid(mailbox)));
  ruvo::list list;
  list.push_back(box);
  bundle entries;
  entries[L"accounts"] = list;
  ruvo::list back;
  back = bundle(entries)[L"accounts"];
  EXPECT_EQ(fields(mailbox(back[0])), fields(box));

  mailbox kept = box;
  kept = xvar();
  EXPECT_EQ(fields(kept), fields(box));
  for (const xvar& other : {xvar(L"smtp://mail.a.es"), xvar(5), xvar(ruvo::memo(L"x")), xvar(bundle(box))}) {
    EXPECT_THROW(kept = other, std::bad_cast);
    EXPECT_THROW(mailbox{other}, std::bad_cast);
  }
  EXPECT_EQ(fields(kept), fields(box));
}

TEST(mailbox_value, order) {
  expect_order<mailbox>(
      {{mailbox(), made(L"", mailbox::NONE, 25)},
       {made(L"a.b.es", mailbox::NONE), made(L"A.b.ES", mailbox::NONE, 25)},
       {made(L"a.b.es", mailbox::NONE, 0, L"U")},
       {made(L"a.b.es", mailbox::NONE, 0, L"u")},
       {made(L"a.b.es", mailbox::NONE, 0, L"u", L"W")},
       {made(L"a.b.es", mailbox::NONE, 0, L"u", L"w"), made(L"a.B.es", mailbox::NONE, 25, L"u", L"w")},
       {made(L"a.b.es", mailbox::TLS, 25)},
       {made(L"a.b.es", mailbox::NONE, 465)},
       {made(L"a.b.es", mailbox::SSL), made(L"a.b.es", mailbox::SSL, 465)},
       {made(L"ñ", mailbox::NONE)}});
}

/// Read in a pass or a few: with a step for each pair of characters these would not end.
TEST(mailbox, long_texts_have_an_answer) {
  for (const std::size_t many : {100'000u, 1'000'000u}) {
    const std::wstring a(many, L'a'), colons(many, L':'), ats(many, L'@'), dots(many, L'.'), ones(many, L'1');
    std::wstring labels;
    for (std::size_t i = 0; i < many / 2; ++i) labels += L"a.";
    mailbox box;
    EXPECT_TRUE(box.deserialize(L"smtp://" + colons + ats + L"@" + a + L"." + a + L".es:25"));
    EXPECT_EQ(box.get_user(), L":");
    EXPECT_EQ(box.get_password().size(), 2 * many - 2);
    EXPECT_TRUE(box.check());
    EXPECT_EQ(mailbox::stoe(std::wstring(many, L' ') + L"tls" + std::wstring(many, L'\n')), mailbox::TLS);
    EXPECT_EQ(mailbox::stoe(a), mailbox::NONE);
    EXPECT_TRUE(mailbox().set_host(L"a.b.es:" + ones).check());
    for (const std::wstring& text :
         {a, colons, ats, dots, labels, labels + L"es", L"a.b." + a, ones + L":" + ones,
          std::wstring(many, L'\0'), std::wstring(many, static_cast<wchar_t>(0xD83D))}) {
      EXPECT_FALSE(box.deserialize(L"smtp://" + text)) << text.substr(0, 9);
      EXPECT_FALSE(box.deserialize(L"a:" + text + L"@")) << text.substr(0, 9);
      EXPECT_FALSE(mailbox().set_host(text).check()) << text.substr(0, 9);
      EXPECT_EQ(fields(mailbox(bundle(made(text, mailbox::SSL)))), fields(made(text, mailbox::SSL)));
    }
  }
}

}  // namespace
