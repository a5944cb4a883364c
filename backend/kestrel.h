// Kestrel: the game's client of its own backend, a scene component speaking two channels.
//
// Realtime (Socket.IO, through a KestrelConnection): path-addressed JSON reads and writes, the
// login key, and listeners fed by the server's "EVENT" pushes. Operations may be called from
// any thread. Their callbacks, the server events, and the connect and disconnect listeners
// run on the connection's I/O thread; callers that touch the scene move to the main thread
// (KestrelHL::RunAsync). The registries shared with the I/O thread are guarded here.
//
// HTTP (main thread only): form posts, JSON posts and plain reads under `httpURL`, with the
// cookies of `Cookies`. Each request is watched by a routine of this component, so its
// callback runs in the frame loop; a transport failure is resent until it gets an answer or
// this component's object is hidden or destroyed. With `fallbackHttpURLs` (the backend's other
// nodes) a request that got no answer goes at once to the next address in turn, and later
// requests stay there; only after every address failed in a row does a resend wait 0.5 s.
//
// Every realtime operation's callback runs exactly once: with the server's answer, or with an
// error when none can come (see kConnectionLost and its neighbours: the connection dropped after
// the operation was sent, no answer in time, or it could not be sent at all).
//
// Destroying the component closes its connection, so no callback runs into a dead client.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend/kestrel_callbacks.h"
#include "backend/kestrel_request.h"
#include "backend/listener_tracker.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/net/http_client.h"
#include "engine/reflect/type_desc.h"
#include "engine/time/routine.h"

namespace Loom::Kestrel {

class KestrelConnection;
}  // namespace Loom::Kestrel
namespace engine::net {
class SocketIoManager;
class SocketIoSocket;
}  // namespace engine::net
namespace Loom::Kestrel {

class Kestrel : public engine::Component {
  DRESSUP_COMPONENT(Kestrel, engine::Component)

 public:
  using HttpHandle = std::shared_ptr<const engine::net::HttpRequestHandle>;
  using EventCallbackMap = std::map<std::string, std::shared_ptr<EventCallbackList>>;

  Kestrel();
  ~Kestrel() override;

  // The most recently created client (main thread).
  static engine::Handle<Kestrel> InstanceLast;

  std::string httpURL = "http://127.0.0.1:8080";
  // Other nodes of the same backend, separated by spaces or commas (same form as httpURL).
  std::string fallbackHttpURLs;
  engine::Handle<KestrelConnection> socket;
  // Cookies sent with every HTTP request, in insertion order (main thread).
  engine::OrderedMap<std::string> Cookies;

  // True between a connect notification and the next disconnect notification.
  bool connected() const { return connected_.load(); }

  // --- Connection ---
  void Open();
  void onConnect(ConnectListener listener);
  void onDisconnect(DisconnectListener listener);

  // --- Realtime data operations (any thread; callbacks on the I/O thread) ---
  void GET(const std::string& path, GetCallback callback);
  void INSERT(const std::string& path, const std::string& key, const Json& value, InsertCallback callback);
  void INSERT(const std::string& path, const Json& value, InsertCallback callback);
  void DELETE(const std::string& path, DeleteCallback callback);
  void UPDATE(const std::string& path, const Json& value, UpdateCallback callback);
  void LOGIN(const std::string& username, const std::string& password, LoginCallback callback);
  void LOGOUT(LogoutCallback callback);
  void SETKEY(const std::string& key, SETKEYCallback callback);
  void GETKEY(GETKEYCallback callback);

  // --- Listeners ---
  std::shared_ptr<ListenerTracker> ADD_LISTENER(const std::string& path, const std::string& eventname,
                                                EventCallback callback);
  std::shared_ptr<ListenerTracker> ADD_LISTENER(const std::string& path, const std::string& eventname,
                                                EventCallback callback, ListenerTrackers& trackers);
  // High-level listener; every registration's tracker goes into `trackers` (a new list when
  // null), which is returned. A type outside 0..3 registers nothing.
  std::shared_ptr<ListenerTrackers> ON(const std::string& path, LISTENER_TYPE type, ListenerCallback callback,
                                       std::shared_ptr<ListenerTrackers> trackers = nullptr);
  // A copy of the registry (tests, tools).
  EventCallbackMap EventCallbacks() const;

  // --- HTTP (main thread; callbacks in the frame loop) ---
  HttpHandle request(const std::string& url, engine::net::HttpForm form, RequestCallback callback);
  HttpHandle request(const std::string& url, const Json& data, RequestCallback callback);
  HttpHandle request(const std::string& url, RequestCallback callback);
  static engine::net::HttpForm GetDefaultForm() { return {}; }
  std::string ProcessURL(const std::string& url) const;
  // httpURL, then the fallbacks (none when the run's backend setting names the server).
  std::vector<std::string> HttpAddresses() const;
  // The address relative URLs go to now: httpURL until a request there got no answer.
  std::string CurrentHttpURL() const;
  void ProcessHeaders(engine::net::HttpRequest& req) const;
  HttpHandle ProcessRequest(engine::net::HttpRequest req, RequestCallback callback, std::function<void()> recall);

  // How long a resend waits after a transport failure.
  static constexpr double kRetrySeconds = 0.5;

  // Error texts of operations the server never answered. The first two may have been applied
  // (the operation was sent); the last one was not (it never left this client).
  static constexpr const char* kConnectionLost = "connection lost before the answer";
  static constexpr const char* kNoAnswer = "no answer in time";
  static constexpr const char* kNotSent = "not sent";

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<Kestrel>& t);

 protected:
  // A session (KestrelHL) presents its key before anything else on each connection: when this
  // is true, every (re)connection holds back what is queued until ReleaseQueued().
  virtual bool HoldsQueueOnConnect() const { return false; }
  // Sent ahead of what the connection holds back. `answered` gets the decoded answer;
  // `unanswered` gets the error text instead when none came (one of the k* texts above).
  void EmitFirst(const char* event, Json args, std::string logLine, GetCallback answered,
                 std::function<void(const std::string& error)> unanswered);
  // Holds back what is emitted from now on until ReleaseQueued() (when connected).
  void HoldQueued();
  void ReleaseQueued();
  bool SocketConnected() const;

 private:
  // Emits `event` and decodes its acknowledgement into (error, object result).
  void EmitForObject(const char* event, Json args, std::string logLine, GetCallback callback, bool first = false,
                     std::function<void(const std::string& error)> unanswered = nullptr);
  void HandleConnect();
  void HandleDisconnect(bool first);
  void HandleEvent(const Json& args);
  engine::Routine SendRoutine(engine::net::HttpRequest req, RequestCallback callback, std::function<void()> recall,
                              std::shared_ptr<HttpHandle> sent);

  engine::net::SocketIoSocket* Socket() const;

  // Set by Open on the main thread before the connection starts; read from any thread after.
  std::shared_ptr<engine::net::SocketIoManager> manager_;
  std::atomic<bool> connected_{false};
  bool hooked_ = false;
  mutable std::mutex mutex_;  // guards the listener lists and the registry
  std::vector<ConnectListener> connectListeners_;
  std::vector<DisconnectListener> disconnectListeners_;
  EventCallbackMap eventCallbacks_;
  engine::net::HttpClient http_;
  std::size_t httpAddress_ = 0;     // index into HttpAddresses()
  int httpFailuresInRow_ = 0;       // transport failures since the last answer
};

}  // namespace Loom::Kestrel
