/*
 * Ties the social UI component classes to the string names under which the type registry knows
 * them. The work is one straight run of Register calls behind a function-local flag, so the first
 * call does everything and later ones return at once. Nothing is created here: a component exists
 * only once something else asks for it.
 */
#include "social/ui/social_screens_register_types.h"

#include "engine/reflect/registry.h"
#include "social/ui/custom_store_games_renderer.h"
#include "social/ui/custom_store_achievement_renderer.h"
#include "social/ui/custom_store_friend_list.h"
#include "social/ui/custom_store_friend_searcher.h"
#include "social/ui/custom_store_row_binders.h"
#include "social/ui/custom_store_profile_viewer.h"
#include "social/ui/custom_store_message_renderer.h"
#include "social/ui/custom_store_friend_selector.h"
#include "social/ui/custom_store_scoreboard_renderer.h"
#include "social/ui/custom_store_all_scoreboards_renderer.h"
#include "social/ui/custom_store_alone_panel.h"
#include "social/ui/custom_store_text_parser.h"
#include "social/ui/score_tracker.h"
#include "social/ui/custom_store_update_checker.h"
#include "social/ui/custom_store_register_ui.h"
#include "social/ui/custom_store_reset_password_ui.h"

namespace Loom::Social {

void RegisterSocialScreenTypes() {
  // The flag lives as long as the process and is not reset, so callers may repeat the call freely,
  // as a test fixture does before each test.
  static bool done = false;
  if (done) return;
  done = true;
  // Each name is "Loom.Social." plus the class name, written out by hand as a string. Renaming a
  // class therefore does not change the name it is registered under, and a new component needs its
  // own line here as well as its include above.
  engine::Register<CustomStoreGamesRenderer>("Loom.Social.CustomStoreGamesRenderer");
  engine::Register<CustomStoreAchievementRenderer>("Loom.Social.CustomStoreAchievementRenderer");
  engine::Register<CustomStoreFriendList>("Loom.Social.CustomStoreFriendList");
  engine::Register<CustomStoreFriendSearcher>("Loom.Social.CustomStoreFriendSearcher");
  engine::Register<CustomStoreUsernameToImage>("Loom.Social.CustomStoreUsernameToImage");
  engine::Register<BroadcastProfile>("Loom.Social.BroadcastProfile");
  engine::Register<UsernameToSendMessage>("Loom.Social.UsernameToSendMessage");
  engine::Register<ProfileToFriendAdd>("Loom.Social.ProfileToFriendAdd");
  engine::Register<CustomStoreProfileViewer>("Loom.Social.CustomStoreProfileViewer");
  engine::Register<CustomStoreMessageRenderer>("Loom.Social.CustomStoreMessageRenderer");
  engine::Register<CustomStoreFriendSelector>("Loom.Social.CustomStoreFriendSelector");
  engine::Register<CustomStoreScoreboardRenderer>("Loom.Social.CustomStoreScoreboardRenderer");
  engine::Register<CustomStoreAllScoreboardsRenderer>("Loom.Social.CustomStoreAllScoreboardsRenderer");
  engine::Register<CustomStoreAlonePanel>("Loom.Social.CustomStoreAlonePanel");
  engine::Register<CustomStoreTextParser>("Loom.Social.CustomStoreTextParser");
  engine::Register<ScoreTracker>("Loom.Social.ScoreTracker");
  engine::Register<CustomStoreUpdateChecker>("Loom.Social.CustomStoreUpdateChecker");
  engine::Register<CustomStoreRegisterUI>("Loom.Social.CustomStoreRegisterUI");
  engine::Register<CustomStoreResetPasswordUI>("Loom.Social.CustomStoreResetPasswordUI");
}

}  // namespace Loom::Social
