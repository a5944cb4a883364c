#include "social/ui/custom_store_reset_password_ui.h"

#include "backend/kestrel_request.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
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

void CustomStoreResetPasswordUI::OnEnable() {
  Show(use, false);
  Show(alert, false);
}

void CustomStoreResetPasswordUI::SendKey() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) {
    engine::Log::Error("Custom Store Component Not Found");
    return;
  }
  const std::string mail = Typed(email);
  engine::Handle<CustomStoreResetPasswordUI> self(this);
  client->SendResetPasswordKey(mail, [self, mail](const Kestrel::KestrelRequest& r) {
    if (auto* form = self.get()) form->OnKeySent(r, mail);
  });
}

void CustomStoreResetPasswordUI::OnKeySent(const Kestrel::KestrelRequest& reply, const std::string& mail) {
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
  engine::Handle<CustomStoreResetPasswordUI> self(this);
  client->UseResetPasswordKey(Typed(email), Typed(key), Typed(password), [self](const Kestrel::KestrelRequest& r) {
    if (auto* form = self.get()) form->OnReset(r);
  });
}

void CustomStoreResetPasswordUI::OnReset(const Kestrel::KestrelRequest& reply) {
  if (reply.error()) return ShowError(reply);
  SocialBanner(ASS_CUSTOM::Translate("Reset Password"), ASS_CUSTOM::Translate("Your password has been changed successfully"),
               "success");
  if (auto client = ASS_CUSTOM::Instance()) client->ShowLoginScreen();
}

void CustomStoreResetPasswordUI::ShowError(const Kestrel::KestrelRequest& reply) {
  const std::string error = reply.error().value_or("");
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
