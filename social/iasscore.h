// IASSCORE: the social client as the game sees it. ASS_CUSTOM is its implementation; screens and
// game code reach it through ASS::core. Every result arrives through the callback it was given,
// on the thread the client says; none of the operations blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "social/ass.h"

namespace Loom::Social {

class IASSCORE {
 public:
  virtual ~IASSCORE() = default;

  virtual void OpenAchievement(const std::string& achievement, ASS::ResultCallback callback) = 0;
  virtual void SendScore(const std::string& board_id, float score, ASS::ResultCallback callback) = 0;
  virtual void Authenticate(ASS::ProfileCallback callback) = 0;
  virtual void Deauthenticate(ASS::ResultCallback callback) = 0;
  // The signed-in player; an empty profile (no username) before sign-in.
  virtual ASSProfile GetProfile() = 0;
  virtual void ShowAchievements() = 0;
  virtual void ShowLeaderboards() = 0;
  virtual void ShowLeaderboard(const std::string& board_id) = 0;
  virtual void ReportBug(const std::string& bug, const std::string& extra) = 0;
  virtual void ReportBug(const std::string& bug) = 0;
  virtual void ReportError(const std::string& error, const std::string& extra) = 0;
  virtual void ReportError(const std::string& error) = 0;
  virtual void ReportEvent(const std::string& eventname, const std::string& extra) = 0;
  virtual void ReportEvent(const std::string& eventname) = 0;
  virtual void ReportScreen(const std::string& screen, const std::string& extra) = 0;
  virtual void ReportScreen(const std::string& screen) = 0;
  virtual void LogDevice() = 0;
  virtual void CloudSave(const std::vector<std::uint8_t>& data, const std::string& file_name,
                         ASS::ResultCallback callback) = 0;
  virtual void CloudSaveRead(const std::string& file_name, ASS::CloadSaveReadCallback callback) = 0;
  virtual void GetRemoteSettings(ASS::RemoteSettingsCallback callback) = 0;
  virtual void FriendRequest(const std::string& username, ASS::ResultCallback callback) = 0;
  virtual void FriendAccept(const std::string& username, ASS::ResultCallback callback) = 0;
  virtual void FriendRemove(const std::string& username, ASS::ResultCallback callback) = 0;
  virtual void FriendBlock(const std::string& username, ASS::ResultCallback callback) = 0;
  virtual void FriendRemoveBlock(const std::string& username, ASS::ResultCallback callback) = 0;
  // `username` empty: the signed-in player's.
  virtual void LoadAchievements(ASS::AchievementsCallback callback, const std::string& username) = 0;
  virtual void LoadScoreboards(ASS::ScoreboardsCallback callback) = 0;
  virtual void ListenNotifications(ASS::NotificationCallback callback) = 0;
  virtual void ListenMessages(ASS::MessageCallback callback) = 0;
  virtual void SendMessage(const std::string& username, const std::string& message, ASS::ResultCallback callback) = 0;
  virtual void ReadMessage(const std::string& username, const std::string& id, ASS::ResultCallback callback) = 0;
  virtual void ReadNotification(const std::string& id, ASS::ResultCallback callback) = 0;
};

}  // namespace Loom::Social
