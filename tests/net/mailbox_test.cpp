// SPDX-License-Identifier: BSL-1.0

// Mailboxes: URLs, what is read from texts, bundles and values, and their order.

#include <ruvo/ruvo.hpp>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/reads.hpp"
#include "support/dice.hpp"
#include "support/held.hpp"
#include "support/order.hpp"

namespace {

using ruvo::bundle;
using ruvo::xvar;
using ruvo::smtp::mailbox;

mailbox made(const std::wstring& host, mailbox::ENCRYPTION mode, unsigned port = 0,
             const std::wstring& user = {}, const std::wstring& password = {}) {
  return mailbox().set_host(host).set_encryption(mode).set_port(port).set_user(user).set_password(password);
}

/// All fields, exactly.
std::wstring fields_of(const mailbox& box) {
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
  std::vector<std::wstring> refused = pieces(
      L"mail.a.es smtp:// smtp://a.es smtp://a.b.c.d.es smtp://mail.a.com smtp://mail.a.ES smtp://mail..es "
      L"smtp://mail.a.es:5 smtp://mail.a.es:58700 smtp://mail.a.es: smtp://mail.a.es:25:25 "
      L"smtp://mail.a.es:\x661\x662 smtp://user@mail.a.es smtp://:word@mail.a.es smtp://user:@mail.a.es");
  for (const wchar_t* const blank : {L"", L" smtp://mail.a.es", L"smtp://mail.a.es\r\n",
                                     L"smtp://us er:word@mail.a.es", L"smtp://ñ\xA0n:w@mail.a.es"})
    refused.push_back(blank);
  expect_reads(made(L"old", mailbox::TLS, 9, L"old user", L"old word"), fields_of,
               {{L"smtp://mail.a.es", L"mail.a.es|||25|0"},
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
                {L"smtp://smtp://u:w@mail.a.es", L"mail.a.es|smtp|//u:w|25|0"}},
               refused);
  mailbox box;
  EXPECT_FALSE(box.deserialize(std::wstring(L"smtp://mail.a.es\0", 17)));
  EXPECT_TRUE(box.deserialize(std::wstring(L"smtp://u:\0@mail.a.es", 20)));
  EXPECT_EQ(box.get_password(), std::wstring(1, L'\0'));
}

TEST(mailbox_value, of_bundles) {
  const mailbox before = made(L"h", mailbox::SSL, 7, L"u", L"w");
  EXPECT_EQ(bundle(before).to_string(),
            LR"({"encryption":"SSL", "host":"h", "password":"w", "port":7, "user":"u"})");
  EXPECT_EQ(before.without_password().to_string(),
            LR"({"encryption":"SSL", "host":"h", "port":7, "user":"u"})");
  EXPECT_EQ(fields_of(mailbox(before) = before.without_password()), fields_of(before));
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
    EXPECT_EQ(fields_of(box), expected) << key << L" " << value.to_string();
  }
}

TEST(mailbox_value, of_values) {
  expect_held(made(L"mail.a.es", mailbox::STARTTLS, 0, L"u", L"w"), fields_of);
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
      EXPECT_EQ(fields_of(mailbox(bundle(made(text, mailbox::SSL)))), fields_of(made(text, mailbox::SSL)));
    }
  }
}

}  // namespace
