/*
 * Carries a Google sign-in through to a stored login record that the session can present. Login
 * starts the sign-in, whose result arrives in OnAuthenticationFinished; that keeps the name and ID
 * token and, if no record exists yet, calls Exchange. Exchange posts the token through the
 * KestrelHL session, saves the reply body as the key and has the session check it. Both callbacks
 * hold a handle to the component, as it may be gone when they run.
 */
#include "backend/kestrel_google_login.h"

#include "backend/kestrel_hl.h"
#include "backend/kestrel_profile_store.h"
#include "db/database.h"
#include "engine/log/log.h"
#include "engine/platform/sign_in.h"

#ifndef DRESSUP_GOOGLE_WEB_CLIENT_ID
#define DRESSUP_GOOGLE_WEB_CLIENT_ID "GOOGLE_WEB_CLIENT_ID_NOT_SET.apps.googleusercontent.com"
#endif

namespace Loom::Kestrel {

const char* KestrelGoogleLogin::DefaultWebClientId() { return DRESSUP_GOOGLE_WEB_CLIENT_ID; }

KestrelGoogleLogin::KestrelGoogleLogin() : webClientId(DefaultWebClientId()) {}

// Login does not configure again, so a scene's own webClientId must be set before this runs.
void KestrelGoogleLogin::Awake() { engine::GoogleSignIn::Configure(webClientId, true); }

void KestrelGoogleLogin::Login() {
  engine::Log::Info("Google Web Client ID : " + webClientId);
  engine::Handle<KestrelGoogleLogin> self(this);
  engine::GoogleSignIn::SignIn([self](const engine::SignInResult& result) {
    if (auto* me = self.get()) me->OnAuthenticationFinished(result);
  });
}

void KestrelGoogleLogin::OnAuthenticationFinished(const engine::SignInResult& result) {
  if (result.IsFaulted()) {
    // A failure may come without details, and front() on an empty list is undefined.
    if (!result.errors.empty())
      engine::Log::Warning("Got Error: " + std::to_string(result.errors.front().statusCode) + " " +
                           result.errors.front().message);
    else
      engine::Log::Error("Got Unexpected Exception?!? (the sign-in failed without a reason)");
    return;
  }
  if (result.IsCancelled()) {
    engine::Log::Error("Canceled");
    return;
  }
  engine::Log::Info("[GOOGLE] Welcome: " + result.user.displayName + "!");
  // Becomes the record's user name: user id "42" gives "google-42".
  name = "google-" + result.user.userId;
  id_token = result.user.idToken;
  // With a record already present, the new name and token are kept here but no key is requested.
  if (!DB::Database::Instance()->kestrelProfile) Exchange();
}

void KestrelGoogleLogin::Exchange() {
  KestrelHL* session = kestrel.get();
  if (!session) {
    engine::Log::Warning("KestrelGoogleLogin : no session (kestrel) set; the Google sign-in is not used");
    return;
  }
  engine::Handle<KestrelGoogleLogin> self(this);
  session->request(URL, Json{{"token", id_token}}, [self](const KestrelRequest& req) {
    auto* me = self.get();
    if (!me) return;
    const std::string reply = req.text();
    // An error status or an empty body is a failure too, never a key.
    if (reply.find("error") != std::string::npos || req.error() || reply.empty()) {
      // An empty body has nothing to log, so the request's own error is used, or the fixed text if
      // there is none.
      engine::Log::Error(reply.empty() ? req.error().value_or("KestrelGoogleLogin : empty reply") : reply);
      return;
    }
    // Must come before CheckAuth, which loads the stored record and presents its key.
    KestrelProfileStore::Save(std::make_shared<DB::KestrelProfile>(DB::KestrelProfile{me->name, reply}));
    if (auto* s = me->kestrel.get()) s->CheckAuth();
  });
}

void KestrelGoogleLogin::Reflect(engine::TypeBuilder<KestrelGoogleLogin>& t) {
  // NotSaved applies to name, which is set again at each successful sign-in; id_token is not
  // registered at all.
  t.Field("kestrel", &KestrelGoogleLogin::kestrel)
      .Field("webClientId", &KestrelGoogleLogin::webClientId)
      .Field("URL", &KestrelGoogleLogin::URL)
      .Field("name", &KestrelGoogleLogin::name)
      .NotSaved()
      .Method("Login", &KestrelGoogleLogin::Login);
}

}  // namespace Loom::Kestrel
