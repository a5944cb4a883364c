/*
 * Runs the desktop sign-in and the double through the facade, capturing each outcome
 * synchronously. The desktop test controls the environment variable that picks the identity, and
 * puts it back afterwards. Both tests end by resetting the shared slot.
 */
#include "engine/platform/sign_in.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/platform/captured_log.h"

namespace engine {
namespace {

// Capturing a local by reference works because the callback runs before SignIn returns. An empty
// result means that it never ran.
std::optional<SignInResult> SignInNow() {
  std::optional<SignInResult> out;
  GoogleSignIn::SignIn([&](const SignInResult& r) { out = r; });
  return out;
}

TEST(SignInTest, DesktopStandInGivesTheDevelopmentIdentity) {
  const char* old = std::getenv("DRESSUP_DEV_USER");
  // Copied now, because the setenv below may invalidate the pointer from getenv.
  std::string saved = old ? old : "";
  setenv("DRESSUP_DEV_USER", "  alice ", 1);
  // Drops any desktop instance already in use, so the next one starts unconfigured.
  GoogleSignIn::Use(nullptr);
  CapturedLog log;

  auto unconfigured = SignInNow();
  ASSERT_TRUE(unconfigured);
  ASSERT_TRUE(unconfigured->IsFaulted());
  ASSERT_EQ(unconfigured->errors.size(), 1u);
  EXPECT_EQ(unconfigured->errors[0].statusCode, 10);

  GoogleSignIn::Configure("1234.apps.googleusercontent.com", true);
  auto result = SignInNow();
  ASSERT_TRUE(result && result->Succeeded());
  EXPECT_EQ(result->user.displayName, "alice");
  EXPECT_EQ(result->user.userId, "dev-alice");
  EXPECT_EQ(result->user.idToken, "dev-google:dev-alice");
  EXPECT_TRUE(log.Has(LogType::Info, {"desktop stand-in", "dev-alice"}));

  // Reconfiguring the same instance turns the token off for the sign-in that follows.
  GoogleSignIn::Configure("1234.apps.googleusercontent.com", false);
  result = SignInNow();
  ASSERT_TRUE(result && result->Succeeded());
  EXPECT_EQ(result->user.idToken, "");

  unsetenv("DRESSUP_DEV_USER");
  EXPECT_FALSE(DesktopSignIn::DevelopmentName().empty());  // the account's name
  // Restored only if it was set before; otherwise it stays unset, as it was found.
  if (old) setenv("DRESSUP_DEV_USER", saved.c_str(), 1);
  GoogleSignIn::Use(nullptr);
}

TEST(SignInTest, DoubleFaultsCancelsOrSucceedsOnRequest) {
  auto fake = std::make_unique<TestSignIn>();
  auto* raw = fake.get();
  GoogleSignIn::Use(std::move(fake));
  GoogleSignIn::Configure("web-id", true);
  EXPECT_EQ(raw->configuredClientId, "web-id");
  EXPECT_TRUE(raw->requestedIdToken);

  raw->Fault({{7, "network error"}, {12501, "inner"}});
  auto r = SignInNow();
  ASSERT_TRUE(r && r->IsFaulted());
  ASSERT_EQ(r->errors.size(), 2u);
  EXPECT_EQ(r->errors[1].statusCode, 12501);
  EXPECT_EQ(r->errors[0].message, "network error");

  raw->Cancel();
  r = SignInNow();
  ASSERT_TRUE(r && r->IsCancelled());

  raw->Succeed({"Bob", "g-1", "token"});
  r = SignInNow();
  ASSERT_TRUE(r && r->Succeeded());
  EXPECT_EQ(r->user.displayName, "Bob");
  // All three outcomes count as sign-ins, whether or not they succeeded.
  EXPECT_EQ(raw->signInCount, 3);
  GoogleSignIn::Use(nullptr);
}

}  // namespace
}  // namespace engine
