// ASS_CUSTOM: the game's social client. One scene component that is at once the realtime
// backend connection (Kestrel), the signed-in session (KestrelHL) and the social client
// (IASSCORE): accounts, profiles and display names, pictures, presence, remote settings, the
// screen openers; friends, messages and notifications; scores, achievements, cloud files,
// analytics and bug reports. Other subsystems reach it through ASS_CUSTOM::Instance().
//
// Every service request is a "store request": an HTTP POST of one JSON object to a path under
// the backend's HTTP address (Kestrel::request adds the session cookie, retries transport
// failures and watches the time-out); its reply reaches the callback on the main thread.
//
// Threads. Live-listener deliveries arrive on the connection's I/O thread; the records they
// build (assProfile's lists, the counters, the name cache, jsonProfile, games,
// notifications_datas) are updated there, under `recordsLock` so the main thread reads a
// consistent value; lists are swapped whole, never edited in place. Everything that touches a
// screen or starts an HTTP request is moved to the main thread with RunAsync. The sign-in and
// sign-out handlers run on the main thread (the session announces them there).
//
// Lifetime. ASS::core is set by AutoInit and, so nothing can call into a destroyed client, is
// emptied again when this very object is destroyed (a scene change, a test's teardown).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "backend/kestrel_hl.h"
#include "backend/kestrel_request.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/log/log.h"
#include "social/ass.h"
#include "social/iasscore.h"

namespace engine {
class GameObject;
}

namespace Loom::Social {

class ASS_CUSTOM : public ::Loom::Kestrel::KestrelHL, public IASSCORE {
  DRESSUP_COMPONENT(ASS_CUSTOM, ::Loom::Kestrel::KestrelHL)

 public:
  using Json = ::Loom::Kestrel::Json;
  using RequestCallback = ::Loom::Kestrel::RequestCallback;
  // Told (username, display name) when a display name arrives.
  using UserNameUpdate = ASSEvent<const std::string&, const std::string&>;

  ASS_CUSTOM();
  ~ASS_CUSTOM() override;

  // ASS::core viewed as the client; empty until AutoInit has run.
  static std::shared_ptr<ASS_CUSTOM> Instance();

  // --- Scene objects: set in the scene, only switched on and off here. Any may be missing;
  // an opener whose screen is missing logs "not on this screen" and does nothing else. ---
  engine::Handle<engine::GameObject> LoginScreen;
  engine::Handle<engine::GameObject> AchievementsScreen;
  engine::Handle<engine::GameObject> LeaderboardsScreen;
  engine::Handle<engine::GameObject> LeaderboardScreen;
  engine::Handle<engine::GameObject> textViewer;
  engine::Handle<engine::GameObject> profileViewer;
  engine::Handle<engine::GameObject> messageRenderer;
  engine::Handle<engine::GameObject> friendsScreen;
  engine::Handle<engine::GameObject> notificationScreen;
  engine::Handle<engine::GameObject> gamesScreen;
  engine::Handle<engine::GameObject> usermenuScreen;
  engine::Handle<engine::GameObject> bugReporter;
  engine::Handle<engine::GameObject> loadingScreen;

  // This game's id on the service, sent with most requests (the scene sets the real one).
  std::string game_id = "game_id";
  // Start calls AutoInit (the scene's start-up call); tests that start it themselves clear it.
  bool autoInit = true;

  // The signed-in player's record, rebuilt at every sign-in. Read it through GetProfile() off
  // the thread that writes it.
  ASSProfile assProfile;
  // The player's profile document and the games catalogue as last delivered (null before).
  Json jsonProfile;
  Json games;
  // Every live listener started at sign-in; cleared (stopped) at sign-out.
  std::shared_ptr<::Loom::Kestrel::ListenerTrackers> trackers = std::make_shared<::Loom::Kestrel::ListenerTrackers>();
  // Authenticate shows the login form when not signed in.
  bool showLoginScreenWhenCannotAuth = true;

  std::atomic<std::int32_t> unreadNotificationCount{0};
  std::atomic<std::int32_t> unreadMessageCount{0};  // unread messages sent by others
  std::atomic<std::int32_t> friendRequestCount{0};  // open friend requests
  // The first notification delivered in the life of this object raises no banner.
  std::atomic<bool> dontNotificateFirstTime{true};
  // Raw JSON of each notification by id (screens read keys the record does not carry).
  std::map<std::string, Json> notifications_datas;
  bool show_message_notifications = true;

  engine::Color error_color{1, 0, 0, 1};
  engine::Color messageNotifColor{1, 1, 1, 1};
  engine::Color notifColor{0.5f, 0.5f, 0.5f, 1};
  engine::EventList onNotification;  // before a notification banner
  engine::EventList onMessage;       // before a message banner
  UserNameUpdate userNameUpdateListerners;
  bool show_notifications = true;

  // One-shot subscribers waiting for sign-in; emptied after they are told.
  ASS::ProfileCallback onProfile;
  // Told true after every profile document update.
  ASS::ResultCallback onProfileUpdate;
  ASS::MessageCallback messageCallbacks;
  ASS::NotificationCallback notificationCallbacks;

  // The last now-playing status sent.
  std::string status;
  // Why the last registration failed, as shown in its banner; "" after a success.
  std::string lastRegisterFailure;
  // The exchange behind the last cloud reply; empty while a cloud request is under way.
  std::optional<::Loom::Kestrel::KestrelRequest> lastCloudRequest;
  // The last achievement list received; null while none has been received.
  ASSList<ASSAchievement> lastAchievementList;
  // Board id last opened with ShowLeaderboard.
  static std::string lastLeaderboard;
  // The profile last fetched by ShowUserProfile, for the profile screen: its username and the
  // service's answer ("name", "status", "friend", "block", "games").
  static inline std::string shownProfileUsername;
  static inline Json shownProfileData;
  // A profile picture larger than this is refused before it is read or sent (the server takes
  // at most 4 MB).
  static constexpr std::uintmax_t kMaxPictureBytes = 4u * 1024 * 1024;

  // Guards assProfile, jsonProfile, games, notifications_datas and the trackers list between the
  // I/O thread that fills them and the main thread that reads them.
  mutable std::mutex recordsLock;

  // --- Start-up, session, device ---
  // The scene calls it once at start, before the backend connection is first established.
  void AutoInit();
  void Authenticate(ASS::ProfileCallback callback) override;
  void Deauthenticate(ASS::ResultCallback callback) override;
  ASSProfile GetProfile() override;
  void LogDevice() override;
  bool isDeviceLogged() const { return isDeviceLogged_.load(); }

  // --- Accounts ---
  // Creates the account; does not sign in. A failure shows the "Register Failed" banner and
  // leaves its reason in lastRegisterFailure ("" after a success).
  void Register(const std::string& username, const std::string& password, const std::string& name,
                const std::string& email, ASS::ResultCallback callback);
  void SendResetPasswordKey(const std::string& email, RequestCallback callback);
  void UseResetPasswordKey(const std::string& email, const std::string& key, const std::string& password,
                           RequestCallback callback);

  // --- Profiles, pictures, presence, settings ---
  void ShowUserProfile(const std::string& username);
  void ShowProfile();
  // Picks a picture from the gallery and uploads it as the profile picture.
  void UploadProfilePhoto();
  // Uploads the file at `path` as the profile picture (what a pick leads to).
  void UploadProfilePhotoFile(const std::string& path);
  void ChangeStatus(const std::string& status);
  void GetRemoteSettings(ASS::RemoteSettingsCallback callback) override;
  static std::string Translate(const std::string& txt);
  // A presence status such as "Playing Dress Up : Profile" in the player's language: each side
  // of " : " translated on its own (whole or left as it is), so the game's own statuses read in
  // every language and a player's free text is never half translated.
  static std::string TranslateStatus(const std::string& status);
  // "Playing " + the application's product name.
  static std::string PlayingPrefix();

  // --- Screen openers ---
  void ShowLoginScreen();
  void HideLoginScreen();
  void ShowAchievements() override;
  void ShowLeaderboards() override;
  void ShowLeaderboard(const std::string& board_id) override;
  void ShowFriends();
  void ShowMessages();
  void ShowNotifications();
  void ShowGames();
  void ShowUsermenu();
  void ShowBugReporter();

  // --- Friends, messages, notifications ---
  void FriendRequest(const std::string& username, ASS::ResultCallback callback) override;
  void FriendAccept(const std::string& username, ASS::ResultCallback callback) override;
  void FriendRemove(const std::string& username, ASS::ResultCallback callback) override;
  void FriendBlock(const std::string& username, ASS::ResultCallback callback) override;
  void FriendRemoveBlock(const std::string& username, ASS::ResultCallback callback) override;
  void SendMessage(const std::string& username, const std::string& message, ASS::ResultCallback callback) override;
  void ReadMessage(const std::string& username, const std::string& id, ASS::ResultCallback callback) override;
  void ReadNotification(const std::string& id, ASS::ResultCallback callback) override;
  void ListenMessages(ASS::MessageCallback callback) override;
  void ListenNotifications(ASS::NotificationCallback callback) override;
  // The first friend with that username; nullopt when none.
  std::optional<ASSUser> GetFriend(const std::string& username) const;
  // The message with the greatest time (first wins a tie); nullopt when none is after 0.
  std::optional<ASSMessage> LastMessage() const;
  // A message longer than this is refused before it is sent.
  static constexpr std::size_t kMaxMessageBytes = 4096;
  // The banner handlers (subscribed to messageCallbacks / notificationCallbacks when enabled).
  void ShowMessageToast(const ASSMessage& message);
  void ShowNotificationToast(const ASSNotification& notification);

  // --- Scores, achievements, cloud files ---
  void SendScore(const std::string& board_id, float score, ASS::ResultCallback callback) override;
  void GetScore(const std::string& board_id, const std::string& username, ASS::ScoreCallback callback);
  void LoadScoreboards(ASS::ScoreboardsCallback callback) override;
  void LoadScoreboard(const std::string& scoreboard_id, ASS::ScoreboardCallback callback, int page);
  void LoadAchievements(ASS::AchievementsCallback callback, const std::string& username) override;
  void OpenAchievement(const std::string& achievement, ASS::ResultCallback callback) override;
  void OpenAchievement(const std::string& achievement);
  void CloudSave(const std::vector<std::uint8_t>& data, const std::string& file_name,
                 ASS::ResultCallback callback) override;
  void CloudSaveRead(const std::string& file_name, ASS::CloadSaveReadCallback callback) override;
  // The error text of lastCloudRequest; nullopt when it had none or there is none.
  std::optional<std::string> LastCloudError() const;

  // The achievement list from a reply; nullopt when the reply is not a JSON object.
  static std::optional<std::vector<ASSAchievement>> ReadAchievements(const Json& reply);
  // One board from its reply object; list entries are ranked from `firstRank`.
  static ASSScoreboard ReadScoreboard(const Json& board, const std::string& me, int firstRank);
  // Adds the cloud save ("/save.json") to the database's sources, once.
  void InstallCloudSave();

  // --- Analytics and bug reports ---
  void ReportBug(const std::string& bug, const std::string& extra) override;
  void ReportBug(const std::string& bug) override;
  void ReportError(const std::string& error, const std::string& extra) override;
  void ReportError(const std::string& error) override;
  void ReportEvent(const std::string& eventname, const std::string& extra) override;
  void ReportEvent(const std::string& eventname) override;
  void ReportScreen(const std::string& screen, const std::string& extra) override;
  void ReportScreen(const std::string& screen) override;
  // The log hook: error and exception messages, from any thread, become an error dialog and
  // an error report on the main thread.
  void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);
  // Which error lines become reports: the same text once per kReportRepeatSeconds, and at most
  // kMaxDistinct different texts at a time. Any thread.
  struct ErrorReportGate {
    static constexpr double kReportRepeatSeconds = 60;
    static constexpr std::size_t kMaxDistinct = 32;
    std::mutex mutex;
    std::map<std::string, double> last;
    bool Admit(const std::string& text, double now);
    static double Now();
  };

  // --- Events: add / remove ---
  UserNameUpdate::Id AddUserNameUpdateListener(UserNameUpdate::Fn fn) { return userNameUpdateListerners.Add(std::move(fn)); }
  void RemoveUserNameUpdateListener(UserNameUpdate::Id id) { userNameUpdateListerners.Remove(id); }
  ASS::ProfileCallback::Id AddOnProfile(ASS::ProfileCallback::Fn fn) { return onProfile.Add(std::move(fn)); }
  void RemoveOnProfile(ASS::ProfileCallback::Id id) { onProfile.Remove(id); }
  ASS::ResultCallback::Id AddOnProfileUpdate(ASS::ResultCallback::Fn fn) { return onProfileUpdate.Add(std::move(fn)); }
  void RemoveOnProfileUpdate(ASS::ResultCallback::Id id) { onProfileUpdate.Remove(id); }

  // The store request: POST of `body` as "application/json" to `path` (main thread).
  ::Loom::Kestrel::Kestrel::HttpHandle StoreRequest(const std::string& path, const Json& body, RequestCallback callback);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<ASS_CUSTOM>& t);

 protected:
  // --- Handlers installed by Authenticate and OnEnable ---
  void OnSignedIn(const DB::KestrelProfile& profile);
  void OnSignedOut();
  void OnNameRequest(const std::string& username);
  void OnLoginError(const std::string& error);
  void CountFriendRequests(bool result);

  // --- The live listeners of a sign-in (deliveries on the I/O thread). `session` is the
  // sign-in they belong to: a delivery of an ended session changes nothing. ---
  void StartListeners(const std::string& username, std::uint64_t session);
  void Listen(const std::string& path, ::Loom::Kestrel::LISTENER_TYPE type, ::Loom::Kestrel::ListenerCallback callback);
  void OnGames(const Json& data, const ::Loom::Kestrel::Error& error);
  void OnProfileDocument(const Json& data, const ::Loom::Kestrel::Error& error);
  void OnMessageSender(const std::optional<std::string>& key, const ::Loom::Kestrel::Error& error, std::uint64_t session);
  void OnMessageReceiver(const std::string& sender, const std::optional<std::string>& key,
                         const ::Loom::Kestrel::Error& error, std::uint64_t session);
  void OnMessage(const std::string& sender, const std::string& receiver, const Json& value,
                 const std::optional<std::string>& key, const ::Loom::Kestrel::Error& error);
  void OnNotificationChild(const Json& value, const std::optional<std::string>& key, const ::Loom::Kestrel::Error& error);

  // Shows `screen` after setting the status suffix (empty suffix: no status change).
  void OpenScreen(engine::Handle<engine::GameObject>& screen, const char* name, const std::string& suffix);
  // One analytics report ("event": what) to `path`; the reply is only logged.
  void Analytics(const std::string& path, const std::string& what, const std::string& extra);
  // One relation request ("to": username) to `path`.
  void Relation(const char* what, const std::string& path, const std::string& username, ASS::ResultCallback callback);
  // The failure banner (title translated, description translated, icon "error").
  void ShowFailure(const std::string& title, const std::string& description);
  // The error dialog and report of one logged error (main thread).
  void ShowError(const std::string& logString, const std::string& stackTrace);
  // The signed-in backend username; empty when signed out (main thread).
  std::string SignedInUsername() const;
  // The stored device id, "none" when unknown.
  static std::string DeviceId();
  // Application identifier + " " + version.
  static std::string AppText();

 private:
  friend struct ASS_CUSTOMTestAccess;  // the listener tests feed deliveries straight in
  bool onAuthSet_ = false;
  bool listenersAdded_ = false;
  std::atomic<bool> isDeviceLogged_{false};
  bool logHooked_ = false;
  engine::Log::SubscriptionId logHook_{};
  ASSUser::NameRequest::Id nameRequestId_ = 0;
  // The signed-in username as the I/O thread sees it (copied at sign-in, under recordsLock).
  std::string listenUser_;
  // Counts sign-ins and sign-outs; listener deliveries carry the value of their sign-in.
  std::atomic<std::uint64_t> session_{0};
  // Error dialogs waiting for the next frame (the log hook runs on any thread).
  // Held by the log subscription too, so a message logged on another thread while this object
  // goes away finds `alive` false instead of a destroyed object.
  struct ErrorQueue {
    std::mutex lock;
    bool alive = true;
    std::vector<std::pair<std::string, std::string>> pending;  // message, stack trace
    ErrorReportGate gate;
  };
  static constexpr std::size_t kMaxQueuedErrors = 8;
  std::shared_ptr<ErrorQueue> errors_ = std::make_shared<ErrorQueue>();
  static void QueueError(ErrorQueue& q, const std::string& logString, const std::string& stackTrace,
                         engine::LogType type);
};

}  // namespace Loom::Social
