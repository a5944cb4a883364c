// ASS_CUSTOM: start-up, the session as the social layer sees it, device registration,
// accounts, display names, profiles and pictures, presence, remote settings, screen openers
// and the log hook.
#include "social/ass_custom.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/messages.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/platform/gallery.h"
#include "engine/platform/preferences.h"
#include "events/game_manager.h"
#include "lang/dil.h"
#include "social/ass_cloud_database_source.h"
#include "social/ass_reply.h"
#include "social/ui/custom_store_notification_viewer.h"
#include "social/ui/custom_store_text_view.h"

namespace Loom::Social {

// Static, so it is shared by all instances and holds "none" until ShowLeaderboard stores the first
// board id.
std::string ASS_CUSTOM::lastLeaderboard = "none";

namespace {
// DeviceId reads this preference and LogDevice writes it. Renaming the key would make an installed
// game look unregistered: DeviceId would answer "none" and LogDevice would send a request without
// an id.
constexpr const char* kDeviceIdKey = "cs-device-id";

// The picture's type from its first bytes; the server keeps PNG and JPEG only.
std::string PictureType(const std::string& bytes) {
  // The size test comes first so that a shorter file cannot match. The literal contains no zero
  // byte, so compare sees all eight signature bytes.
  if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return "image/png";
  // The casts matter where char is signed: there the byte 0xFF reads as -1 and would never equal
  // 0xFF.
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
    return "image/jpeg";
  // Also the answer for an empty file or one shorter than three bytes. UploadProfilePhotoFile
  // still sends such a file, labelled with this type.
  return "application/octet-stream";
}

// Bullets quote their argument with single quotes; a quote inside would end it early.
std::string QuoteSafe(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Going byte by byte is enough for UTF-8 text, because the byte of a plain quote never occurs
    // inside a multi-byte character. The replacement takes three bytes, so "Tom's" grows from 5
    // bytes to 7 and the reserved size is only a starting point.
    if (c == '\'') out += "\xE2\x80\x99";  // ’
    else out += c;
  }
  return out;
}

// Without a hub the event is logged and dropped, not kept for a later scene.
void Fire(const std::string& bullet) {
  if (auto* hub = GMES::GameManager::Instance()) hub->FireEvent(bullet);
  else engine::Log::Info("CustomStore/ " + bullet + " (no event hub in this scene)");
}
}  // namespace

ASS_CUSTOM::ASS_CUSTOM() = default;

// Covers a client that is destroyed without OnDestroy having run. After OnDestroy both tests are
// false, because it resets the id to 0 and the flag to false, so nothing is removed twice.
ASS_CUSTOM::~ASS_CUSTOM() {
  if (nameRequestId_) ASSUser::nameRequestListener.Remove(nameRequestId_);
  if (logHooked_) engine::Log::Unsubscribe(logHook_);
}

// Gives null when no client is installed or when the installed core is of another type, so callers
// have to test it. The pointer does not keep the client alive, since AutoInit installs it without
// ownership.
std::shared_ptr<ASS_CUSTOM> ASS_CUSTOM::Instance() { return std::dynamic_pointer_cast<ASS_CUSTOM>(ASS::core); }

// ---------------------------------------------------------------------------------------------
// Lifecycle

void ASS_CUSTOM::Awake() { KestrelHL::Awake(); }

void ASS_CUSTOM::Start() {
  KestrelHL::Start();
  // The connection's first answer is handled in a later frame, so this still runs before the
  // session can take a stored login (which would make Authenticate return early).
  if (autoInit) AutoInit();
}

void ASS_CUSTOM::Update() {
  KestrelHL::Update();
  std::vector<std::pair<std::string, std::string>> pending;
  {
    // The lock covers only the swap. ShowError runs after it is released because an error logged
    // while a dialog opens goes through QueueError, which takes the same lock. Such an error lands
    // in the emptied queue and is shown by a later Update.
    std::lock_guard lock(errors_->lock);
    pending.swap(errors_->pending);
  }
  for (const auto& [message, stack] : pending) ShowError(message, stack);
}

void ASS_CUSTOM::OnEnable() {
  KestrelHL::OnEnable();
  // The listeners stay in place once added, so enabling the object again must not add them a
  // second time; each event would then be handled twice.
  if (listenersAdded_) return;
  listenersAdded_ = true;
  userNameUpdateListerners.Add([](const std::string& username, const std::string& name) {
    engine::Log::Info(username + " is " + name);
  });
  // The listener list belongs to ASSUser and not to this object, so the id is kept for OnDestroy
  // and the destructor to take the entry out again.
  nameRequestId_ = ASSUser::nameRequestListener.Add([this](const std::string& u) { OnNameRequest(u); });
  loginError.Add([this](const std::string& e) { OnLoginError(e); });
  notificationCallbacks.Add([this](const ASSNotification& n) { ShowNotificationToast(n); });
  messageCallbacks.Add([this](const ASSMessage& m) { ShowMessageToast(m); });
  onProfileUpdate.Add([this](bool r) { CountFriendRequests(r); });
}

void ASS_CUSTOM::OnDestroy() {
  // Nothing may reach a destroyed client: not the game through ASS::core, not a name request
  // from another thread, not the log hook.
  if (ASS::core && ASS::core.get() == static_cast<IASSCORE*>(this)) {
    ASS::core.reset();
    // Its cloud requests die with it; the cloud save must not wait for them.
    if (auto* cloud = DB::ASSCloudDatabaseSource::instance) cloud->ClientGone();
  }
  if (nameRequestId_) ASSUser::nameRequestListener.Remove(nameRequestId_);
  // Zero marks "no listener", which keeps the destructor from removing the id again.
  nameRequestId_ = 0;
  if (logHooked_) engine::Log::Unsubscribe(logHook_);
  logHooked_ = false;
  {
    // The log hook holds its own copy of the queue pointer, so a delivery already running on
    // another thread can still reach the queue. Setting the flag under the queue's lock makes
    // QueueError drop whatever arrives afterwards.
    std::lock_guard lock(errors_->lock);
    errors_->alive = false;
  }
  // Moves the number on, so that listeners started with the earlier value belong to a past
  // session.
  ++session_;
  KestrelHL::OnDestroy();
}

// ---------------------------------------------------------------------------------------------
// Start-up and session

void ASS_CUSTOM::AutoInit() {
  // This only registers the callback; the welcome is logged later, when OnSignedIn runs the
  // waiting callbacks.
  Authenticate([](bool result, const ASSProfile& p) {
    if (!result) engine::Log::Error("Authentication failed");
    engine::Log::Info("CustomStore/ Welcome : " + p.name());
  });
  // The shared_ptr is built on an empty owner, so it points at this object without owning it:
  // dropping the last copy deletes nothing. The other side of this is that the pointer does not
  // notice the object's end, which is why OnDestroy has to reset it.
  ASS::core = std::shared_ptr<IASSCORE>(std::shared_ptr<void>(), static_cast<IASSCORE*>(this));
  InstallCloudSave();
  LogDevice();
}

// Parks the callback in onProfile until OnSignedIn runs it. With a session already present the
// method returns before that and the callback is not kept, so a caller that may come late should
// read GetProfile instead.
void ASS_CUSTOM::Authenticate(ASS::ProfileCallback callback) {
  if (auth()) return;
  onProfile.Add([callback](bool r, const ASSProfile& p) { callback(r, p); });
  // Authenticate can be called several times before a login, and each call adds its own callback.
  // The session handlers must be added once only; a second OnSignedIn per login would raise the
  // session number and start the listeners again.
  if (!onAuthSet_) {
    onAuthSet_ = true;
    onLogoutEvent.AddListener([this] { OnSignedOut(); });
    OnAuth([this](const DB::KestrelProfile& p) { OnSignedIn(p); });
  }
  // The screen is shown without waiting for the outcome of a stored login; OnSignedIn hides it
  // again as soon as a profile arrives.
  if (showLoginScreenWhenCannotAuth) ShowLoginScreen();
}

// The callback gets true once Logout has returned; there is no failure path. The screens and
// listeners are cleaned up by OnSignedOut through the logout event, which is registered by the
// first Authenticate.
void ASS_CUSTOM::Deauthenticate(ASS::ResultCallback callback) {
  Logout();
  if (!callback.empty()) callback(true);
}

// Returns a copy made under the lock, because OnSignedIn may replace the record while another
// thread is using the result.
ASSProfile ASS_CUSTOM::GetProfile() {
  std::lock_guard lock(recordsLock);
  return assProfile;
}

// An empty string means that nobody is signed in; ShowProfile relies on this.
std::string ASS_CUSTOM::SignedInUsername() const { return profile ? profile->username : std::string(); }

// Takes the login screen down, opens a new session, publishes the new record, starts the listeners
// and only then runs the waiting callbacks, so they find the client fully switched to the new
// user.
void ASS_CUSTOM::OnSignedIn(const DB::KestrelProfile& p) {
  HideLoginScreen();
  // The local copy is handed to StartListeners, which ties those listeners to this login even if
  // session_ moves on later.
  const std::uint64_t session = ++session_;
  // Built outside the lock: constructing the record asks for the own name, which may start a
  // request at once on this (main) thread.
  ASSProfile fresh(p.username);
  {
    // Both values change under one lock, so a reader holding it cannot see one user's record
    // together with another user's listenUser_.
    std::lock_guard lock(recordsLock);
    assProfile = fresh;
    listenUser_ = p.username;
  }
  StartListeners(p.username, session);
  if (!onProfile.empty()) {
    // The list is copied and emptied before it is run, which makes each callback fire for one
    // login only. A callback added while the others run goes into the new list and waits for the
    // next sign-in.
    ASS::ProfileCallback waiting = onProfile;
    onProfile = ASS::ProfileCallback{};
    waiting(true, fresh);
  }
}

// Closes the screens that may still show the former user's data, then stops that user's listeners.
// The login screen is not opened here.
void ASS_CUSTOM::OnSignedOut() {
  for (auto* screen : {&AchievementsScreen, &LeaderboardsScreen, &LeaderboardScreen, &profileViewer,
                       &messageRenderer, &friendsScreen, &notificationScreen, &gamesScreen, &usermenuScreen})
    if (auto* o = screen->get()) o->SetActive(false);
  ++session_;  // a listener delivery already under way starts nothing new
  ::Loom::Kestrel::ListenerTrackers live;
  {
    // The trackers are copied under the lock and cleared after its release, so Clear never runs
    // while recordsLock is held.
    std::lock_guard lock(recordsLock);
    live = *trackers;
  }
  for (auto& t : live)
    if (t) t->Clear();
}

void ASS_CUSTOM::OnLoginError(const std::string& error) {
  // RunAsync brings the work to the thread where screens may be touched. The error text is
  // captured by value because the reference may be gone by the time the lambda runs.
  RunAsync([this, error] {
    if (auto* o = loadingScreen.get()) o->SetActive(false);
    ShowFailure("Login Failed", error);
  });
}

// Callers pass untranslated texts, since the translation happens here for both the direct and the
// queued banner. The log line keeps the untranslated form.
void ASS_CUSTOM::ShowFailure(const std::string& title, const std::string& description) {
  if (auto* viewer = CustomStoreNotificationViewer::Instance()) {
    viewer->Show(Translate(title), Translate(description), "", "error", error_color, ASS::ResultCallback{});
    return;
  }
  // No banner on this screen yet: queued for the first one that appears, and logged.
  CustomStoreNotificationQueue::Enqueue({Translate(title), Translate(description), "", "error", error_color, {}});
  // Logged as a warning on purpose: QueueError takes up errors and exceptions, so an error here
  // would open a dialog on top of the queued banner.
  engine::Log::Warning("CustomStore/ " + title + " : " + description);
}

// ---------------------------------------------------------------------------------------------
// Device registration

std::string ASS_CUSTOM::DeviceId() { return engine::Preferences::GetString(kDeviceIdKey, "none"); }

std::string ASS_CUSTOM::AppText() { return engine::Application::Identifier() + " " + engine::Application::Version(); }

void ASS_CUSTOM::LogDevice() {
  // The flag is set only after a usable id was stored, so calling this again after a failed
  // registration tries once more.
  if (isDeviceLogged_) return;
  // Guarded separately from the registration, so a repeated attempt does not subscribe a second
  // hook. It is installed before the request, which lets errors from the registration itself reach
  // the queue.
  if (!logHooked_) {
    logHooked_ = true;
    // The lambda captures the queue and not this, because it can be called on any thread, even
    // while the client is being destroyed.
    logHook_ = engine::Log::SubscribeThreaded(
        [errors = errors_](const engine::LogMessage& m) { QueueError(*errors, m.text, m.stack, m.type); });
  }
  Json body = Json::object();
  const std::string id = DeviceId();
  // On a first run nothing is stored, DeviceId answers "none" and the body carries only "info".
  // Later runs send the stored id along.
  if (id != "none") body["id"] = id;
  body["info"] = Json{{"platform", engine::Application::PlatformName()}, {"game", game_id}, {"app", AppText()}};
  StoreRequest("/store-api/device/analyze/secure/intel", body, [this](const ::Loom::Kestrel::KestrelRequest& req) {
    if (auto e = req.error()) {
      engine::Log::Error("CustomStore/ device registration : " + *e);
      return;
    }
    auto reply = ReplyObject(req);
    std::optional<std::string> newId;
    if (reply) newId = MemberText(*reply, "id");
    // An id of "none" has to be refused as well: once stored, it would read as "no id" at the next
    // start.
    if (!newId || newId->empty() || *newId == "none" || !SafeKey(*newId)) {
      engine::Log::Error("CustomStore/ device registration : the answer carries no usable \"id\"");
      return;
    }
    engine::Preferences::SetString(kDeviceIdKey, *newId);
    engine::Log::Info("Custom Store Device Id: " + *newId);
    isDeviceLogged_ = true;
  });
}

// ---------------------------------------------------------------------------------------------
// Accounts

void ASS_CUSTOM::Register(const std::string& username, const std::string& password, const std::string& name,
                          const std::string& email, ASS::ResultCallback callback) {
  Json body{{"email", email}, {"username", username}, {"password", password}, {"name", name}};
  StoreRequest("/store-api/auth/register", body, [this, callback](const ::Loom::Kestrel::KestrelRequest& req) {
    const bool ok = !req.error();
    // Set before the callback runs, so the callback can read the reason; a successful registration
    // clears the old one.
    lastRegisterFailure = ok ? "" : ReplyReason(req);
    if (!ok) ShowFailure("Register Failed", lastRegisterFailure);
    if (!callback.empty()) callback(ok);
  });
}

// Unlike Register, the two password calls show no banner. The callback receives the finished
// request and has to check its error itself.
void ASS_CUSTOM::SendResetPasswordKey(const std::string& email, RequestCallback callback) {
  StoreRequest("/store-api/auth/resetpassword/send", Json{{"email", email}}, std::move(callback));
}

// Second step of the reset: the key is the one requested for this address with
// SendResetPasswordKey.
void ASS_CUSTOM::UseResetPasswordKey(const std::string& email, const std::string& key, const std::string& password,
                                     RequestCallback callback) {
  StoreRequest("/store-api/auth/resetpassword/reset", Json{{"email", email}, {"key", key}, {"password", password}},
               std::move(callback));
}

// ---------------------------------------------------------------------------------------------
// Display names

void ASS_CUSTOM::OnNameRequest(const std::string& username) {
  // The placeholder set below is also a non-empty entry, so once it is there further requests for
  // this username end here while the answer is on its way.
  auto cached = ASSUser::Username2Name.Get(username);
  if (cached && !cached->empty()) return;
  ASSUser::Username2Name.Set(username, ASSUser::Placeholder(username));
  // Name requests can come from other threads, so the store request is started through RunAsync.
  RunAsync([this, username] {
    StoreRequest("/store-api/client/profile/getname", Json{{"username", username}},
                 [this, username](const ::Loom::Kestrel::KestrelRequest& req) {
                   if (req.error()) return;  // the placeholder stays; no retry
                   auto reply = ReplyObject(req);
                   if (!reply) return;
                   auto name = MemberText(*reply, "name");
                   if (!name) {
                     engine::Log::Warning("CustomStore/ name of " + username + " : the answer carries no \"name\"");
                     return;
                   }
                   std::string shown = CleanDisplayName(*name);
                   if (shown != *name)
                     engine::Log::Warning("CustomStore/ name of " + username +
                                          " carried markup or control characters; shown cleaned");
                   // The cache is updated before the listeners are told, so a listener that looks
                   // the name up again gets the new one.
                   ASSUser::Username2Name.Set(username, shown);
                   userNameUpdateListerners(username, shown);
                 });
  });
}

// ---------------------------------------------------------------------------------------------
// Profiles, pictures, presence, remote settings

std::string ASS_CUSTOM::PlayingPrefix() { return "Playing " + engine::Application::ProductName(); }

// Raises the loading overlay, fetches the record, keeps it in shownProfileUsername and
// shownProfileData and then opens the viewer. Each path through the answer has to lower the
// overlay.
void ASS_CUSTOM::ShowUserProfile(const std::string& username) {
  ChangeStatus(PlayingPrefix() + " : Profile");
  if (auto* o = loadingScreen.get()) o->SetActive(true);
  StoreRequest("/store-api/client/profile/get", Json{{"username", username}},
               [this, username](const ::Loom::Kestrel::KestrelRequest& req) {
                 // Stays empty both for a failed request and for an answer that ReplyObject cannot
                 // use, so one branch handles the two cases.
                 std::optional<Json> reply;
                 if (!req.error()) reply = ReplyObject(req);
                 if (!reply) {
                   // The overlay would otherwise block the screen for good.
                   if (auto* o = loadingScreen.get()) o->SetActive(false);
                   engine::Log::Error("CustomStore/ profile of " + username + " : " + ReplyReason(req) + " " +
                                      req.error().value_or(""));
                   return;
                 }
                 // Both values are stored before the viewer is activated and told to render, so
                 // they are in place when it starts.
                 shownProfileUsername = username;
                 shownProfileData = *reply;
                 if (auto* o = loadingScreen.get()) o->SetActive(false);
                 auto* viewer = profileViewer.get();
                 if (!viewer) {
                   engine::Log::Warning("CustomStore/ profileViewer : not on this screen");
                   return;
                 }
                 // A viewer that is already open is switched off first, so that activating it is a
                 // real change of state and not a call without effect.
                 if (viewer->activeSelf()) viewer->SetActive(false);
                 viewer->SetActive(true);
                 // The method is found by its name at run time, so renaming Render in the viewer
                 // would not be caught by the compiler.
                 engine::SendMessage(*viewer, "Render");
               });
}

void ASS_CUSTOM::ShowProfile() {
  ChangeStatus(PlayingPrefix() + " : Profile");
  const std::string me = SignedInUsername();
  if (me.empty()) {
    engine::Log::Warning("CustomStore/ ShowProfile : nobody is signed in");
    return;
  }
  ShowUserProfile(me);
}

void ASS_CUSTOM::UploadProfilePhoto() {
  if (!profile) return;
  engine::Gallery::PickImage([this](const std::string& path) {
    // An empty path means that no picture was chosen; that is not an error and shows nothing.
    if (path.empty()) return;
    UploadProfilePhotoFile(path);
  });
}

void ASS_CUSTOM::UploadProfilePhotoFile(const std::string& path) {
  // Tested again although UploadProfilePhoto did so, because the user can be signed out while the
  // picker is open, and this method can also be called directly.
  if (!profile) {
    engine::Log::Warning("CustomStore/ profile picture : nobody is signed in");
    return;
  }
  std::error_code ec;
  // This overload reports failure through ec instead of throwing. On failure the returned size is
  // the largest possible value, so ec must be tested before the size. Asking for the size first
  // also avoids loading an oversized picture into memory.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    engine::Log::Error("CustomStore/ profile picture : cannot read " + path + " : " + ec.message());
    return;
  }
  if (size > kMaxPictureBytes) {
    // Sending it would only be refused after a long upload.
    ShowFailure("Upload Failed", "The picture is too large");
    engine::Log::Warning("CustomStore/ profile picture : " + path + " is " + std::to_string(size) +
                         " bytes, more than " + std::to_string(kMaxPictureBytes));
    return;
  }
  auto bytes = engine::Files::ReadAllBytes(path);
  // The file can still become unreadable between the size query and this read.
  if (!bytes) {
    engine::Log::Error("CustomStore/ profile picture : cannot read " + path);
    return;
  }
  std::string data(bytes->begin(), bytes->end());
  if (auto* o = loadingScreen.get()) o->SetActive(true);
  engine::net::HttpForm form;
  // Has to be worked out before the next line moves the bytes into the form and leaves data
  // without its content.
  const std::string type = PictureType(data);
  form.AddFile("file", path, std::move(data), type);
  request("store-api/client/pp/upload/", std::move(form), [this](const ::Loom::Kestrel::KestrelRequest& req) {
    if (auto* o = loadingScreen.get()) o->SetActive(false);
    const std::string body = req.text();
    // A request that went through can still carry a refusal in its text, so the body is searched
    // for "Error" too.
    if (req.error() || body.find("Error") != std::string::npos)
      engine::Log::Error("CustomStore/ profile picture : " + req.error().value_or("") + " " + ReplyReason(req));
    Fire("customstore/ppupdate");
  });
}

void ASS_CUSTOM::ChangeStatus(const std::string& text) {
  // The local status changes at once and does not wait for the server, so it keeps the new text
  // even when the request fails.
  status = text;
  StoreRequest("/store-api/client/game/change_status",
               Json{{"game", game_id}, {"game_status", "playing"}, {"status", text}},
               [text](const ::Loom::Kestrel::KestrelRequest& req) {
                 if (auto e = req.error()) engine::Log::Warning("CustomStore/ status : " + *e);
                 // Uses the captured text, since a later call may have changed status by now. For
                 // "Playing Chess : Menu" the event is customstore/status 'Playing Chess : Menu'.
                 // It follows a failed request as well, matching the local status.
                 Fire("customstore/status '" + QuoteSafe(text) + "'");
               });
}

void ASS_CUSTOM::GetRemoteSettings(ASS::RemoteSettingsCallback callback) {
  GET("/games/" + game_id + "/settings/", [this, callback](const ::Loom::Kestrel::Error& error, const Json& data) {
    std::map<std::string, std::string> settings;
    // A missing or null "value" counts as success with no settings, as for a game that has none. A
    // "value" of another kind, such as a list or a number, turns this to false.
    bool ok = !error;
    if (error) {
      engine::Log::Error("CustomStore/ remote settings : " + *error);
    } else if (data.is_object()) {
      auto value = data.find("value");
      if (value != data.end() && value->is_object()) {
        // Values become text whatever their JSON type: {"value":{"speed":3}} gives one entry
        // "speed" holding what JsonText makes of 3.
        for (auto it = value->begin(); it != value->end(); ++it) settings[it.key()] = JsonText(it.value());
      } else if (value != data.end() && !value->is_null()) {
        ok = false;
        engine::Log::Warning("CustomStore/ remote settings : \"value\" is not an object");
      }
    }
    if (callback.empty()) return;
    // The reply comes on the connection's thread; the callers are screens.
    RunAsync([callback, ok, settings] {
      callback(ok, ok ? settings : std::map<std::string, std::string>{});
    });
  });
}

// Without a Dil instance the text comes back unchanged.
std::string ASS_CUSTOM::Translate(const std::string& txt) {
  // Whole texts only: most of what passes here comes from the server, and a short row must not
  // turn half of a word the table does not know.
  if (auto* dil = DIL::Dil::Instance()) return dil->TranslateWhole(txt);
  return txt;
}

// Splits a status at each " : " and translates the pieces separately, because Translate matches
// whole texts only. In "Playing Chess : Profile" the separator is at 13, so "Playing Chess" and,
// from 13 + 3 = 16, "Profile" are looked up one by one. The rest gets shorter with each call, so
// the recursion ends.
std::string ASS_CUSTOM::TranslateStatus(const std::string& status) {
  const auto at = status.find(" : ");
  if (at == std::string::npos) return Translate(status);
  return Translate(status.substr(0, at)) + " : " + TranslateStatus(status.substr(at + 3));
}

// ---------------------------------------------------------------------------------------------
// Screen openers

void ASS_CUSTOM::OpenScreen(engine::Handle<engine::GameObject>& screen, const char* name, const std::string& suffix) {
  // An empty suffix leaves the status as it is. The status is sent before the screen is looked up,
  // so it changes even if the screen is absent.
  if (!suffix.empty()) ChangeStatus(PlayingPrefix() + suffix);
  if (auto* o = screen.get()) {
    o->SetActive(true);
    return;
  }
  engine::Log::Warning(std::string("CustomStore/ ") + name + " : not on this screen");
}

void ASS_CUSTOM::ShowLoginScreen() {
  if (auto* o = LoginScreen.get()) o->SetActive(true);
  else engine::Log::Info("CustomStore/ LoginScreen : not on this screen");
}
void ASS_CUSTOM::HideLoginScreen() {
  if (auto* o = LoginScreen.get()) o->SetActive(false);
}
void ASS_CUSTOM::ShowAchievements() { OpenScreen(AchievementsScreen, "AchievementsScreen", " : Achievements"); }
void ASS_CUSTOM::ShowLeaderboards() { OpenScreen(LeaderboardsScreen, "LeaderboardsScreen", " : Leaderboards"); }
void ASS_CUSTOM::ShowLeaderboard(const std::string& board_id) {
  ChangeStatus(PlayingPrefix() + " : Leaderboards");
  // Stored before the screen is activated, so the screen can read the board id as it opens. The
  // suffix below is empty because the status has already been sent.
  lastLeaderboard = board_id;
  OpenScreen(LeaderboardScreen, "LeaderboardScreen", "");
}
void ASS_CUSTOM::ShowFriends() { OpenScreen(friendsScreen, "friendsScreen", " : Friends"); }
void ASS_CUSTOM::ShowMessages() { OpenScreen(messageRenderer, "messageRenderer", " : Messages"); }
void ASS_CUSTOM::ShowNotifications() { OpenScreen(notificationScreen, "notificationScreen", " : Notifications"); }
void ASS_CUSTOM::ShowGames() { OpenScreen(gamesScreen, "gamesScreen", " : Looking for other games"); }
void ASS_CUSTOM::ShowUsermenu() { OpenScreen(usermenuScreen, "usermenuScreen", " : Menu"); }
// The empty suffix keeps the player's present status while a bug is reported.
void ASS_CUSTOM::ShowBugReporter() { OpenScreen(bugReporter, "bugReporter", ""); }

// ---------------------------------------------------------------------------------------------
// The log hook

void ASS_CUSTOM::HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type) {
  // Uses the same queue and gate as the subscribed hook, so an error arriving by both ways is
  // still subject to one gate.
  QueueError(*errors_, logString, stackTrace, type);
}

// Works only on the queue it is given and needs no client object, which is what lets the hook
// outlive the client.
void ASS_CUSTOM::QueueError(ErrorQueue& q, const std::string& logString, const std::string& stackTrace,
                            engine::LogType type) {
  if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
  // A burst of the same error opens one dialog and sends one report.
  if (!q.gate.Admit(logString, ErrorReportGate::Now())) return;
  // Queued even on the main thread: the dialog must not open inside the write that logged.
  std::lock_guard lock(q.lock);
  // Checked under the lock that OnDestroy takes to clear the flag, so nothing is added after the
  // client has closed the queue.
  if (!q.alive) return;
  if (q.pending.size() >= kMaxQueuedErrors) return;  // an error storm shows its first dialogs only
  q.pending.emplace_back(logString, stackTrace);
}

// Called from Update, never from the thread that logged. The report is sent even when this screen
// has no text viewer.
void ASS_CUSTOM::ShowError(const std::string& logString, const std::string& stackTrace) {
  if (auto* o = textViewer.get()) {
    o->SetActive(true);
    if (auto* view = o->GetComponent<CustomStoreTextView>()) {
      view->SetCancel("Close");
      view->Set("Error", stackTrace, logString);
    }
  }
  ReportError(logString, stackTrace);
}

// ---------------------------------------------------------------------------------------------

::Loom::Kestrel::Kestrel::HttpHandle ASS_CUSTOM::StoreRequest(const std::string& path, const Json& body,
                                                                RequestCallback callback) {
  // The JSON calls of this class go through here; the picture upload calls request directly
  // because it sends a form.
  return request(path, body, std::move(callback));
}

// The strings are the names under which the engine knows these members. They do not follow a
// rename in C++, so changing one breaks whatever refers to the member by that name. The screen
// handles are filled in from outside and may be empty, hence the null tests after each get().
void ASS_CUSTOM::Reflect(engine::TypeBuilder<ASS_CUSTOM>& t) {
  t.Field("LoginScreen", &ASS_CUSTOM::LoginScreen)
      .Field("AchievementsScreen", &ASS_CUSTOM::AchievementsScreen)
      .Field("LeaderboardsScreen", &ASS_CUSTOM::LeaderboardsScreen)
      .Field("LeaderboardScreen", &ASS_CUSTOM::LeaderboardScreen)
      .Field("textViewer", &ASS_CUSTOM::textViewer)
      .Field("profileViewer", &ASS_CUSTOM::profileViewer)
      .Field("messageRenderer", &ASS_CUSTOM::messageRenderer)
      .Field("friendsScreen", &ASS_CUSTOM::friendsScreen)
      .Field("notificationScreen", &ASS_CUSTOM::notificationScreen)
      .Field("gamesScreen", &ASS_CUSTOM::gamesScreen)
      .Field("usermenuScreen", &ASS_CUSTOM::usermenuScreen)
      .Field("bugReporter", &ASS_CUSTOM::bugReporter)
      .Field("loadingScreen", &ASS_CUSTOM::loadingScreen)
      .Field("game_id", &ASS_CUSTOM::game_id)
      .Field("autoInit", &ASS_CUSTOM::autoInit)
      .Field("showLoginScreenWhenCannotAuth", &ASS_CUSTOM::showLoginScreenWhenCannotAuth)
      .Field("show_message_notifications", &ASS_CUSTOM::show_message_notifications)
      .Field("error_color", &ASS_CUSTOM::error_color)
      .Field("messageNotifColor", &ASS_CUSTOM::messageNotifColor)
      .Field("notifColor", &ASS_CUSTOM::notifColor)
      .Field("onNotification", &ASS_CUSTOM::onNotification)
      .Field("onMessage", &ASS_CUSTOM::onMessage)
      .Field("show_notifications", &ASS_CUSTOM::show_notifications)
      .Field("status", &ASS_CUSTOM::status)
      .Method("AutoInit", &ASS_CUSTOM::AutoInit)
      .Method("LogDevice", &ASS_CUSTOM::LogDevice)
      .Method("ShowProfile", &ASS_CUSTOM::ShowProfile)
      .Method("ShowUserProfile", &ASS_CUSTOM::ShowUserProfile)
      .Method("UploadProfilePhoto", &ASS_CUSTOM::UploadProfilePhoto)
      .Method("ChangeStatus", &ASS_CUSTOM::ChangeStatus)
      .Method("ShowLoginScreen", &ASS_CUSTOM::ShowLoginScreen)
      .Method("HideLoginScreen", &ASS_CUSTOM::HideLoginScreen)
      .Method("ShowAchievements", &ASS_CUSTOM::ShowAchievements)
      .Method("ShowLeaderboards", &ASS_CUSTOM::ShowLeaderboards)
      .Method("ShowLeaderboard", &ASS_CUSTOM::ShowLeaderboard)
      .Method("ShowFriends", &ASS_CUSTOM::ShowFriends)
      .Method("ShowMessages", &ASS_CUSTOM::ShowMessages)
      .Method("ShowNotifications", &ASS_CUSTOM::ShowNotifications)
      .Method("ShowGames", &ASS_CUSTOM::ShowGames)
      .Method("ShowUsermenu", &ASS_CUSTOM::ShowUsermenu)
      .Method("ShowBugReporter", &ASS_CUSTOM::ShowBugReporter);
}

}  // namespace Loom::Social
