// AccountPanel: the small account panel of the dress-up screen. Signed out it offers three
// pages - sign in, register, reset the password (send the mailed key, then type it with the
// new password); signed in it shows the player's own profile: picture, display name, user
// name and now-playing status, with "Upload picture" and "Sign out". Every outcome is a line
// in `info` (translated) and, for failures the client reports, the queued banner.
//
// The panel works through the social client (ASS_CUSTOM::Instance()); without one it says so
// and does nothing else. Password fields show dots: the input's own text label stays hidden
// and the panel writes one dot per character into the mask label beside it.
// Main thread only.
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
  engine::Handle<engine::GameObject> signInPage, registerPage, resetPage, keyRow;
  engine::Handle<engine::InputField> signInUser, signInPassword;
  engine::Handle<engine::InputField> regUser, regPassword, regName, regEmail;
  engine::Handle<engine::InputField> resetEmail, resetKey, resetPassword;
  engine::Handle<engine::Text> signInPasswordMask, regPasswordMask, resetPasswordMask;
  engine::Handle<engine::Text> info;
  engine::Handle<engine::Text> profileName, profileUser, profileStatus;
  engine::Handle<Kestrel::KestrelImageLoader> picture;

  void Open();
  void Close();
  void ShowSignIn();
  void ShowRegister();
  void ShowReset();
  void SignIn();
  void Register();
  void SendReset();
  void UseReset();
  void SignOut();
  // Picks a picture from the gallery; UploadPictureFile uploads a given file.
  void UploadPicture();
  void UploadPictureFile(const std::string& path);
  // Shows the page that fits the session and fills the profile.
  void Refresh();

  // The registration field rules in order; the message of the last rule that fails, or "" when
  // all pass. Lengths count UTF-16 units.
  static std::string RegisterProblem(const std::string& name, const std::string& password,
                                     const std::string& username, const std::string& email);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<AccountPanel>& t);

 private:
  void Say(const std::string& text);
  void ShowPage(engine::GameObject* page);
  static void Mask(engine::InputField* field, engine::Text* mask);

  // "customstore/ppupdate": a new picture was uploaded; the shown one is fetched again.
  std::optional<GMES::GMESEvent_Listener> pictureUpdate_;
  bool shownSignedIn_ = false;
  bool known_ = false;
  std::string said_, shownSaid_;  // the info line: its text before and after translation
  std::string shownName_;
  std::string shownStatus_;
};

}  // namespace Loom::Social
