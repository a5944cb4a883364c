/*
 * Produces a sign-in outcome without contacting any service. Configure must come before SignIn on
 * the desktop implementation, which then builds an identity from the environment or the system
 * account and passes it to the callback before returning. The double instead hands out whatever
 * outcome was last set on it.
 */
#include "engine/platform/sign_in.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/log/log.h"

namespace engine {
namespace {

// For "  alice " first is 2 and last is 6, so five characters are kept. Blank input gives an empty
// string, which callers treat as unset.
std::string Trim(std::string s) {
  auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::string DesktopSignIn::DevelopmentName() {
  if (const char* dev = std::getenv("DRESSUP_DEV_USER"))
    if (auto name = Trim(dev); !name.empty()) return name;
  // getpwuid returns storage that a later call may overwrite; the name is copied into the returned
  // string.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  if (const char* user = std::getenv("USER"))
    if (auto name = Trim(user); !name.empty()) return name;
  return "player";
}

SignInUser DesktopSignIn::DevelopmentUser(const std::string& name) {
  // The token names the same id, so the account the server makes ("google-" + id) is the
  // one the game names from the user id.
  return {name, "dev-" + name, "dev-google:dev-" + name};
}

void DesktopSignIn::Configure(const std::string& webClientId, bool requestIdToken) {
  // Configure may be called again; the latest token choice applies to the next SignIn.
  configured_ = true;
  requestIdToken_ = requestIdToken;
  Log::Info("GoogleSignIn: desktop stand-in configured (web client id '" + webClientId + "', ID token " +
            (requestIdToken ? "requested" : "not requested") + ")");
}

void DesktopSignIn::SignIn(Done done) {
  SignInResult result;
  if (!configured_) {
    Log::Error("GoogleSignIn: SignIn before Configure");
    result.status = SignInResult::Status::Faulted;
    result.errors.push_back({10, "Google sign-in is not configured"});
  } else {
    result.status = SignInResult::Status::Succeeded;
    result.user = DevelopmentUser(DevelopmentName());
    // Only the token is dropped; the name and user id stay the same.
    if (!requestIdToken_) result.user.idToken.clear();
    Log::Info("GoogleSignIn: desktop stand-in, signed in as the development identity '" + result.user.userId +
              "' (the reference server accepts it only in development mode)");
  }
  if (done) done(result);
}

void TestSignIn::SignIn(Done done) {
  ++signInCount;
  // The callback receives next itself, by reference, and the same outcome is given again until it
  // is replaced.
  if (done) done(next);
}

// Replaces the whole result, so no user from an earlier Succeed remains beside the errors.
void TestSignIn::Fault(std::vector<SignInError> errors) {
  next = {SignInResult::Status::Faulted, std::move(errors), {}};
}
void TestSignIn::Cancel() { next = {SignInResult::Status::Cancelled, {}, {}}; }
void TestSignIn::Succeed(SignInUser user) { next = {SignInResult::Status::Succeeded, {}, std::move(user)}; }

namespace {
ServiceSlot<ISignIn, DesktopSignIn>& Slot() {
  static ServiceSlot<ISignIn, DesktopSignIn> slot;
  return slot;
}
}  // namespace

ISignIn& GoogleSignIn::Get() { return Slot().Get(); }
void GoogleSignIn::Use(std::unique_ptr<ISignIn> impl) { Slot().Use(std::move(impl)); }

}  // namespace engine
