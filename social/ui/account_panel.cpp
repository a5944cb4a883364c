/*
 * Connects the account panel's widgets to the social client and keeps them in step with its
 * session. Button handlers only start a request; Update polls auth() each frame and calls Refresh
 * when the answer differs from what is shown, so sign-ins and sign-outs begun elsewhere are
 * noticed too. Refresh switches between the signed-out and signed-in parts, and Update then fills
 * in the name and status. The shown texts are remembered, so labels are written only on a change.
 */
#include "social/ui/account_panel.h"

#include "backend/kestrel_image_loader.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/platform/gallery.h"
#include "events/game_manager.h"
#include "social/ass_custom.h"

namespace Loom::Social {

namespace {
// An unassigned field reads as empty text, so SignIn treats it like one left blank.
std::string Text(const engine::Handle<engine::InputField>& f) { return f ? f->text() : std::string(); }
}  // namespace

// Keeps the untranslated text beside the translated one, because Update needs the source to
// translate it again. Empty text clears the line and stops that check.
void AccountPanel::Say(const std::string& text) {
  said_ = text;
  shownSaid_ = ASS_CUSTOM::Translate(text);
  if (auto* t = info.get()) t->SetText(shownSaid_);
}

// Leaves at most one page active. A null page hides all three, since no existing page equals it.
void AccountPanel::ShowPage(engine::GameObject* page) {
  for (auto* p : {signInPage.get(), registerPage.get(), resetPage.get()})
    if (p) p->SetActive(p == page);
  // The message belonged to the page being left, so a caller that wants a line on the new page
  // must call Say after this.
  Say("");
}

// Refresh is called here as well, so a panel that was already open is also brought up to date.
void AccountPanel::Open() {
  gameObject().SetActive(true);
  Refresh();
}

void AccountPanel::Close() { gameObject().SetActive(false); }

void AccountPanel::ShowSignIn() { ShowPage(signInPage.get()); }
void AccountPanel::ShowRegister() { ShowPage(registerPage.get()); }
void AccountPanel::ShowReset() { ShowPage(resetPage.get()); }

void AccountPanel::OnEnable() {
  known_ = false;
  // The listener is added only when none is held, so one OnDisable is enough to remove it. It
  // captures a handle instead of this, which gives null once the panel is gone.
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
  // Dropped even when there is no hub to remove it from; otherwise the next OnEnable would take
  // the panel for already registered.
  pictureUpdate_.reset();
}

void AccountPanel::Refresh() {
  auto client = ASS_CUSTOM::Instance();
  const bool in = client && client->auth();
  known_ = true;
  shownSignedIn_ = in;
  if (auto* o = signedOut.get()) o->SetActive(!in);
  if (auto* o = signedIn.get()) o->SetActive(in);
  if (!in) {
    // The sign-in hides the sign-in page (the client's login screen); signed out again by other
    // means than this panel, no page would be left to show.
    bool any = false;
    // A page that is already open is kept, so a Refresh does not throw the player out of a
    // half-filled register or reset form.
    for (auto* p : {signInPage.get(), registerPage.get(), resetPage.get()}) any = any || (p && p->activeSelf());
    if (!any) ShowSignIn();
    return;
  }
  const std::string me = client->profile->username;
  if (auto* t = profileUser.get()) t->SetText("@" + me);
  // Emptying the remembered texts makes the next Update find a difference and write both labels,
  // even if the new user's status equals the old one.
  shownName_.clear();
  shownStatus_.clear();
  if (auto* p = picture.get()) {
    const std::string url = "users/" + me + "/profile.png";
    // An unchanged address is left alone; a new picture under the same address comes through the
    // listener set in OnEnable.
    if (p->url != url) p->SetURL(url);
  }
}

void AccountPanel::Update() {
  // The line follows a change of language.
  if (!said_.empty()) {
    // Translated anew each frame but written only if the result differs, which happens when the
    // language or its table changes.
    std::string now = ASS_CUSTOM::Translate(said_);
    if (now != shownSaid_) Say(said_);
  }
  // A form shows the sign-in page itself when it is done (an account made, a password
  // changed): it takes the place of the form's page.
  if (auto* page = signInPage.get(); page && page->activeSelf())
    for (auto* other : {registerPage.get(), resetPage.get()})
      if (other && other->activeSelf()) other->SetActive(false);
  auto client = ASS_CUSTOM::Instance();
  const bool in = client && client->auth();
  if (!known_ || in != shownSignedIn_) Refresh();
  if (!in) return;
  // The display name arrives after the sign-in; until then the user name stands in for it.
  const std::string me = client->profile->username;
  std::string name = ASSUser::Username2Name.Get(me).value_or("");
  // A placeholder counts as no name yet. For user "anna" the label shows "anna" until the lookup
  // gives a real display name, and this comparison then updates it.
  if (name.empty() || name == ASSUser::Placeholder(me)) name = me;
  if (name != shownName_) {
    shownName_ = name;
    if (auto* t = profileName.get()) t->SetText(name);
  }
  // An empty status is shown as the word for "online". Both branches translate each frame, so this
  // label follows a language change too.
  const std::string status = client->status.empty() ? ASS_CUSTOM::Translate("online")
                                                     : ASS_CUSTOM::TranslateStatus(client->status);
  if (status != shownStatus_) {
    shownStatus_ = status;
    if (auto* t = profileStatus.get()) t->SetText(status);
  }
}

// Reports only missing input or a missing client. Success is seen by Update, once auth() turns
// true.
void AccountPanel::SignIn() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return Say("Not connected");
  const std::string user = Text(signInUser), pass = Text(signInPassword);
  if (user.empty() || pass.empty()) return Say("Type your user name and password");
  Say("Signing in...");
  client->Login(user, pass);
}

void AccountPanel::SignOut() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return Say("Not connected");
  client->Deauthenticate({});
  // Selects the page at once; the signed-out part itself appears when a Refresh finds auth()
  // false.
  ShowSignIn();
}

void AccountPanel::UploadPicture() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return Say("Not connected");
  if (!client->auth()) return;
  // Picked here rather than through the client, so an empty pick (a desktop has no gallery)
  // says so instead of doing nothing.
  engine::Handle<AccountPanel> self(this);
  // The pick may be answered after the panel is destroyed, so the handle is checked before
  // anything is used.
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

// The strings are the names used for lookup and do not follow when a C++ member is renamed.
void AccountPanel::Reflect(engine::TypeBuilder<AccountPanel>& t) {
  t.Field("signedOut", &AccountPanel::signedOut)
      .Field("signedIn", &AccountPanel::signedIn)
      .Field("signInPage", &AccountPanel::signInPage)
      .Field("registerPage", &AccountPanel::registerPage)
      .Field("resetPage", &AccountPanel::resetPage)
      .Field("signInUser", &AccountPanel::signInUser)
      .Field("signInPassword", &AccountPanel::signInPassword)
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
      .Method("SignOut", &AccountPanel::SignOut)
      .Method("UploadPicture", &AccountPanel::UploadPicture)
      .Method("UploadPictureFile", &AccountPanel::UploadPictureFile)
      .Method("Refresh", &AccountPanel::Refresh);
}

}  // namespace Loom::Social
