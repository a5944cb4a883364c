// ASS: where the game finds its social client, and the callback types of the social subsystem.
// `core` is empty until the client's AutoInit runs, then set to that client and never cleared.
// Set on the main thread at start-up, before any other thread reads it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "social/ass_records.h"

namespace Loom::Social {

class IASSCORE;

class ASS {
 public:
  static std::shared_ptr<IASSCORE> core;

  using ResultCallback = ASSEvent<bool>;
  using ProfileCallback = ASSEvent<bool, const ASSProfile&>;
  using CloadSaveReadCallback = ASSEvent<bool, const std::vector<std::uint8_t>&>;
  using RemoteSettingsCallback = ASSEvent<bool, const std::map<std::string, std::string>&>;
  using MessageCallback = ASSEvent<const ASSMessage&>;
  using NotificationCallback = ASSEvent<const ASSNotification&>;
  using AchievementsCallback = ASSEvent<const ASSList<ASSAchievement>&>;
  using AchievementCallback = ASSEvent<const ASSAchievement&>;
  using ScoreboardsCallback = ASSEvent<const ASSList<ASSScoreboard>&>;
  // An empty board (no id) on failure.
  using ScoreboardCallback = ASSEvent<const ASSScoreboard&>;
  using ScoreCallback = ASSEvent<float, bool, const std::string&>;
};

}  // namespace Loom::Social
