/*
 * Fills a profile panel from the profile document the social client holds, then shows its outfits
 * one at a time. Enabling the panel does the whole opening: texts, rosettes, the choice of an
 * outfit and a first Set, which hands the outfit's id to the server object and finishes the
 * controls in the load's callback. Like and unlike end in Set again, so the panel redraws from
 * newly loaded data. Callbacks that touch a component hold a handle and look it up when they run,
 * since the object may be gone by then. The rosette components read the same shared profile.
 */
#include "sharing/girl_profile_manager.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <stdexcept>

#include "backend/kestrel_image_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "events/game_manager.h"
#include "monetisation/achievement_reward_manager.h"
#include "social/ass.h"
#include "social/ass_records.h"

namespace Loom::Sharing {

using engine::Log;
using ::Loom::Kestrel::KestrelRequest;
using Social::ASS_CUSTOM;

namespace {

// A handle that yields no object is skipped, so a panel lacking one of its parts still drives the
// rest.
void Show(const engine::Handle<engine::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->SetActive(on);
}
void Say(const engine::Handle<engine::Text>& label, const std::string& text) {
  if (auto* t = label.get()) t->SetText(text);
}
void Pressable(const engine::Handle<engine::GameObject>& o, bool on) {
  if (auto* g = o.get())
    if (auto* b = g->GetComponent<engine::Button>()) b->SetInteractable(on);
}

// The viewed profile's own part for this game; throws when the profile has none.
const ::Loom::Kestrel::Json& DressGame(const ::Loom::Kestrel::Json& profile) {
  // at() throws on a missing member, and callers rely on that by wrapping the read in a try. The
  // result refers into the given profile and ends with it.
  return profile.at("games").at("dress-game");
}

// Without a client the name is empty, which callers take as nobody signed in: no outfit then
// counts as liked or owned.
std::string SignedInUser() {
  auto client = ASS_CUSTOM::Instance();
  return client ? client->GetProfile().username : std::string();
}

}  // namespace

// dump() would put quotes around a string, so strings are taken raw; the number 120 becomes "120"
// either way.
std::string GirlProfileManager::AsText(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// --- Opening ------------------------------------------------------------------------------------

void GirlProfileManager::OnEnable() {
  auto client = ASS_CUSTOM::Instance();
  // The flag keeps this to one registration until OnDisable. With no client yet, nothing is
  // registered and the next enabling tries again.
  if (client && !listening_) {
    engine::Handle<GirlProfileManager> self(this);
    // The listener just raises the flag; Update rebuilds the rows, so the scene is not touched
    // from whichever thread delivers the name.
    nameListener_ = client->AddUserNameUpdateListener([self](const std::string&, const std::string&) {
      if (auto* me = self.get()) me->updated = true;
    });
    listening_ = true;
  }
  const Json& profile = ASS_CUSTOM::shownProfileData;
  const std::string& username = ASS_CUSTOM::shownProfileUsername;

  Say(title, "");
  // Photo and name belong to a random opening; they are hidden here so that an ordinary opening
  // does not keep them from an earlier one.
  if (auto* p = profilePhoto.get()) p->gameObject().SetActive(false);
  if (auto* n = profileName.get()) n->gameObject().SetActive(false);
  Show(ShowCombines, false);
  Show(backToProfile, true);
  Show(backToPreviousPanel, false);
  Log::Info("GirlProfileManager: profile " + profile.dump());

  // Each figure has its own try, so a profile without a score can still show its total likes.
  try {
    Say(sp, AsText(DressGame(profile).at("score")));
  } catch (const std::exception& e) {
    Log::Info(std::string("GirlProfileManager: style points: ") + e.what());
    Say(sp, "0");
  }
  try {
    Say(totallike_count, AsText(DressGame(profile).at("total_like")));
  } catch (const std::exception& e) {
    Log::Info(std::string("GirlProfileManager: total likes: ") + e.what());
    Say(totallike_count, "0");
  }

  try {
    if (auto core = Social::ASS::core) {
      engine::Handle<GirlProfileManager> self(this);
      std::string chosen;
      // A missing or non-string choice leaves `chosen` empty and the title blank. It is tested
      // rather than read with at(), because a throw here would also skip the outfits further down
      // the same try block.
      if (profile.is_object() && profile.contains("games")) {
        const Json& game = profile["games"].value("dress-game", Json::object());
        if (game.is_object() && game.contains("selected_rosette") && game["selected_rosette"].is_string())
          chosen = game["selected_rosette"].get<std::string>();
      }
      // `chosen` is captured by value, so the answer is matched against the profile it was asked
      // for even if the shared profile has changed meanwhile.
      core->LoadAchievements(
          [self, chosen](const Social::ASSList<Social::ASSAchievement>& list) {
            GirlProfileManager* me = self.get();
            if (!me) return;
            std::string chosenName;
            // The displayed rosette is drawn again by the selected badge as it shows; none left
            // over from the last profile.
            // (Shown or not yet: the answer may come while the panel is still being shown.)
            for (auto* shown : me->gameObject().scene().FindObjectsOfType<engine::Image>(true))
              if (shown->gameObject().tag == "CurrentRosette") shown->SetColor({1, 1, 1, 0});
            // The search takes in inactive badges; otherwise one hidden for an earlier profile
            // could not come back for this one.
            for (auto* badge : me->gameObject().scene().FindObjectsOfType<Rewards::IfAchievementUnlocked>(true)) {
              // Without a list this stays false for every badge, so an answer carrying no
              // achievements hides them all.
              bool open = false;
              if (list)
                for (const auto& a : *list)
                  if (a.id == badge->achievementId && a.open) open = true;
              // Hidden first, so a badge that stays shown looks at this profile's choice again.
              badge->gameObject().SetActive(false);
              badge->gameObject().SetActive(open);
            }
            if (list)
              for (const auto& a : *list)
                if (!chosen.empty() && a.id == chosen) chosenName = ASS_CUSTOM::Translate(a.name);
            Say(me->title, chosenName);
          },
          username);
    }

    // "length" sits beside the numbered outfits, as in {"length": 3, "0": ..., "1": ..., "2":
    // ...}. If it is missing, the throw ends in the catch below, which hides the outfit controls.
    count = DressGame(profile).at("combines").at("length").get<std::int32_t>();
    Show(ShowCombines, count > 0);
    if (loadingRandom) {
      // Leaves loadingRandom set, so the next profile to open carries on the random search.
      if (count <= 0) {
        if (auto* s = server.get()) s->LoadRandomCombine();
        return;
      }
      if (auto* p = profilePhoto.get()) {
        p->SetURL("users/" + username + "/profile.png");
        p->gameObject().SetActive(true);
      }
      if (auto* n = profileName.get()) {
        n->SetText(profile.contains("name") ? AsText(profile["name"]) : std::string());
        n->gameObject().SetActive(true);
      }
      Show(backToProfile, false);
      Show(backToPreviousPanel, true);
      // Cleared before the outfit is set: a throw after this point hides the controls without
      // starting another search.
      loadingRandom = false;
      static std::mt19937 rng{std::random_device{}()};
      // The distribution includes both ends, hence count - 1; the return above guarantees that
      // count is at least 1, without which the range would be invalid.
      index = std::uniform_int_distribution<std::int32_t>(0, count - 1)(rng);
      Show(profileTab, false);
      Show(combineTab, true);
    } else {
      index = count - 1;  // the newest
    }
    // Reached with no outfits just in an ordinary opening; the throw reuses the catch to log and
    // hide the controls.
    if (count <= 0) throw std::runtime_error("the profile has no outfits");
    Set(index);
  } catch (const std::exception& e) {
    Log::Info(std::string("GirlProfileManager: outfits of ") + username + ": " + e.what());
    HideOutfitControls();
    // In a random opening, outfits that cannot be read are treated like none at all: another
    // player is asked for.
    if (loadingRandom)
      if (auto* s = server.get()) s->LoadRandomCombine();
  }
}

void GirlProfileManager::HideOutfitControls() {
  for (auto* o : {&next, &back, &loading, &like, &unlike, &trash}) Show(*o, false);
  Say(like_count, "");
  Say(index_text, "");
}

void GirlProfileManager::OnDisable() {
  if (!listening_) return;
  // Cleared before the client is looked up, so the next OnEnable registers anew even when the
  // client has gone.
  listening_ = false;
  if (auto client = ASS_CUSTOM::Instance()) client->RemoveUserNameUpdateListener(nameListener_);
}

void GirlProfileManager::Update() {
  // Reads and clears in one step: a name arriving during the redraw raises the flag again and gets
  // its own redraw, while several names within one frame share one.
  if (updated.exchange(false)) RenderLikers();
}

// --- One outfit ---------------------------------------------------------------------------------

void GirlProfileManager::Set(std::int32_t i) {
  GirlServerManager* s = server.get();
  if (!s) {
    Log::Warning("GirlProfileManager: no GirlServerManager set");
    return;
  }
  const Json& profile = ASS_CUSTOM::shownProfileData;
  std::string id;
  try {
    // Outfits are keyed by their index as text, so 2 looks up "2". An index without an entry
    // throws, and the controls are hidden.
    id = AsText(DressGame(profile).at("combines").at(std::to_string(i)));
  } catch (const std::exception& e) {
    Log::Info("GirlProfileManager: outfit " + std::to_string(i) + ": " + e.what());
    HideOutfitControls();
    return;
  }
  // Players count from one: index 2 shows as "3".
  Say(index_text, std::to_string(i + 1));
  // Both arrows stay hidden until the answer comes, so they cannot start a second load while this
  // one runs.
  Show(next, false);
  Show(back, false);
  Show(loading, true);
  // LoadSelected is given no id, so the choice has to be stored before the call.
  s->selectedCombineId = id;
  engine::Handle<GirlProfileManager> self(this);
  engine::Handle<GirlServerManager> srv(s);
  // The result flag is ignored: the arrows return after a failed load too, and the rest follows
  // from what combine_data then holds.
  s->LoadSelected([self, srv, i](bool) {
    GirlProfileManager* me = self.get();
    GirlServerManager* server = srv.get();
    if (!me || !server) return;
    Show(me->next, true);
    Show(me->back, true);
    // With three outfits, index 2 disables next (2 + 1 == 3) and index 0 disables back.
    Pressable(me->next, i + 1 != me->count);
    Pressable(me->back, i != 0);
    Show(me->loading, false);
    const Json& data = server->combine_data;
    const bool known = data.is_object();
    Say(me->like_count, known && data.contains("like_count") ? AsText(data["like_count"]) : std::string());
    const std::string user = SignedInUser();
    // The likers object is keyed by username, so one lookup tells whether the signed-in player is
    // among them. Signed out, the like button shows and unlike does not.
    const bool liked = known && !user.empty() && data.contains("likers") && data["likers"].is_object() &&
                       data["likers"].contains(user);
    Show(me->like, !liked);
    Show(me->unlike, liked);
    // Ownership comes from the outfit's own data, not from the profile on show.
    const bool mine = known && !user.empty() && data.contains("username") && data["username"] == user;
    Show(me->trash, mine);
    me->RenderLikers();
  });
}

// Wraps from the last outfit to the first: with three, 2 goes to 0. The guard keeps an empty
// profile from moving to index 0.
void GirlProfileManager::Next() {
  if (count <= 0) return;
  index = index + 1 >= count ? 0 : index + 1;
  Set(index);
}

// Wraps the other way: with three outfits, 0 goes to 2.
void GirlProfileManager::Back() {
  if (count <= 0) return;
  index = index - 1 < 0 ? count - 1 : index - 1;
  Set(index);
}

void GirlProfileManager::Like() {
  auto* s = server.get();
  if (!s) return;
  engine::Handle<GirlProfileManager> self(this);
  // Whatever the result, the outfit is loaded again, which refreshes the count, buttons and
  // likers. The index is read when the answer comes, so a player who has paged on keeps the outfit
  // now in view.
  s->LikeSelected([self](bool) {
    if (auto* me = self.get()) me->Set(me->index);
  });
}

void GirlProfileManager::Unlike() {
  auto* s = server.get();
  if (!s) return;
  engine::Handle<GirlProfileManager> self(this);
  s->UnlikeSelected([self](bool) {
    if (auto* me = self.get()) me->Set(me->index);
  });
}

void GirlProfileManager::Remove() {
  auto* s = server.get();
  if (!s) return;
  engine::Handle<GirlProfileManager> self(this);
  // Hides the panel and fetches the profile again, because the count and numbered ids here still
  // come from the document read before the removal.
  s->RemoveSelected([self](bool) {
    if (auto* me = self.get()) me->gameObject().SetActive(false);
    if (auto client = ASS_CUSTOM::Instance()) client->ShowProfile();
  });
}

void GirlProfileManager::RenderLikers() {
  auto* s = server.get();
  if (!s) return;
  // A copy, so the loop below walks data that stays put even if combine_data is replaced
  // meanwhile.
  const Json data = s->combine_data;
  // Incomplete like data leaves the rows already drawn as they are.
  if (!data.is_object() || !data.contains("like_count") || !data.contains("likers")) return;
  auto* proto = likers_proto.get();
  auto* table = likers_table.get();
  // Has to come before the clearing loop, which destroys active children: a visible template
  // inside the table would be destroyed with the old rows.
  if (proto) proto->SetActive(false);
  // Comparing text lets the number 0 and the string "0" both count as no likes.
  Show(likers_notFound, AsText(data["like_count"]) == "0");
  if (!table) return;
  engine::Scene& scene = table->scene();
  for (const auto& child : table->children())
    if (child->activeSelf() && !child->IsBeingDestroyed()) scene.Destroy(child.get());
  if (!proto || !data["likers"].is_object()) return;
  for (const auto& [username, when] : data["likers"].items()) {
    engine::GameObject* row = scene.Instantiate(*proto, table);
    Social::ASSUser user(username);
    // A name not known yet shows as a placeholder; when it arrives, the listener from OnEnable
    // raises `updated` and the rows are rebuilt.
    std::string name = user.name();
    if (name.empty()) name = Social::ASSUser::Placeholder(username);
    if (auto* o = row->Find(likers_Namepath))
      if (auto* t = o->GetComponent<engine::Text>()) t->SetText(name);
    if (auto* o = row->Find(likers_Timepath))
      if (auto* t = o->GetComponent<engine::Text>()) t->SetText(LikeTimeText(AsText(when)));
    auto* tap = row->GetComponent<engine::Button>();
    if (!tap) tap = row->AddComponent<engine::Button>();
    engine::Handle<GirlProfileManager> self(this);
    // The handler outlives this loop and the local data that `username` refers to, so it needs its
    // own copy.
    const std::string who = username;
    tap->onClick.AddListener([self, who] {
      if (auto* me = self.get()) {
        Show(me->combineTab, false);
        Show(me->profileTab, true);
      }
      if (auto client = ASS_CUSTOM::Instance()) client->ShowUserProfile(who);
    });
    row->transform().SetLocalScale({1, 1, 1});
    // Shown last, once the texts and the tap handler are in place.
    row->SetActive(true);
  }
}

void GirlProfileManager::Reflect(engine::TypeBuilder<GirlProfileManager>& t) {
  using G = GirlProfileManager;
  // The strings are the names reflection knows the members by. They do not follow a C++ rename, so
  // data that refers to a member depends on its string staying the same.
  t.Field("server", &G::server)
      .Field("next", &G::next)
      .Field("back", &G::back)
      .Field("loading", &G::loading)
      .Field("like", &G::like)
      .Field("unlike", &G::unlike)
      .Field("trash", &G::trash)
      .Field("profileTab", &G::profileTab)
      .Field("combineTab", &G::combineTab)
      .Field("backToProfile", &G::backToProfile)
      .Field("backToPreviousPanel", &G::backToPreviousPanel)
      .Field("ShowCombines", &G::ShowCombines)
      .Field("index_text", &G::index_text)
      .Field("like_count", &G::like_count)
      .Field("totallike_count", &G::totallike_count)
      .Field("sp", &G::sp)
      .Field("title", &G::title)
      .Field("profileName", &G::profileName)
      .Field("profilePhoto", &G::profilePhoto)
      .Field("likers_table", &G::likers_table)
      .Field("likers_proto", &G::likers_proto)
      .Field("likers_notFound", &G::likers_notFound)
      .Field("likers_Namepath", &G::likers_Namepath)
      .Field("likers_Timepath", &G::likers_Timepath)
      .Field("index", &G::index)
      .Field("count", &G::count)
      .Method("Set", &G::Set)
      .Method("Next", &G::Next)
      .Method("Back", &G::Back)
      .Method("Like", &G::Like)
      .Method("Unlike", &G::Unlike)
      .Method("Remove", &G::Remove)
      .Method("RenderLikers", &G::RenderLikers);
}

// --- Rosettes -----------------------------------------------------------------------------------

void RosetteSelector::OnEnable() {
  auto* button = GetComponent<engine::Button>();
  auto* badge = GetComponent<Rewards::IfAchievementUnlocked>();
  button_ = button;
  achievement_ = badge;
  if (!button || !badge) {
    Log::Warning("RosetteSelector: " + gameObject().name() + " needs a Button and an IfAchievementUnlocked");
    return;
  }
  bool selected = false;
  try {
    // A missing member throws and leaves `selected` false, so the button stays pressable.
    selected = DressGame(ASS_CUSTOM::shownProfileData).at("selected_rosette") == badge->achievementId;
  } catch (const std::exception& e) {
    Log::Info(std::string("RosetteSelector: selected rosette: ") + e.what());
  }
  button->SetInteractable(!selected);
  // The panel makes the tagged image transparent before it switches the badges off and on; this
  // code, run again by that switch, gives it the chosen picture and makes it visible.
  if (selected)
    if (auto* current = gameObject().scene().FindWithTag("CurrentRosette"))
      if (auto* shown = current->GetComponent<engine::Image>())
        if (auto* mine = GetComponent<engine::Image>()) {
          shown->SetSprite(mine->sprite());
          shown->SetColor({1, 1, 1, 1});
        }
  engine::Handle<RosetteSelector> self(this);
  // Added at each enabling and removed in OnDisable; without that pairing, a button shown twice
  // would send two requests per tap.
  button->onClick.AddListener([self] {
    if (auto* me = self.get()) me->Click();
  });
}

void RosetteSelector::OnDisable() {
  if (auto* b = button_.get()) b->onClick.RemoveAllListeners();
}

void RosetteSelector::Click() {
  auto* badge = achievement_.get();
  if (!badge) return;
  auto client = ASS_CUSTOM::Instance();
  const std::string me = SignedInUser();
  // No client, nobody signed in and someone else's profile all end in the same event, with no
  // request sent.
  if (!client || me.empty() || ASS_CUSTOM::shownProfileUsername != me) {
    GMES::GameManager::Fire(kNotYours);
    return;
  }
  engine::Handle<RosetteSelector> self(this);
  // The profile is fetched again after an error as well, so the rosette on show follows the
  // backend's answer and not the tap.
  client->StoreRequest(kSelectPath, ::Loom::Kestrel::Json{{"id", badge->achievementId}}, [](const KestrelRequest& req) {
    if (req.error()) Log::Info(req.text());
    if (auto c = ASS_CUSTOM::Instance()) c->ShowProfile();
  });
}

void RosetteSelector::Reflect(engine::TypeBuilder<RosetteSelector>& t) { t.Method("Click", &RosetteSelector::Click); }

void RosetteViewer::RefleshProfile(const ::Loom::Kestrel::Json& profileData) {
  auto* loader = GetComponent<Kestrel::KestrelImageLoader>();
  auto* image = GetComponent<engine::Image>();
  std::string id;
  try {
    const auto& v = DressGame(profileData).at("selected_rosette");
    if (v.is_string()) id = v.get<std::string>();
  } catch (const std::exception&) {
  }
  // A missing member and one that is not a string both end here. The image turns transparent while
  // its object stays active.
  if (id.empty()) {
    if (image) image->SetColor({0, 0, 0, 0});
    return;
  }
  if (loader) loader->SetURL(id);
  if (image) image->SetColor({1, 1, 1, 1});
}

void RosetteViewer::RefleshShown() { RefleshProfile(ASS_CUSTOM::shownProfileData); }

void RosetteViewer::Reflect(engine::TypeBuilder<RosetteViewer>& t) {
  t.Method("RefleshShown", &RosetteViewer::RefleshShown);
}

// --- Like times ---------------------------------------------------------------------------------

std::string LikeTimeText(const std::string& seconds, double now) {
  double value = 0;
  std::size_t used = 0;
  try {
    value = std::stod(seconds, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // stod reports how much it read: "12abc" uses 2 of 5 characters and is refused, "nan" is read
  // whole but is not finite. The empty text needs its own test, since its size equals the 0 set on
  // failure.
  if (seconds.empty() || used != seconds.size() || !std::isfinite(value))
    return "\"" + seconds + "\" is not a time in seconds";
  auto local = [](double s) {
    // Rounds down, not towards zero: -0.5 becomes -1, the second it lies in.
    std::time_t t = static_cast<std::time_t>(std::floor(s));
    std::tm tm{};
    // Writes into the caller's own struct, so the two results can be compared side by side.
    localtime_r(&t, &tm);
    return tm;
  };
  const std::tm at = local(value);
  const std::tm today = local(now);
  char buf[64];
  // The day of the year alone would match the same day of another year. Months count from 0 and
  // years from 1900, hence the offsets: month 2 of year 126 prints as 03/2026.
  if (at.tm_year == today.tm_year && at.tm_yday == today.tm_yday)
    std::snprintf(buf, sizeof buf, "%d:%02d", at.tm_hour, at.tm_min);
  else
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %d:%02d", at.tm_mday, at.tm_mon + 1, at.tm_year + 1900, at.tm_hour,
                  at.tm_min);
  return buf;
}

std::string LikeTimeText(const std::string& seconds) {
  using namespace std::chrono;
  // system_clock counts from 1970, as the given seconds do.
  return LikeTimeText(seconds, duration<double>(system_clock::now().time_since_epoch()).count());
}

}  // namespace Loom::Sharing
