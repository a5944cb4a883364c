// AccountPanel: the small account panel of the dress-up screen. Signed out it offers three
// pages - sign in, register, reset the password - and moves between them; the register and
// reset pages are forms of their own (CustomStoreRegisterUI, CustomStoreResetPasswordUI), the
// sign-in page is this panel's. Signed in it shows the player's own profile: picture, display
// name, user name and now-playing status, with "Upload picture" and "Sign out". Outcomes of
// the panel's own actions are a line in `info` (translated) and, for failures the client
// reports, the queued banner.
//
// The panel works through the social client (ASS_CUSTOM::Instance()); without one it says so
// and does nothing else. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "events/gmes_event.h"

namespace engine {
class GameObject;
}
namespace Loom::Kestrel {
class KestrelImageLoader;
}

namespace Loom::Social {

class AccountPanel : public engine::Component {
  DRESSUP_COMPONENT(AccountPanel, engine::Component)

 public:
  engine::Handle<engine::GameObject> signedOut, signedIn;
  engine::Handle<engine::GameObject> signInPage, registerPage, resetPage;
  engine::Handle<engine::InputField> signInUser, signInPassword;
  engine::Handle<engine::Text> info;
  engine::Handle<engine::Text> profileName, profileUser, profileStatus;
  engine::Handle<Kestrel::KestrelImageLoader> picture;

  void Open();
  void Close();
  void ShowSignIn();
  void ShowRegister();
  void ShowReset();
  void SignIn();
  void SignOut();
  // Picks a picture from the gallery; UploadPictureFile uploads a given file.
  void UploadPicture();
  void UploadPictureFile(const std::string& path);
  // Shows the page that fits the session and fills the profile.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<AccountPanel>& t);

 private:
  void Say(const std::string& text);
  void ShowPage(engine::GameObject* page);

  // "customstore/ppupdate": a new picture was uploaded; the shown one is fetched again.
  std::optional<GMES::GMESEvent_Listener> pictureUpdate_;
  bool shownSignedIn_ = false;
  bool known_ = false;
  std::string said_, shownSaid_;  // the info line: its text before and after translation
  std::string shownName_;
  std::string shownStatus_;
};

}  // namespace Loom::Social
