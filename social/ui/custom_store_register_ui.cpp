#include "social/ui/custom_store_register_ui.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "social/ass_custom.h"
#include "social/ui/account_panel.h"
#include "social/ui/social_banner.h"

namespace Loom::Social {

namespace {

std::string Typed(const engine::Handle<engine::InputField>& f) { return f ? f->text() : std::string(); }

void ShowTick(const engine::Handle<engine::GameObject>& tick, bool on) {
  if (auto* o = tick.get()) o->SetActive(on);
}

}  // namespace

bool CustomStoreRegisterUI::Check() {
  const std::string name = Typed(inGameName), pass = Typed(password), user = Typed(username), mail = Typed(email);
  // One field at a time against the account rules, the others filled with values that pass: the
  // rules go field by field (name, password, username, e-mail), so the last field with a
  // problem holds the message of the last broken rule.
  const std::string nameProblem = AccountPanel::RegisterProblem(name, "abcd", "abcd", "abcd@example.com");
  const std::string passProblem = AccountPanel::RegisterProblem("abcd", pass, "abcd", "abcd@example.com");
  const std::string userProblem = AccountPanel::RegisterProblem("abcd", "abcd", user, "abcd@example.com");
  const std::string mailProblem = AccountPanel::RegisterProblem("abcd", "abcd", "abcd", mail);
  std::string last;
  for (const std::string* p : {&nameProblem, &passProblem, &userProblem, &mailProblem})
    if (!p->empty()) last = *p;
  ShowTick(inGameName_check, nameProblem.empty());
  ShowTick(password_check, passProblem.empty());
  ShowTick(username_check, userProblem.empty());
  ShowTick(email_check, mailProblem.empty());
  if (auto* t = infoText.get()) t->SetText(last.empty() ? std::string() : ASS_CUSTOM::Translate(last));
  return last.empty();
}

void CustomStoreRegisterUI::Register() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) {
    engine::Log::Error("There is no ASS_CUSTOM Instance");
    return;
  }
  if (!Check()) return;  // the form says what is wrong; nothing is sent
  const std::string name = Typed(inGameName), pass = Typed(password), user = Typed(username), mail = Typed(email);
  if (auto* o = client->loadingScreen.get()) o->SetActive(true);
  engine::Handle<CustomStoreRegisterUI> self(this);
  client->Register(user, pass, name, mail, [self, user, pass, mail](bool ok) {
    auto c = ASS_CUSTOM::Instance();
    if (!c) return;
    if (auto* o = c->loadingScreen.get()) o->SetActive(false);
    if (!ok) return;  // the client shows the failure banner
    SocialBanner(ASS_CUSTOM::Translate("Please confirm email address"),
                 ASS_CUSTOM::Translate("Email sent to : ") + mail, "icon/email");
    c->ShowLoginScreen();
    c->Login(user, pass);
    (void)self;
  });
}

void CustomStoreRegisterUI::Reflect(engine::TypeBuilder<CustomStoreRegisterUI>& t) {
  using R = CustomStoreRegisterUI;
  t.Field("email", &R::email)
      .Field("username", &R::username)
      .Field("password", &R::password)
      .Field("inGameName", &R::inGameName)
      .Field("email_check", &R::email_check)
      .Field("username_check", &R::username_check)
      .Field("password_check", &R::password_check)
      .Field("inGameName_check", &R::inGameName_check)
      .Field("infoText", &R::infoText)
      .Method("Check", &R::Check)
      .Method("Register", &R::Register);
}

}  // namespace Loom::Social
