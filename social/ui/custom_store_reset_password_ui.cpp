/*
 * Turns the two button presses of the password reset into client requests, and their replies into
 * banners, the text viewer or the login screen. Both requests run the same way: Wait(true), send
 * with a callback that holds only a handle to the form, then Wait(false) in OnKeySent() or
 * OnReset() before the reply is looked at. Update() covers the time in between, when the server
 * may be gone. Giving up there ends the visible waiting but not the request, so a late reply is
 * still handled in full.
 */
#include "social/ui/custom_store_reset_password_ui.h"

#include "backend/kestrel_request.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/input_field.h"
#include "social/ass_custom.h"
#include "social/ui/custom_store_text_view.h"
#include "social/ui/social_banner.h"

namespace Loom::Social {

namespace {

std::string Typed(const engine::Handle<engine::InputField>& f) { return f ? f->text() : std::string(); }

void Show(const engine::Handle<engine::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->SetActive(on);
}

}  // namespace

// Each opening starts at the first step, even if the form was closed with the second one showing.
void CustomStoreResetPasswordUI::OnEnable() {
  Show(use, false);
  Show(alert, false);
}

// Keeps the timer and the loading screen in step. The screen comes down through a reply handler's
// Wait(false) or, when no reply comes, through Update().
void CustomStoreResetPasswordUI::Wait(bool on) {
  if (on)
    wait_.Start();
  else
    wait_.Stop();
  if (auto client = ASS_CUSTOM::Instance())
    if (auto* o = client->loadingScreen.get()) o->SetActive(on);
}

void CustomStoreResetPasswordUI::Update() {
  if (!wait_.waiting()) return;
  auto client = ASS_CUSTOM::Instance();
  // A missing client counts as no connection. GaveUp() is true on one frame only, after three
  // seconds in a row without the server: 2.5 s down, a moment back and 0.5 s down again is not
  // enough.
  if (!wait_.GaveUp(client && client->connected(), engine::Time::unscaledDeltaTime())) return;
  if (client)
    if (auto* o = client->loadingScreen.get()) o->SetActive(false);
  engine::Log::Warning("CustomStore/ password reset : no connection to the server; still trying in the background");
  SocialBanner(ASS_CUSTOM::Translate("Reset Password"),
               ASS_CUSTOM::Translate("The server cannot be reached. Please try again later."), "error");
}

void CustomStoreResetPasswordUI::SendKey() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) {
    engine::Log::Error("Custom Store Component Not Found");
    return;
  }
  const std::string mail = Typed(email);
  Wait(true);
  engine::Handle<CustomStoreResetPasswordUI> self(this);
  // The address is captured, so the banner in OnKeySent() names the one that was sent even if the
  // field is edited meanwhile.
  client->SendResetPasswordKey(mail, [self, mail](const Kestrel::KestrelRequest& r) {
    if (auto* form = self.get()) form->OnKeySent(r, mail);
  });
}

void CustomStoreResetPasswordUI::OnKeySent(const Kestrel::KestrelRequest& reply, const std::string& mail) {
  Wait(false);
  if (reply.error()) return ShowError(reply);
  SocialBanner(ASS_CUSTOM::Translate("Please check your inbox"), ASS_CUSTOM::Translate("Email sent to : ") + mail,
               "icon/email");
  Show(use, true);
  Show(alert, true);
}

void CustomStoreResetPasswordUI::ResetPassword() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) {
    engine::Log::Error("Custom Store Component Not Found");
    return;
  }
  Wait(true);
  engine::Handle<CustomStoreResetPasswordUI> self(this);
  client->UseResetPasswordKey(Typed(email), Typed(key), Typed(password), [self](const Kestrel::KestrelRequest& r) {
    if (auto* form = self.get()) form->OnReset(r);
  });
}

void CustomStoreResetPasswordUI::OnReset(const Kestrel::KestrelRequest& reply) {
  Wait(false);
  if (reply.error()) return ShowError(reply);
  SocialBanner(ASS_CUSTOM::Translate("Reset Password"), ASS_CUSTOM::Translate("Your password has been changed successfully"),
               "success");
  if (auto client = ASS_CUSTOM::Instance()) client->ShowLoginScreen();
}

void CustomStoreResetPasswordUI::ShowError(const Kestrel::KestrelRequest& reply) {
  const std::string error = reply.error().value_or("");
  // Logged before the viewer is looked for, so a refusal leaves a trace even with no client or
  // viewer to show it.
  engine::Log::Warning("CustomStore/ password reset refused: " + error);
  auto client = ASS_CUSTOM::Instance();
  engine::GameObject* viewer = client ? client->textViewer.get() : nullptr;
  if (!viewer) return;
  viewer->SetActive(true);
  if (auto* view = viewer->GetComponent<CustomStoreTextView>()) {
    view->SetCancel(ASS_CUSTOM::Translate("Close"));
    view->Set(ASS_CUSTOM::Translate("Error"), error, reply.text());
  }
}

void CustomStoreResetPasswordUI::Reflect(engine::TypeBuilder<CustomStoreResetPasswordUI>& t) {
  using R = CustomStoreResetPasswordUI;
  t.Field("email", &R::email)
      .Field("key", &R::key)
      .Field("password", &R::password)
      .Field("use", &R::use)
      .Field("alert", &R::alert)
      .Method("SendKey", &R::SendKey)
      .Method("ResetPassword", &R::ResetPassword);
}

}  // namespace Loom::Social
