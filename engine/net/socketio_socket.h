// The default-namespace Socket.IO socket: emits, acknowledgements and event handlers.
//
// Owned by SocketIoManager (which owns the connection and reconnection); get it with
// SocketIoManager::Socket(). Emit/On/OnConnect/OnDisconnect may be called from any thread.
//
// Threads: every callback (acknowledgements, event handlers, connect and disconnect
// notifications) runs on the manager's I/O thread, never on the main thread. Callers that
// touch the scene move the work with engine::MainThread::Post. A callback that throws is
// logged at exception level; the connection goes on. Callbacks must not block for long:
// they hold up every other packet of the connection.
//
// Emits made while disconnected are kept and sent, in order, once the socket connects.
// An emit with an acknowledgement always hears back once: the acknowledgement, or its
// failure callback (see AckFailure) when none can come. Nothing is resent.
//
// Session gate: with SetHoldOnConnect(true) a (re)connection sends nothing that was queued
// (nor what is emitted afterwards) until Release(); EmitFirst sends ahead of it. A session
// layer presents its credentials that way before anything that needs them.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/socketio_packet.h"

namespace engine::net {

class SocketIoSocket {
 public:
  using Clock = std::chrono::steady_clock;
  // The acknowledgement's argument array, exactly as the server sent it (order kept).
  using AckCallback = std::function<void(Json args)>;
  // Why an acknowledgement will not come.
  enum class AckFailureKind {
    NotSent,         // never left this process (not connected in time, or the queue overflowed)
    ConnectionLost,  // sent, then the connection dropped: the server may have applied it
    NoAnswer,        // sent, no answer within ackExpiry: the server may have applied it
  };
  // Called instead of the AckCallback, once, on the I/O thread (or, for EmitFirst while not
  // connected, on the caller's thread). `reason` is for logs. Without one the failure is a
  // warning.
  using AckFailure = std::function<void(AckFailureKind kind, const std::string& reason)>;
  // The event's argument array without the event name; may be empty.
  using EventHandler = std::function<void(const Json& args)>;
  // `first`: this is the first connection since the manager was opened.
  using ConnectHandler = std::function<void(bool first)>;
  // `first`: no connection had been made yet (the first attempt failed), so no session was lost.
  // Reported once for that case; afterwards once per lost connection. `reason` is for logs.
  using DisconnectHandler = std::function<void(bool first, const std::string& reason)>;

  // Where encoded packets go; implemented by the manager. Both are thread-safe. Queue keeps
  // the order of the calls; it returns true when the caller must call Kick() to get the queue
  // written. They are split so the wake-up of the I/O thread (a system call) happens after the
  // socket's lock is released, not while the I/O thread may be waiting for that lock.
  class Sender {
   public:
    virtual ~Sender() = default;
    virtual bool Queue(std::string packet) = 0;
    virtual void Kick() = 0;
    // Drops what was queued and not yet written: the connection it was meant for is gone, and
    // its acknowledgements have been failed, so it must not reach the next connection.
    virtual void Discard() {}
  };

  SocketIoSocket(Sender& sender, std::chrono::milliseconds ackExpiry);
  SocketIoSocket(const SocketIoSocket&) = delete;
  SocketIoSocket& operator=(const SocketIoSocket&) = delete;

  // Sends `event` with `args` (a JSON array; any other value is sent as one argument).
  // With an `ack`, the server's acknowledgement array is passed to it (I/O thread).
  void Emit(std::string_view event, const Json& args = Json::array(), AckCallback ack = {}, AckFailure failed = {});

  // From the next connection on, each (re)connection holds back every queued emit until
  // Release(). False also releases now.
  void SetHoldOnConnect(bool hold);
  // Sent at once, ahead of what is held back; when not connected, fails at once (NotSent).
  void EmitFirst(std::string_view event, const Json& args, AckCallback ack, AckFailure failed);
  // Holds back what is emitted from now on, as a (re)connection does with SetHoldOnConnect,
  // until Release(). Does nothing when not connected (the next connection decides).
  void Hold();
  // Sends what the connection held back, in order. Does nothing when not connected or not held.
  void Release();
  bool Held() const;

  // Handlers are kept for the socket's life, across reconnections; several per event run in
  // registration order. "error" also receives Socket.IO error packets (their payload as args[0]).
  void On(std::string event, EventHandler handler);
  void OnConnect(ConnectHandler handler);
  void OnDisconnect(DisconnectHandler handler);

  bool Connected() const;
  std::size_t PendingAcks() const;

  // --- Called by the manager on its I/O thread. ---
  void HandleConnected();
  void HandleDisconnected(const std::string& reason);
  void HandlePacket(const SioPacket& packet);
  // Drops expired acknowledgements; returns when the next one expires (or Clock::time_point::max()).
  Clock::time_point ExpireAcks(Clock::time_point now);

 private:
  struct PendingAck {
    AckCallback callback;
    AckFailure failed;
    Clock::time_point deadline;
    std::string event;  // for the expiry warning
    bool sent = false;  // handed to the connection (false: still in sendBuffer_)
  };
  struct Buffered {
    std::optional<std::uint64_t> id;  // its acknowledgement, if any
    std::string packet;
  };
  struct Failure {
    AckFailure failed;
    AckFailureKind kind;
    std::string reason;
  };
  static void Report(std::vector<Failure>& failures);
  // Under the lock: queue on the connection, marking its acknowledgement sent.
  bool QueueLocked(std::optional<std::uint64_t> id, std::string packet);
  PendingAck* PendingLocked(std::uint64_t id);
  template <class Handler>
  using HandlerList = std::shared_ptr<const std::vector<Handler>>;

  template <class Handler>
  static void Append(HandlerList<Handler>& list, Handler handler);
  void HandleEvent(const SioPacket& packet);
  void HandleAck(const SioPacket& packet);
  void Dispatch(const std::string& event, const Json& args);

  Sender& sender_;
  const std::chrono::milliseconds ackExpiry_;

  mutable std::mutex mutex_;  // guards everything below
  bool connected_ = false;
  bool everConnected_ = false;
  bool reportedFirstFailure_ = false;
  bool holdOnConnect_ = false;
  bool held_ = false;               // connected, but queued emits wait for Release()
  std::deque<Buffered> sendBuffer_;  // emits made while disconnected or held
  // Ids are handed out in order and acks mostly come back in order, so pending acks sit in a
  // deque indexed by id - firstAckId_: no per-emit node allocation, expiry checks the front.
  std::deque<PendingAck> pendingAcks_;
  std::uint64_t firstAckId_ = 0;
  std::size_t livePendingAcks_ = 0;
  // Copy-on-write handler lists: dispatch copies one pointer, not the handlers.
  std::map<std::string, HandlerList<EventHandler>, std::less<>> eventHandlers_;
  HandlerList<ConnectHandler> connectHandlers_;
  HandlerList<DisconnectHandler> disconnectHandlers_;
};

}  // namespace engine::net
