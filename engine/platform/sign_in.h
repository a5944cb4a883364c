// Google sign-in, as the game's login uses it: configure once, then ask for a sign-in and get
// one asynchronous outcome.
//
// Google sign-in does not exist on the desktop. The desktop stand-in succeeds at once with a
// development identity: the display name from $DRESSUP_DEV_USER, else the account's user
// name; userId "dev-<name>"; idToken "dev-google:dev-<name>", which the reference server accepts
// only when started in development mode. It says in the log that it is the stand-in.
// Callbacks run on the main thread (on the desktop before SignIn returns).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/service_slot.h"

namespace engine {

struct SignInError {
  int statusCode = 0;
  std::string message;
};

struct SignInUser {
  std::string displayName;
  std::string userId;
  std::string idToken;  // empty when Configure asked for no ID token
};

struct SignInResult {
  enum class Status { Faulted, Cancelled, Succeeded };
  Status status = Status::Faulted;
  std::vector<SignInError> errors;  // when faulted; may be empty
  SignInUser user;                  // when succeeded

  bool IsFaulted() const { return status == Status::Faulted; }
  bool IsCancelled() const { return status == Status::Cancelled; }
  bool Succeeded() const { return status == Status::Succeeded; }
};

class ISignIn {
 public:
  using Done = std::function<void(const SignInResult&)>;
  virtual ~ISignIn() = default;
  virtual void Configure(const std::string& webClientId, bool requestIdToken) = 0;
  // Signing in before Configure faults with status 10 (the developer-error code).
  virtual void SignIn(Done done) = 0;
};

class DesktopSignIn final : public ISignIn {
 public:
  void Configure(const std::string& webClientId, bool requestIdToken) override;
  void SignIn(Done done) override;

  // The development identity for `name` (as the stand-in builds it).
  static SignInUser DevelopmentUser(const std::string& name);
  // $DRESSUP_DEV_USER, else the account's user name, else "player".
  static std::string DevelopmentName();

 private:
  bool configured_ = false;
  bool requestIdToken_ = true;
};

// Succeeds with `user` unless told to fault or cancel; records the calls.
class TestSignIn final : public ISignIn {
 public:
  void Configure(const std::string& webClientId, bool requestIdToken) override {
    configuredClientId = webClientId;
    requestedIdToken = requestIdToken;
    ++configureCount;
  }
  void SignIn(Done done) override;

  // The outcome of the following sign-ins.
  void Fault(std::vector<SignInError> errors);
  void Cancel();
  void Succeed(SignInUser user);

  SignInResult next{SignInResult::Status::Succeeded, {}, {"Test Player", "test-1", "test-token"}};
  std::string configuredClientId;
  bool requestedIdToken = false;
  int configureCount = 0;
  int signInCount = 0;
};

class GoogleSignIn {
 public:
  static ISignIn& Get();
  static void Use(std::unique_ptr<ISignIn> impl);  // nullptr: the desktop one again

  static void Configure(const std::string& webClientId, bool requestIdToken) {
    Get().Configure(webClientId, requestIdToken);
  }
  static void SignIn(ISignIn::Done done) { Get().SignIn(std::move(done)); }
};

}  // namespace engine
