// The registration field rules of the register form: each rule's message, the order (the last
// failing rule's message is the one shown), the length limits in text units and the e-mail
// pattern; the dots a password field shows; and when a form stops waiting for a server that
// went away.
#include "social/ui/custom_store_register_ui.h"

#include <gtest/gtest.h>

#include "social/ui/password_mask.h"
#include "social/ui/server_wait.h"

namespace Loom::Social {
namespace {

std::string Problem(const std::string& name, const std::string& pass, const std::string& user,
                    const std::string& email) {
  return CustomStoreRegisterUI::LastBrokenRule(name, pass, user, email);
}

TEST(RegisterRules, EachRuleAndItsMessage) {
  const std::string okName = "Anna", okPass = "pass", okUser = "anna", okMail = "anna@example.com";
  struct Case {
    std::string name, pass, user, email, message;
  };
  const std::vector<Case> cases = {
      {okName, okPass, okUser, okMail, ""},
      {"Ann", okPass, okUser, okMail, "Name length must greater then 4"},
      {std::string(33, 'n'), okPass, okUser, okMail, "Name length must less then 32"},
      {std::string(32, 'n'), okPass, okUser, okMail, ""},
      {okName, "abc", okUser, okMail, "Password length must greater then 4"},
      {okName, std::string(257, 'p'), okUser, okMail, "Password length must less then 256"},
      {okName, std::string(256, 'p'), okUser, okMail, ""},
      {okName, okPass, "ann", okMail, "Username length must greater then 4"},
      {okName, okPass, std::string(33, 'u'), okMail, "Username length must less then 32"},
      {okName, okPass, "an/na", okMail, "Username musnt contains slash"},
      {okName, okPass, "an\\na", okMail, "Username musnt contains slash"},
      {okName, okPass, "an na", okMail, "Username musnt contains space"},
      {okName, okPass, okUser, "a@b", "Email is invalid"},  // both short and invalid: the last rule wins
      {okName, okPass, okUser, std::string(244, 'a') + "@example.com", "Email length must less then 256"},
      {okName, okPass, okUser, std::string(243, 'a') + "@example.com", ""},
      {okName, okPass, okUser, "an/na@example.com", "Email is invalid"},
      {okName, okPass, okUser, "an na@example.com", "Email is invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 10) + " " + c.pass.substr(0, 10) + " " + c.user.substr(0, 10) + " " +
                 c.email.substr(0, 20));
    EXPECT_EQ(Problem(c.name, c.pass, c.user, c.email), c.message);
  }
}

TEST(RegisterRules, LengthsCountTextUnits) {
  // Four letters of two bytes each pass the "greater then 4" rule; three do not.
  EXPECT_EQ(Problem("\u00e7\u00e7\u00e7\u00e7", "pass", "anna", "anna@example.com"), "");
  EXPECT_EQ(Problem("\u00e7\u00e7\u00e7", "pass", "anna", "anna@example.com"), "Name length must greater then 4");
  // Two characters outside the basic plane are four units.
  EXPECT_EQ(Problem("\U0001F338\U0001F338", "pass", "anna", "anna@example.com"), "");
}

TEST(RegisterRules, EmailPattern) {
  struct Case {
    const char* email;
    bool valid;
  };
  const Case cases[] = {
      {"anna@example.com", true},
      {"a.b-c_d+e@mail.example.org", true},
      {"anna@example.abcdefghijklmnopq", true},    // a last label of 17
      {"anna@example.abcdefghijklmnopqr", false},  // 18
      {"anna@example.c", false},                   // one character
      {"anna@localhost", false},                   // no dot
      {"an..na@example.com", false},               // two separators in a row
      {"an.-na@example.com", false},
      {".anna@example.com", false},
      {"anna.@example.com", false},
      {"anna@@example.com", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.email);
    EXPECT_EQ(Problem("Anna", "pass", "anna", c.email).empty(), c.valid);
  }
}

TEST(RegisterRules, EachBrokenRuleNamesItsField) {
  using F = CustomStoreRegisterUI::Field;
  // Every field wrong at once: each rule in the table's order, with its own field.
  const auto broken = CustomStoreRegisterUI::BrokenRules("Ann", "abc", "a b", "a/b");
  std::vector<std::pair<F, std::string>> got;
  for (const auto& b : broken) got.emplace_back(b.field, b.message);
  const std::vector<std::pair<F, std::string>> want = {{F::Name, "Name length must greater then 4"},
                                                       {F::Password, "Password length must greater then 4"},
                                                       {F::Username, "Username length must greater then 4"},
                                                       {F::Username, "Username musnt contains space"},
                                                       {F::Email, "Email length must greater then 4"},
                                                       {F::Email, "Email musnt contains slash"},
                                                       {F::Email, "Email is invalid"}};
  EXPECT_EQ(got, want);
}

TEST(PasswordMaskDots, OneDotPerCharacter) {
  const std::string dot = "\u2022";
  struct Case {
    std::string typed;
    std::size_t dots;
  };
  const Case cases[] = {{"", 0}, {"secret-123", 10}, {"\u00e7ok", 3}, {"\U0001F338x", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string want;
    for (std::size_t i = 0; i < c.dots; ++i) want += dot;
    EXPECT_EQ(PasswordMask::Dots(c.typed), want);
  }
}

TEST(ServerWaitFrames, GivesUpOnceAfterThreeSecondsWithoutTheServer) {
  struct Frame {
    bool connected;
    double seconds;
    bool gaveUp = false;
  };
  struct Case {
    const char* what;
    std::vector<Frame> frames;
  };
  const std::vector<Case> cases = {
      {"connected all along", {{true, 2}, {true, 2}, {true, 2}}},
      {"down for three seconds", {{false, 1}, {false, 1.5}, {false, 0.5, true}, {false, 5}}},
      {"the connection back in between starts the count again",
       {{false, 2.5}, {true, 0.1}, {false, 2.5}, {false, 0.5, true}}},
      {"down from the start of a long frame", {{false, 4, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ServerWait wait;
    wait.Start();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(wait.GaveUp(c.frames[i].connected, c.frames[i].seconds), c.frames[i].gaveUp);
    }
  }
  ServerWait answered;
  answered.Start();
  answered.Stop();  // the answer came: nothing to give up
  EXPECT_FALSE(answered.GaveUp(false, 10));
  EXPECT_FALSE(answered.waiting());
}

}  // namespace
}  // namespace Loom::Social
