// The registration field rules of the account panel: each rule's message, the order (the last
// failing rule's message is the one shown), the length limits in text units and the e-mail pattern.
#include <gtest/gtest.h>

#include "social/ui/account_panel.h"

namespace Loom::Social {
namespace {

std::string Problem(const std::string& name, const std::string& pass, const std::string& user, const std::string& email) {
  return AccountPanel::RegisterProblem(name, pass, user, email);
}

TEST(AccountPanelRules, EachRuleAndItsMessage) {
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
    SCOPED_TRACE(c.name.substr(0, 10) + " " + c.pass.substr(0, 10) + " " + c.user.substr(0, 10) + " " + c.email.substr(0, 20));
    EXPECT_EQ(Problem(c.name, c.pass, c.user, c.email), c.message);
  }
}

TEST(AccountPanelRules, LengthsCountTextUnits) {
  // Four letters of two bytes each pass the "greater then 4" rule; three do not.
  EXPECT_EQ(Problem("\u00e7\u00e7\u00e7\u00e7", "pass", "anna", "anna@example.com"), "");
  EXPECT_EQ(Problem("\u00e7\u00e7\u00e7", "pass", "anna", "anna@example.com"), "Name length must greater then 4");
  // Two characters outside the basic plane are four units.
  EXPECT_EQ(Problem("\U0001F338\U0001F338", "pass", "anna", "anna@example.com"), "");
}

TEST(AccountPanelRules, EmailPattern) {
  struct Case {
    const char* email;
    bool valid;
  };
  const Case cases[] = {
      {"anna@example.com", true},
      {"a.b-c_d+e@mail.example.org", true},
      {"anna@example.abcdefghijklmnopq", true},   // a last label of 17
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

}  // namespace
}  // namespace Loom::Social
