#include "social/ui/account_panel.h"

#include <regex>

#include "backend/kestrel_image_loader.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/platform/gallery.h"
#include "events/game_manager.h"
#include "social/ass_custom.h"
#include "social/ass_reply.h"

namespace Loom::Social {

namespace {
// Length in UTF-16 units, as the rules count.
std::size_t Units(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    n += c >= 0xF0 ? 2 : 1;            // four-byte sequences are surrogate pairs
  }
  return n;
}
bool HasSlash(const std::string& s) { return s.find('/') != std::string::npos || s.find('\\') != std::string::npos; }
bool HasSpace(const std::string& s) { return s.find(' ') != std::string::npos; }

bool EmailShape(const std::string& email) {
  // Long texts fail anyway (the length rule) and would only make the matcher work hard.
  if (email.size() > 1024) return false;
  static const std::regex pattern(
      R"(^([0-9a-zA-Z]([\+\-_\.][0-9a-zA-Z]+)*)+@(([0-9a-zA-Z][-\w]*[0-9a-zA-Z]*\.)+[a-zA-Z0-9]{2,17})$)");
  return std::regex_match(email, pattern);
}

std::string Text(const engine::Handle<engine::InputField>& f) { return f ? f->text() : std::string(); }
}  // namespace

std::string AccountPanel::RegisterProblem(const std::string& name, const std::string& password,
                                          const std::string& username, const std::string& email) {
  std::string last;
  auto rule = [&](bool fails, const char* message) {
    if (fails) last = message;
  };
  rule(Units(name) <= 3, "Name length must greater then 4");
  rule(Units(name) > 32, "Name length must less then 32");
  rule(Units(password) <= 3, "Password length must greater then 4");
  rule(Units(password) > 256, "Password length must less then 256");
  rule(Units(username) <= 3, "Username length must greater then 4");
  rule(Units(username) > 32, "Username length must less then 32");
  rule(HasSlash(username), "Username musnt contains slash");
  rule(HasSpace(username), "Username musnt contains space");
  rule(Units(email) <= 3, "Email length must greater then 4");
  rule(Units(email) >= 256, "Email length must less then 256");
  rule(HasSlash(email), "Email musnt contains slash");
  rule(HasSpace(email), "Email musnt contains space");
  rule(!EmailShape(email), "Email is invalid");
  return last;
}

void AccountPanel::Say(const std::string& text) {
  said_ = text;
  shownSaid_ = ASS_CUSTOM::Translate(text);
  if (auto* t = info.get()) t->SetText(shownSaid_);
}

void AccountPanel::ShowPage(engine::GameObject* page) {
  for (auto* p : {signInPage.get(), registerPage.get(), resetPage.get()})
    if (p) p->SetActive(p == page);
  Say("");
}

void AccountPanel::Open() {
  gameObject().SetActive(true);
  Refresh();
}

void AccountPanel::Close() { gameObject().SetActive(false); }

void AccountPanel::ShowSignIn() { ShowPage(signInPage.get()); }
void AccountPanel::ShowRegister() { ShowPage(registerPage.get()); }
void AccountPanel::ShowReset() {
  ShowPage(resetPage.get());
  if (auto* k = keyRow.get()) k->SetActive(false);
}

void AccountPanel::OnEnable() {
  known_ = false;
  if (auto* hub = GMES::GameManager::Instance(); hub && !pictureUpdate_) {
    engine::Handle<AccountPanel> self(this);
    pictureUpdate_ = hub->AddListener("customstore/ppupdate", GMES::GMESEvent([self] {
      if (auto* panel = self.get())
        if (auto* p = panel->picture.get()) p->RemoveCacheAndLoad();
    }));
  }
  Refresh();
}

void AccountPanel::OnDisable() {
  if (pictureUpdate_)
    if (auto* hub = GMES::GameManager::Instance()) hub->RemoveListener(*pictureUpdate_);
  pictureUpdate_.reset();
}

void AccountPanel::Refresh() {
  auto client = ASS_CUSTOM::Instance();
  const bool in = client && client->auth();
  known_ = true;
  shownSignedIn_ = in;
  if (auto* o = signedOut.get()) o->SetActive(!in);
  if (auto* o = signedIn.get()) o->SetActive(in);
  if (!in) return;
  const std::string me = client->profile->username;
  if (auto* t = profileUser.get()) t->SetText("@" + me);
  shownName_.clear();
  shownStatus_.clear();
  if (auto* p = picture.get()) {
    const std::string url = "users/" + me + "/profile.png";
    if (p->url != url) p->SetURL(url);
  }
}

void AccountPanel::Update() {
  Mask(signInPassword.get(), signInPasswordMask.get());
  Mask(regPassword.get(), regPasswordMask.get());
  Mask(resetPassword.get(), resetPasswordMask.get());
  // The line follows a change of language.
  if (!said_.empty()) {
    std::string now = ASS_CUSTOM::Translate(said_);
    if (now != shownSaid_) Say(said_);
  }
  auto client = ASS_CUSTOM::Instance();
  const bool in = client && client->auth();
  if (!known_ || in != shownSignedIn_) Refresh();
  if (!in) return;
  // The display name arrives after the sign-in; until then the user name stands in for it.
  const std::string me = client->profile->username;
  std::string name = ASSUser::Username2Name.Get(me).value_or("");
  if (name.empty() || name == ASSUser::Placeholder(me)) name = me;
  if (name != shownName_) {
    shownName_ = name;
    if (auto* t = profileName.get()) t->SetText(name);
  }
  const std::string status = client->status.empty() ? ASS_CUSTOM::Translate("online")
                                                     : ASS_CUSTOM::Translate(client->status);
  if (status != shownStatus_) {
    shownStatus_ = status;
    if (auto* t = profileStatus.get()) t->SetText(status);
  }
}

void AccountPanel::Mask(engine::InputField* field, engine::Text* mask) {
  if (!field || !mask) return;
  std::string dots;
  for (std::size_t i = 0, n = Units(field->text()); i < n; ++i) dots += "\xE2\x80\xA2";  // •
  if (mask->text() != dots) mask->SetText(dots);
}

void AccountPanel::SignIn() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return Say("Not connected");
  const std::string user = Text(signInUser), pass = Text(signInPassword);
  if (user.empty() || pass.empty()) return Say("Type your user name and password");
  Say("Signing in...");
  client->Login(user, pass);
}

void AccountPanel::Register() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return Say("Not connected");
  const std::string user = Text(regUser), pass = Text(regPassword), name = Text(regName), email = Text(regEmail);
  if (auto problem = RegisterProblem(name, pass, user, email); !problem.empty()) return Say(problem);
  Say("Creating your account...");
  engine::Handle<AccountPanel> self(this);
  client->Register(user, pass, name, email, [self, user, pass](bool ok) {
    auto* panel = self.get();
    auto c = ASS_CUSTOM::Instance();
    if (!panel || !c) return;
    if (ok) {
      panel->Say("Please confirm email address");
      c->Login(user, pass);
      return;
    }
    // "Taken" may be this very registration: an earlier attempt whose answer was lost got
    // through. Signing in with what was typed tells - it works only when the account is theirs.
    if (c->lastRegisterFailure.find("taken") != std::string::npos) {
      panel->Say("Signing in...");
      c->Login(user, pass);
      return;
    }
    panel->Say("Register Failed");
  });
}

void AccountPanel::SendReset() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return Say("Not connected");
  const std::string email = Text(resetEmail);
  if (email.empty()) return Say("Type your e-mail address");
  engine::Handle<AccountPanel> self(this);
  client->SendResetPasswordKey(email, [self](const Kestrel::KestrelRequest& r) {
    auto* panel = self.get();
    if (!panel) return;
    if (r.error()) return panel->Say(ReplyReason(r));
    panel->Say("Please check your inbox");
    if (auto* k = panel->keyRow.get()) k->SetActive(true);
  });
}

void AccountPanel::UseReset() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return Say("Not connected");
  const std::string email = Text(resetEmail), key = Text(resetKey), pass = Text(resetPassword);
  if (email.empty() || key.empty() || pass.empty()) return Say("Type the key and a new password");
  engine::Handle<AccountPanel> self(this);
  client->UseResetPasswordKey(email, key, pass, [self](const Kestrel::KestrelRequest& r) {
    auto* panel = self.get();
    if (!panel) return;
    if (r.error()) return panel->Say(ReplyReason(r));
    panel->ShowSignIn();
    panel->Say("Your password has been changed successfully");
  });
}

void AccountPanel::SignOut() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return Say("Not connected");
  client->Deauthenticate({});
  ShowSignIn();
}

void AccountPanel::UploadPicture() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return Say("Not connected");
  if (!client->auth()) return;
  // Picked here rather than through the client, so an empty pick (a desktop has no gallery)
  // says so instead of doing nothing.
  engine::Handle<AccountPanel> self(this);
  engine::Gallery::PickImage([self](const std::string& path) {
    auto* panel = self.get();
    if (!panel) return;
    if (path.empty()) return panel->Say("No picture chosen");
    panel->UploadPictureFile(path);
  });
}

void AccountPanel::UploadPictureFile(const std::string& path) {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return Say("Not connected");
  client->UploadProfilePhotoFile(path);
}

void AccountPanel::Reflect(engine::TypeBuilder<AccountPanel>& t) {
  t.Field("signedOut", &AccountPanel::signedOut)
      .Field("signedIn", &AccountPanel::signedIn)
      .Field("signInPage", &AccountPanel::signInPage)
      .Field("registerPage", &AccountPanel::registerPage)
      .Field("resetPage", &AccountPanel::resetPage)
      .Field("keyRow", &AccountPanel::keyRow)
      .Field("signInUser", &AccountPanel::signInUser)
      .Field("signInPassword", &AccountPanel::signInPassword)
      .Field("regUser", &AccountPanel::regUser)
      .Field("regPassword", &AccountPanel::regPassword)
      .Field("regName", &AccountPanel::regName)
      .Field("regEmail", &AccountPanel::regEmail)
      .Field("resetEmail", &AccountPanel::resetEmail)
      .Field("resetKey", &AccountPanel::resetKey)
      .Field("resetPassword", &AccountPanel::resetPassword)
      .Field("signInPasswordMask", &AccountPanel::signInPasswordMask)
      .Field("regPasswordMask", &AccountPanel::regPasswordMask)
      .Field("resetPasswordMask", &AccountPanel::resetPasswordMask)
      .Field("info", &AccountPanel::info)
      .Field("profileName", &AccountPanel::profileName)
      .Field("profileUser", &AccountPanel::profileUser)
      .Field("profileStatus", &AccountPanel::profileStatus)
      .Field("picture", &AccountPanel::picture)
      .Method("Open", &AccountPanel::Open)
      .Method("Close", &AccountPanel::Close)
      .Method("ShowSignIn", &AccountPanel::ShowSignIn)
      .Method("ShowRegister", &AccountPanel::ShowRegister)
      .Method("ShowReset", &AccountPanel::ShowReset)
      .Method("SignIn", &AccountPanel::SignIn)
      .Method("Register", &AccountPanel::Register)
      .Method("SendReset", &AccountPanel::SendReset)
      .Method("UseReset", &AccountPanel::UseReset)
      .Method("SignOut", &AccountPanel::SignOut)
      .Method("UploadPicture", &AccountPanel::UploadPicture)
      .Method("UploadPictureFile", &AccountPanel::UploadPictureFile)
      .Method("Refresh", &AccountPanel::Refresh);
}

}  // namespace Loom::Social
