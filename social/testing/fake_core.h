// A mock social client for tests: every operation of IASSCORE as a gmock method.
#pragma once

#include <gmock/gmock.h>

#include "social/iasscore.h"

namespace Loom::Social::testing {

// Stands in for the social client in tests: each call is recorded by gmock and answered by
// whatever action the test sets. Nothing is sent and no callback runs by itself, so code that
// waits for an answer goes on waiting until an action invokes the callback argument. A void call
// without an action does nothing, while GetProfile without one returns gmock's default for its
// return type. The override marker makes the build fail when a signature here drifts from the
// interface.
class FakeCore : public IASSCORE {
 public:
  MOCK_METHOD(void, OpenAchievement, (const std::string&, ASS::ResultCallback), (override));
  MOCK_METHOD(void, SendScore, (const std::string&, float, ASS::ResultCallback), (override));
  MOCK_METHOD(void, Authenticate, (ASS::ProfileCallback), (override));
  MOCK_METHOD(void, Deauthenticate, (ASS::ResultCallback), (override));
  MOCK_METHOD(ASSProfile, GetProfile, (), (override));
  MOCK_METHOD(void, ShowAchievements, (), (override));
  MOCK_METHOD(void, ShowLeaderboards, (), (override));
  MOCK_METHOD(void, ShowLeaderboard, (const std::string&), (override));
  // ReportBug, ReportError, ReportEvent and ReportScreen each come in a one- and a two-argument
  // form, so an expectation has to spell out its argument matchers to choose the overload.
  MOCK_METHOD(void, ReportBug, (const std::string&, const std::string&), (override));
  MOCK_METHOD(void, ReportBug, (const std::string&), (override));
  MOCK_METHOD(void, ReportError, (const std::string&, const std::string&), (override));
  MOCK_METHOD(void, ReportError, (const std::string&), (override));
  MOCK_METHOD(void, ReportEvent, (const std::string&, const std::string&), (override));
  MOCK_METHOD(void, ReportEvent, (const std::string&), (override));
  MOCK_METHOD(void, ReportScreen, (const std::string&, const std::string&), (override));
  MOCK_METHOD(void, ReportScreen, (const std::string&), (override));
  MOCK_METHOD(void, LogDevice, (), (override));
  // The bytes come by reference to the caller's buffer; a test that checks them after the call
  // needs its action to copy them.
  MOCK_METHOD(void, CloudSave, (const std::vector<std::uint8_t>&, const std::string&, ASS::ResultCallback), (override));
  MOCK_METHOD(void, CloudSaveRead, (const std::string&, ASS::CloadSaveReadCallback), (override));
  MOCK_METHOD(void, GetRemoteSettings, (ASS::RemoteSettingsCallback), (override));
  MOCK_METHOD(void, FriendRequest, (const std::string&, ASS::ResultCallback), (override));
  MOCK_METHOD(void, FriendAccept, (const std::string&, ASS::ResultCallback), (override));
  MOCK_METHOD(void, FriendRemove, (const std::string&, ASS::ResultCallback), (override));
  MOCK_METHOD(void, FriendBlock, (const std::string&, ASS::ResultCallback), (override));
  MOCK_METHOD(void, FriendRemoveBlock, (const std::string&, ASS::ResultCallback), (override));
  // The callback is argument 0 here, whereas in CloudSave it is argument 2, which matters to an
  // action that picks it by index.
  MOCK_METHOD(void, LoadAchievements, (ASS::AchievementsCallback, const std::string&), (override));
  MOCK_METHOD(void, LoadScoreboards, (ASS::ScoreboardsCallback), (override));
  MOCK_METHOD(void, ListenNotifications, (ASS::NotificationCallback), (override));
  MOCK_METHOD(void, ListenMessages, (ASS::MessageCallback), (override));
  MOCK_METHOD(void, SendMessage, (const std::string&, const std::string&, ASS::ResultCallback), (override));
  MOCK_METHOD(void, ReadMessage, (const std::string&, const std::string&, ASS::ResultCallback), (override));
  MOCK_METHOD(void, ReadNotification, (const std::string&, ASS::ResultCallback), (override));
};

}  // namespace Loom::Social::testing
