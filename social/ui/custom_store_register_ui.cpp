/*
 * Validates the register form and carries a registration through to the first sign-in. BrokenRules
 * holds the account rules and works on plain strings; Check applies it to the fields and shows the
 * outcome, and Register sends nothing until Check passes. From then on `wait_` links two paths:
 * the answer's callback stops it, while Update watches it each frame and releases the loading
 * screen when the connection stays down.
 */
#include "social/ui/custom_store_register_ui.h"

#include <regex>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "social/ass_custom.h"
#include "social/ui/social_banner.h"

namespace Loom::Social {

namespace {

// A field that is not assigned reads as empty text, which breaks the length rule, so the form
// cannot pass without it.
std::string Typed(const engine::Handle<engine::InputField>& f) { return f ? f->text() : std::string(); }

void Show(const engine::Handle<engine::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->SetActive(on);
}

// Length in UTF-16 units, as the rules count.
std::size_t Units(const std::string& s) {
  // One ASCII letter, one two-byte accented letter and one four-byte emoji take 7 bytes but count
  // 1 + 1 + 2 = 4 units.
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    n += c >= 0xF0 ? 2 : 1;            // four-byte sequences are surrogate pairs
  }
  return n;
}
// Usernames become part of paths, such as the profile picture's "users/<name>/profile.png", where
// a slash would add a level.
bool HasSlash(const std::string& s) { return s.find('/') != std::string::npos || s.find('\\') != std::string::npos; }
bool HasSpace(const std::string& s) { return s.find(' ') != std::string::npos; }

bool EmailShape(const std::string& email) {
  // Long texts fail anyway (the length rule) and would only make the matcher work hard.
  if (email.size() > 1024) return false;
  // Compiled once, at the first call, and reused. The whole text has to match: a separator such as
  // a dot must be followed by a letter or digit, and the host needs a dot with 2 to 17 letters or
  // digits after the last one.
  static const std::regex shape(CustomStoreRegisterUI::pattern);
  return std::regex_match(email, shape);
}

}  // namespace

std::vector<CustomStoreRegisterUI::BrokenRule> CustomStoreRegisterUI::BrokenRules(const std::string& name,
                                                                                  const std::string& pass,
                                                                                  const std::string& user,
                                                                                  const std::string& mail) {
  std::vector<BrokenRule> broken;
  // Records a failure and carries on, so one field can appear several times in the result.
  auto rule = [&](Field f, bool fails, const char* message) {
    if (fails) broken.push_back({f, message});
  };
  // The limits let through 4 to 32 units for name and username, 4 to 256 for the password and 4 to
  // 255 for the e-mail.
  rule(Field::Name, Units(name) <= 3, "Name length must greater then 4");
  rule(Field::Name, Units(name) > 32, "Name length must less then 32");
  rule(Field::Password, Units(pass) <= 3, "Password length must greater then 4");
  rule(Field::Password, Units(pass) > 256, "Password length must less then 256");
  rule(Field::Username, Units(user) <= 3, "Username length must greater then 4");
  rule(Field::Username, Units(user) > 32, "Username length must less then 32");
  rule(Field::Username, HasSlash(user), "Username musnt contains slash");
  rule(Field::Username, HasSpace(user), "Username musnt contains space");
  rule(Field::Email, Units(mail) <= 3, "Email length must greater then 4");
  rule(Field::Email, Units(mail) >= 256, "Email length must less then 256");
  rule(Field::Email, HasSlash(mail), "Email musnt contains slash");
  rule(Field::Email, HasSpace(mail), "Email musnt contains space");
  // Stands last, so a malformed e-mail is the message shown whatever else is wrong. An empty form
  // breaks five rules and reports this one.
  rule(Field::Email, !EmailShape(mail), "Email is invalid");
  return broken;
}

std::string CustomStoreRegisterUI::LastBrokenRule(const std::string& name, const std::string& pass,
                                                  const std::string& user, const std::string& mail) {
  // The end of the list is what the player reads, so moving a rule in BrokenRules changes which
  // message comes up first.
  const auto broken = BrokenRules(name, pass, user, mail);
  return broken.empty() ? std::string() : broken.back().message;
}

void CustomStoreRegisterUI::Say(const std::string& untranslated) {
  // Empty text clears the label and is not sent through the translation.
  if (auto* t = infoText.get()) t->SetText(untranslated.empty() ? std::string() : ASS_CUSTOM::Translate(untranslated));
}

bool CustomStoreRegisterUI::Check() {
  const auto broken = BrokenRules(Typed(inGameName), Typed(password), Typed(username), Typed(email));
  // Indexed by the value of Field, so a new field there needs a larger array here. A field starts
  // as passed, and one broken rule is enough to turn its tick off.
  bool ok[4] = {true, true, true, true};
  for (const BrokenRule& b : broken) ok[static_cast<int>(b.field)] = false;
  Show(inGameName_check, ok[static_cast<int>(Field::Name)]);
  Show(password_check, ok[static_cast<int>(Field::Password)]);
  Show(username_check, ok[static_cast<int>(Field::Username)]);
  Show(email_check, ok[static_cast<int>(Field::Email)]);
  Say(broken.empty() ? std::string() : broken.back().message);
  return broken.empty();
}

void CustomStoreRegisterUI::Register() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) {
    engine::Log::Error("There is no ASS_CUSTOM Instance");
    return;
  }
  if (!Check()) return;  // the form says what is wrong; nothing is sent
  // Copies, which the callback keeps: the sign-in uses what was sent even if the player edits the
  // form in the meantime.
  const std::string name = Typed(inGameName), pass = Typed(password), user = Typed(username), mail = Typed(email);
  if (auto* o = client->loadingScreen.get()) o->SetActive(true);
  // Started before the request goes out, so that the Stop in the callback comes after it however
  // soon the answer arrives.
  wait_.Start();
  engine::Handle<CustomStoreRegisterUI> self(this);
  // The order here is username, password, name, e-mail, unlike BrokenRules. All four are strings,
  // so the compiler will not notice a swap.
  client->Register(user, pass, name, mail, [self, user, pass, mail](bool ok) {
    auto c = ASS_CUSTOM::Instance();
    auto* form = self.get();
    // Stopped before the client is checked, or Update would go on waiting for an answer that has
    // already come. If the form is gone, the sign-in below still goes ahead; only its own texts
    // are skipped.
    if (form) form->wait_.Stop();
    if (!c) return;
    if (auto* o = c->loadingScreen.get()) o->SetActive(false);
    if (ok) {
      SocialBanner(ASS_CUSTOM::Translate("Please confirm email address"),
                   ASS_CUSTOM::Translate("Email sent to : ") + mail, "icon/email");
      c->ShowLoginScreen();
      c->Login(user, pass);
      return;
    }
    // "Taken" may be this very registration: an earlier attempt whose answer was lost got
    // through. Signing in with what was typed tells - it works only when the account is theirs.
    // The client's banner has said why the registration failed; the form keeps the reason.
    if (c->lastRegisterFailure.find("taken") != std::string::npos) {
      if (form) form->Say("Signing in...");
      c->Login(user, pass);
      return;
    }
    // Prefers the reason the client kept; the general text is for a failure that left none.
    if (form) form->Say(c->lastRegisterFailure.empty() ? std::string("Register Failed") : c->lastRegisterFailure);
  });
}

void CustomStoreRegisterUI::Update() {
  if (!wait_.waiting()) return;
  auto client = ASS_CUSTOM::Instance();
  // A missing client counts as no connection. Unscaled time is used so that slowing or pausing the
  // game does not stretch the wait.
  if (!wait_.GaveUp(client && client->connected(), engine::Time::unscaledDeltaTime())) return;
  if (client)
    if (auto* o = client->loadingScreen.get()) o->SetActive(false);
  // Nothing is cancelled here: the callback given to Register stays in place and can still sign
  // the player in.
  engine::Log::Warning("CustomStore/ register : no connection to the server; still trying in the background");
  Say("The server cannot be reached. Please try again later.");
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
