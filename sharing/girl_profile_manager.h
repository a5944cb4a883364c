// The design panel of a public profile: the viewed player's style points and total likes, their
// published outfits one at a time on the avatar (look-only) with the like count and the players
// who liked it, like / unlike buttons, a delete button on the signed-in player's own outfits,
// and which rosettes (achievement badges) the player holds. It also finishes a random browse:
// opened on a random player's profile, it shows one of their outfits at random, or asks for
// another player when this one has none.
//
// The viewed profile is the one the social client fetched last for the profile screen
// (ASS_CUSTOM::shownProfileUsername / shownProfileData); the members read are under "games" →
// "dress-game". Requests go through `server` (GirlServerManager). Main thread only.
//
// RosetteSelector: on a rosette button that also carries an IfAchievementUnlocked; a tap on the
// signed-in player's own profile makes that rosette the displayed one.
// RosetteViewer: on an image with a KestrelImageLoader; shows a profile's displayed rosette.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "backend/kestrel_request.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"
#include "sharing/girl_server_manager.h"
#include "social/ass_custom.h"

namespace engine {
class GameObject;
class Button;
}  // namespace engine
namespace Loom::Kestrel {
class KestrelImageLoader;
}
namespace Loom::Rewards {
class IfAchievementUnlocked;
}

namespace Loom::Sharing {

class GirlProfileManager : public engine::Component {
  DRESSUP_COMPONENT(GirlProfileManager, engine::Component)

 public:
  using Json = ::Loom::Kestrel::Json;

  // Set by the random search when the panel is to open a random outfit of the profile about to
  // be shown; the same flag the search sets.
  static inline bool& loadingRandom = GirlServerManager::loadingRandom;

  engine::Handle<GirlServerManager> server;
  engine::Handle<engine::GameObject> next, back, loading, like, unlike, trash;
  engine::Handle<engine::GameObject> profileTab, combineTab;
  engine::Handle<engine::GameObject> backToProfile, backToPreviousPanel, ShowCombines;
  engine::Handle<engine::Text> index_text, like_count, totallike_count, sp, title, profileName;
  engine::Handle<Kestrel::KestrelImageLoader> profilePhoto;
  engine::Handle<engine::GameObject> likers_table, likers_proto, likers_notFound;
  std::string likers_Namepath = "Name";
  std::string likers_Timepath = "Time";

  std::int32_t index = 0;
  std::int32_t count = 0;
  // A display name arrived (possibly on another thread): the likers are redrawn next frame.
  std::atomic<bool> updated{false};

  void Set(std::int32_t i);
  void Next();
  void Back();
  void Like();
  void Unlike();
  void Remove();
  void RenderLikers();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<GirlProfileManager>& t);

 private:
  // Hides the outfit controls after a profile whose outfits cannot be read.
  void HideOutfitControls();
  // The text form of a JSON member value: a string as it is, anything else as JSON.
  static std::string AsText(const Json& v);

  Social::ASS_CUSTOM::UserNameUpdate::Id nameListener_ = 0;
  bool listening_ = false;
};

class RosetteSelector : public engine::Component {
  DRESSUP_COMPONENT(RosetteSelector, engine::Component)

 public:
  // The request's path, relative to the backend's HTTP address.
  static constexpr const char* kSelectPath = "/dressup/rosette/select";
  // Fired when a player taps a rosette on someone else's profile.
  static constexpr const char* kNotYours = "invalid 'not ur rossette'";

  void Click();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<RosetteSelector>& t);

 private:
  engine::Handle<engine::Button> button_;
  engine::Handle<Rewards::IfAchievementUnlocked> achievement_;
};

class RosetteViewer : public engine::Component {
  DRESSUP_COMPONENT(RosetteViewer, engine::Component)

 public:
  // Shows the rosette that `profileData` ("games" → "dress-game" → "selected_rosette") names;
  // hides the image when the profile names none.
  void RefleshProfile(const ::Loom::Kestrel::Json& profileData);
  // The same for the profile the profile screen holds.
  void RefleshShown();

  static void Reflect(engine::TypeBuilder<RosetteViewer>& t);
};

// The time of a like as the likers list shows it: "H:mm" when it falls on today's local date,
// "dd/MM/yyyy H:mm" otherwise; a text that is not a number of seconds since 1970 gives a
// message saying so. `now` is the clock's current time in seconds (tests fix it).
std::string LikeTimeText(const std::string& seconds, double now);
std::string LikeTimeText(const std::string& seconds);

}  // namespace Loom::Sharing
