// KestrelGoogleLogin: logs the session in through a Google account. The sign-in client gives
// an ID token, which the backend exchanges (an HTTP JSON post) for a login key; the key is
// stored like a password login's and presented with KestrelHL::CheckAuth.
//
// The OAuth web client id is a setting of the build (DRESSUP_GOOGLE_WEB_CLIENT_ID, else a
// placeholder), and a scene may override it. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
struct SignInResult;
}

namespace Loom::Kestrel {

class KestrelHL;

class KestrelGoogleLogin : public engine::Component {
  DRESSUP_COMPONENT(KestrelGoogleLogin, engine::Component)

 public:
  KestrelGoogleLogin();

  engine::Handle<KestrelHL> kestrel;
  std::string webClientId;
  std::string URL = "/store-api/auth/google";
  std::string id_token;
  std::string name;

  // The build's web client id.
  static const char* DefaultWebClientId();

  void Login();
  std::string GetGoogleAuth() const { return id_token; }
  void OnAuthenticationFinished(const engine::SignInResult& result);

  void Awake() override;

  static void Reflect(engine::TypeBuilder<KestrelGoogleLogin>& t);

 private:
  void Exchange();
};

}  // namespace Loom::Kestrel
