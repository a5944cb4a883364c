/*
 * The realtime side of the backend client: it emits operations over Socket.IO, decodes their
 * acknowledgements and passes pushed events to registered callbacks. Awake calls Open, which takes
 * the manager from the KestrelConnection and attaches the handlers; until then Socket() is null
 * and nothing can be sent. Operations that answer with a JSON object share EmitForObject, while
 * LOGOUT and ADD_LISTENER decode their own answers. mutex_ guards the listener lists and the event
 * registry, and it is released before callbacks run.
 */
#include "backend/kestrel.h"

#include <stdexcept>

#include "backend/backend_address.h"
#include "backend/kestrel_connection.h"
#include "backend/kestrel_paths.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/net/socketio_manager.h"

namespace Loom::Kestrel {

engine::Handle<Kestrel> Kestrel::InstanceLast;

namespace {

// The error slot of an acknowledgement: only an object with a member "error" is a failure.
Error AckError(const Json& ack) {
  if (ack.empty() || !ack[0].is_object()) return std::nullopt;
  auto it = ack[0].find("error");
  if (it == ack[0].end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  // A null "error" member still counts as a failure, with empty text: {"error":null} gives "", not
  // nullopt. Other non-text values become their JSON text, so {"error":{"code":5}} gives
  // {"code":5}.
  if (it->is_null()) return std::string();
  return it->dump();
}

const char* FailureText(engine::net::SocketIoSocket::AckFailureKind kind) {
  using Kind = engine::net::SocketIoSocket::AckFailureKind;
  switch (kind) {
    case Kind::ConnectionLost: return Kestrel::kConnectionLost;
    case Kind::NoAnswer: return Kestrel::kNoAnswer;
    case Kind::NotSent: return Kestrel::kNotSent;
  }
  // Reached only for a value outside the named ones. Without a default label, compilers that check
  // switches can still warn about an enumerator added later.
  return Kestrel::kNoAnswer;
}

}  // namespace

Kestrel::Kestrel() = default;
Kestrel::~Kestrel() {
  // The handlers attached in Open capture this, so the connection must be closed before the
  // members they use are destroyed.
  if (manager_) manager_->Close();
}

void Kestrel::Awake() {
  InstanceLast = this;
  // Overwrites the scene's value in the field itself, so later readers of httpURL see the run's
  // address.
  if (!BackendAddress::Overridden().empty()) httpURL = BackendAddress::Overridden();
  Open();
}

void Kestrel::Update() { http_.Poll(); }

void Kestrel::OnDestroy() {
  // After Close() returns no acknowledgement or event reaches this object any more.
  if (manager_) manager_->Close();
}

engine::net::SocketIoSocket* Kestrel::Socket() const { return manager_ ? &manager_->Socket() : nullptr; }

void Kestrel::Open() {
  // The flag is set only once a manager is found, so an Open that failed can be tried again, while
  // a repeated call after success does not attach the handlers twice.
  if (hooked_) return;
  KestrelConnection* connection = socket.get();
  if (!connection) {
    engine::Log::Error("Kestrel : no Socket.IO connection set (a KestrelConnection component); staying disconnected");
    return;
  }
  // The manager is read only after this, so it does not matter whether the connection component
  // was initialised before this one woke.
  if (!connection->IsInitialised()) connection->Initialise();
  manager_ = connection->manager();
  if (!manager_) {
    engine::Log::Error("Kestrel : the KestrelConnection on " + connection->gameObject().name() +
                       " is closed; staying disconnected");
    return;
  }
  hooked_ = true;
  auto& s = manager_->Socket();
  // A virtual call: made from the constructor it would not reach a subclass's override.
  if (HoldsQueueOnConnect()) s.SetHoldOnConnect(true);
  s.OnConnect([this](bool) { HandleConnect(); });
  s.OnDisconnect([this](bool first, const std::string&) { HandleDisconnect(first); });
  s.On("error", [](const Json& args) { engine::Log::Warning("Kestrel error : " + args.dump()); });
  s.On("EVENT", [this](const Json& args) { HandleEvent(args); });
}

// A listener added while connected is also called at once, on the caller's thread and after the
// lock is released. It stays in the list for later reconnections.
void Kestrel::onConnect(ConnectListener listener) {
  bool now;
  {
    // Reading the flag and appending under one lock: a connection that lands meanwhile
    // either sees the listener in its list or is seen here, never both.
    std::lock_guard lock(mutex_);
    now = connected_.load();
    // Copied, not moved, because the listener may still be called below.
    connectListeners_.push_back(listener);
  }
  if (now && listener) listener();
}

void Kestrel::onDisconnect(DisconnectListener listener) {
  std::lock_guard lock(mutex_);
  disconnectListeners_.push_back(std::move(listener));
}

void Kestrel::HandleConnect() {
  std::vector<ConnectListener> listeners;
  {
    std::lock_guard lock(mutex_);
    connected_ = true;
    // The copy lets listeners run without the lock. A listener may then call onConnect or
    // ADD_LISTENER, which take the same non-recursive mutex and would otherwise deadlock.
    listeners = connectListeners_;
  }
  for (auto& l : listeners)
    if (l) l();
  engine::Log::Info("Kestrel connected");
}

void Kestrel::HandleDisconnect(bool first) {
  if (first) return;  // the first attempt failed: there was no session to lose
  std::vector<DisconnectListener> listeners;
  {
    std::lock_guard lock(mutex_);
    connected_ = false;
    listeners = disconnectListeners_;
  }
  engine::Log::Info("Kestrel disconnected");
  // Listeners run after connected() has turned false but before the registry is emptied, so an
  // event callback registered from a disconnect listener is dropped as well.
  for (auto& l : listeners)
    if (l) l();
  std::lock_guard lock(mutex_);
  // The server forgets this connection's listeners, so we forget them too.
  eventCallbacks_ = EventCallbackMap();
}

void Kestrel::HandleEvent(const Json& args) {
  if (args.empty() || !args[0].is_object()) {
    engine::Log::Warning("Kestrel Event : dropped an event that is not an object: " + args.dump());
    return;
  }
  const Json& data = args[0];
  auto event = data.find("event");
  auto path = data.find("path");
  if (event == data.end() || path == data.end() || !event->is_string() || !path->is_string()) {
    engine::Log::Warning("Kestrel Event : dropped an event without \"event\" and \"path\" texts: " + data.dump());
    return;
  }
  // Must be built exactly as in ADD_LISTENER, event name first and no separator: "INSERT" and
  // "/girls" give "INSERT/girls". Otherwise pushes would find no callbacks.
  const std::string key = event->get<std::string>() + path->get<std::string>();
  engine::Log::Info("Kestrel Event : " + key);
  std::shared_ptr<EventCallbackList> list;
  {
    std::lock_guard lock(mutex_);
    auto it = eventCallbacks_.find(key);
    if (it == eventCallbacks_.end()) return;
    // Sharing ownership keeps the list alive if the registry is emptied while its callbacks run.
    list = it->second;
  }
  for (auto& cb : list->Snapshot()) {
    // The try is inside the loop, so a callback that throws is logged and the ones after it still
    // run.
    try {
      if (cb) cb(data);
    } catch (const std::exception& e) {
      engine::Log::Warning("Kestrel Event : " + key + " : " + e.what());
    }
  }
}

Kestrel::EventCallbackMap Kestrel::EventCallbacks() const {
  std::lock_guard lock(mutex_);
  // Copies the map but not the lists: its entries point to the same EventCallbackList objects as
  // the registry.
  return eventCallbacks_;
}

// --- Realtime data operations ---

void Kestrel::EmitForObject(const char* event, Json args, std::string logLine, GetCallback callback, bool first,
                            std::function<void(const std::string&)> unanswered) {
  // When `unanswered` is given it takes the failures and `callback` gets only server answers;
  // otherwise `callback` takes both. `event` is kept as a bare pointer until the answer comes, so
  // it must outlive the call, as the string literals passed below do.
  auto* s = Socket();
  if (!s) {
    engine::Log::Warning(std::string("Kestrel ") + event + " : no connection; not sent");
    // Nothing was emitted, so the error is delivered here, on the caller's thread and before this
    // method returns.
    if (unanswered) unanswered(kNotSent);
    else if (callback) callback(std::string(kNotSent), Json());
    return;
  }
  // Both callbacks share the caller's callback: exactly one of them runs.
  auto shared = std::make_shared<GetCallback>(std::move(callback));
  // The acknowledgement is an array of error slot and result: [null,{"a":1}] gives no error and
  // {"a":1}, while [{"error":"denied"}] gives "denied" and a null result. A lone [null] is a
  // success with a null result.
  auto answered = [event, logLine, shared](Json ack) {
    try {
      Error error = AckError(ack);
      Json result;
      // On failure the result is not handed on: a caller must not mistake it for data.
      if (!error && ack.size() >= 2) {
        if (!ack[1].is_object())
          throw std::runtime_error(std::string("Kestrel ") + event +
                                   " : the acknowledgement's result is not a JSON object: " + ack[1].dump());
        result = std::move(ack[1]);
      }
      if (*shared) (*shared)(error, result);
      engine::Log::Info(logLine);
    } catch (const std::exception& e) {
      engine::Log::Warning(e.what());
    }
  };
  auto failed = [event, shared, unanswered = std::move(unanswered)](engine::net::SocketIoSocket::AckFailureKind kind,
                                                                   const std::string& reason) {
    engine::Log::Warning(std::string("Kestrel ") + event + " : " + reason);
    // Keeps an exception from the caller's code from leaving this handler, which the connection
    // calls.
    try {
      if (unanswered) unanswered(FailureText(kind));
      else if (*shared) (*shared)(std::string(FailureText(kind)), Json());
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("Kestrel ") + event + " : " + e.what());
    }
  };
  if (first) s->EmitFirst(event, std::move(args), std::move(answered), std::move(failed));
  else s->Emit(event, std::move(args), std::move(answered), std::move(failed));
}

void Kestrel::EmitFirst(const char* event, Json args, std::string logLine, GetCallback answered,
                        std::function<void(const std::string&)> unanswered) {
  EmitForObject(event, std::move(args), std::move(logLine), std::move(answered), true, std::move(unanswered));
}

void Kestrel::HoldQueued() {
  // Without a connection there is no queue to hold, so this and ReleaseQueued do nothing.
  if (auto* s = Socket()) s->Hold();
}

void Kestrel::ReleaseQueued() {
  if (auto* s = Socket()) s->Release();
}

// Asks the socket itself, whereas connected() reads the flag set by the connect and disconnect
// handlers, so the two can differ while a change is being handled.
bool Kestrel::SocketConnected() const {
  auto* s = Socket();
  return s && s->Connected();
}

void Kestrel::GET(const std::string& path, GetCallback callback) {
  EmitForObject("GET", Json::array({path}), "Kestrel GET : " + path, std::move(callback));
}

void Kestrel::INSERT(const std::string& path, const std::string& key, const Json& value, InsertCallback callback) {
  // With a key the order is path, key, value. The overload without one sends path, value, null, so
  // the value moves to second place.
  EmitForObject("INSERT", Json::array({path, key, value}), "Kestrel INSERT : " + path, std::move(callback));
}

void Kestrel::INSERT(const std::string& path, const Json& value, InsertCallback callback) {
  Json args = Json::array({path, value});
  args.push_back(nullptr);  // three elements, the last JSON null: "add under a new key"
  EmitForObject("INSERT", std::move(args), "Kestrel INSERT : " + path, std::move(callback));
}

void Kestrel::DELETE(const std::string& path, DeleteCallback callback) {
  EmitForObject("DELETE", Json::array({path}), "Kestrel DELETE : " + path, std::move(callback));
}

void Kestrel::UPDATE(const std::string& path, const Json& value, UpdateCallback callback) {
  EmitForObject("UPDATE", Json::array({path, value}), "Kestrel UPDATE : " + path, std::move(callback));
}

void Kestrel::LOGIN(const std::string& username, const std::string& password, LoginCallback callback) {
  // The log line names the user only; the password must stay out of it.
  EmitForObject("LOGIN", Json::array({username, password}), "Kestrel LOGIN : " + username, std::move(callback));
}

void Kestrel::SETKEY(const std::string& key, SETKEYCallback callback) {
  // Unlike the path operations, this one leaves its argument out of the log line, because it is
  // the login key.
  EmitForObject("SETKEY", Json::array({key}), "Kestrel SETKEY", std::move(callback));
}

void Kestrel::GETKEY(GETKEYCallback callback) {
  EmitForObject("GETKEY", Json::array(), "Kestrel GETKEY ", std::move(callback));
}

// Has its own decoding because its callback takes a boolean, not a JSON object:
// [null,{"delete":true}] gives true. A missing or non-boolean "delete" gives false without an
// error.
void Kestrel::LOGOUT(LogoutCallback callback) {
  auto* s = Socket();
  if (!s) {
    engine::Log::Warning("Kestrel LOGOUT : no connection; not sent");
    if (callback) callback(std::string(kNotSent), false);
    return;
  }
  // Both handlers below need the callback and it can be moved only once, so they share it.
  auto shared = std::make_shared<LogoutCallback>(std::move(callback));
  s->Emit(
      "LOGOUT", Json::array(),
      [shared](Json ack) {
        try {
          Error error = AckError(ack);
          bool deleted = false;
          if (ack.size() >= 2 && ack[1].is_object()) {
            auto it = ack[1].find("delete");
            if (it != ack[1].end()) {
              if (it->is_boolean())
                deleted = it->get<bool>();
              else
                engine::Log::Warning("Kestrel LOGOUT : \"delete\" is not a boolean: " + it->dump());
            }
          }
          if (*shared) (*shared)(error, deleted);
          engine::Log::Info("Kestrel LOGOUT");
        } catch (const std::exception& e) {
          engine::Log::Warning(std::string("Kestrel LOGOUT : ") + e.what());
        }
      },
      [shared](engine::net::SocketIoSocket::AckFailureKind kind, const std::string& reason) {
        engine::Log::Warning("Kestrel LOGOUT : " + reason);
        try {
          // False here means unconfirmed, not refused: after a lost connection or a missing answer
          // the server may still have carried out the logout.
          if (*shared) (*shared)(std::string(FailureText(kind)), false);
        } catch (const std::exception& e) {
          engine::Log::Warning(std::string("Kestrel LOGOUT : ") + e.what());
        }
      });
}

// --- Listeners ---

std::shared_ptr<ListenerTracker> Kestrel::ADD_LISTENER(const std::string& path, const std::string& eventname,
                                                       EventCallback callback) {
  auto tracker = std::make_shared<ListenerTracker>();
  {
    // Registered before the emit, so an event right behind the acknowledgement finds it.
    std::lock_guard lock(mutex_);
    auto& list = eventCallbacks_[eventname + path];
    // operator[] creates a null pointer for a new key, so the first listener of an event and path
    // makes the list and later ones append to it.
    if (!list) list = std::make_shared<EventCallbackList>();
    tracker->list = list;
    tracker->index = list->Append(std::move(callback));
  }
  auto* s = Socket();
  if (!s) {
    engine::Log::Warning("Kestrel ADD_LISTENER : no connection; not sent");
    return tracker;
  }
  s->Emit("ADD_LISTENER", Json::array({path, eventname}),
          [tracker, line = "Kestrel ADD_LISTENER : " + eventname + path](Json ack) {
            if (ack.size() >= 2 && !ack[0].is_null() && !ack[1].is_null()) {
              if (ack[1].is_boolean())
                tracker->success = ack[1].get<bool>();
              else
                engine::Log::Warning(line + " : the acknowledgement is not a boolean: " + ack[1].dump());
            }
            engine::Log::Info(line);
          });
  // Returned without waiting for the server. `success` is set by the acknowledgement handler, so a
  // caller that reads it at once may still see the initial value.
  return tracker;
}

std::shared_ptr<ListenerTracker> Kestrel::ADD_LISTENER(const std::string& path, const std::string& eventname,
                                                       EventCallback callback, ListenerTrackers& trackers) {
  auto tracker = ADD_LISTENER(path, eventname, std::move(callback));
  // No lock is taken for this list, so the caller must not use it from another thread at the same
  // time.
  trackers.push_back(tracker);
  return tracker;
}

}  // namespace Loom::Kestrel

namespace Loom::Kestrel {

// `connected` is exposed read-only because its value follows the connect and disconnect handlers.
void Kestrel::Reflect(engine::TypeBuilder<Kestrel>& t) {
  // The cookie map stays out of reflection: it carries the login key.
  t.Field("httpURL", &Kestrel::httpURL)
      .Field("fallbackHttpURLs", &Kestrel::fallbackHttpURLs)
      .Field("socket", &Kestrel::socket)
      .ReadOnly("connected", &Kestrel::connected)
      .Method("Open", &Kestrel::Open)
      .Method("ProcessURL", &Kestrel::ProcessURL)
      .Static("Key2Token", &Key2Token)
      .Static("Path2Name", &Path2Name)
      .Static("Path2First", &Path2First)
      .Static("Path2Parent", &Path2Parent);
}

}  // namespace Loom::Kestrel
