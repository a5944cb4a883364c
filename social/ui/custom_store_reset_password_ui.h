// CustomStoreResetPasswordUI: the two-step password reset. SendKey() mails a key to the typed
// address and then shows the second step (`use`: key and new password) with its `alert`;
// ResetPassword() uses the key and returns to the login screen. A refusal opens the text viewer
// with the error and the service's answer. The client's loading screen is up while either
// request is out; a server that went away meanwhile is said on a banner (ServerWait).
// Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "social/ui/server_wait.h"

namespace engine {
class GameObject;
class InputField;
}  // namespace engine
namespace Loom::Kestrel {
class KestrelRequest;
}

namespace Loom::Social {

class CustomStoreResetPasswordUI : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreResetPasswordUI, engine::Component)

 public:
  engine::Handle<engine::InputField> email, key, password;
  engine::Handle<engine::GameObject> use, alert;

  void SendKey();
  void ResetPassword();

  // What the two replies do (their callbacks).
  void OnKeySent(const Kestrel::KestrelRequest& reply, const std::string& email);
  void OnReset(const Kestrel::KestrelRequest& reply);

  bool waiting() const { return wait_.waiting(); }

  void OnEnable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<CustomStoreResetPasswordUI>& t);

 private:
  void ShowError(const Kestrel::KestrelRequest& reply);
  void Wait(bool on);
  ServerWait wait_;
};

}  // namespace Loom::Social
