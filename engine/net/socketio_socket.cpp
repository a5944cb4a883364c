/*
 * Decides for each emit whether it goes out now or waits, and matches incoming answers to the
 * emits that asked for them. An emit is encoded, given an id if it wants an answer, then handed to
 * the Sender or parked in sendBuffer_ while the socket is down or held; HandleConnected and
 * Release flush that buffer. HandlePacket routes packets to event handlers or to the pending entry
 * with the same id, while HandleDisconnected and ExpireAcks fail entries left without an answer.
 * One mutex guards this state, and handlers and Kick run after it is released, so a handler may
 * call back into the socket.
 */
#include "engine/net/socketio_socket.h"

#include <algorithm>
#include <exception>

#include "engine/log/log.h"

namespace engine::net {
namespace {

// Beyond this many emits queued while offline the oldest go: a long outage must not grow memory.
constexpr std::size_t kMaxBufferedEmits = 4096;

// Runs one user callback and logs whatever it throws, so the remaining handlers in a list still
// run and nothing unwinds into the caller.
template <class Fn>
void Guarded(const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception(std::string("Socket.IO ") + what + " callback threw a non-standard exception");
  }
}

// The payload as JSON, with characters it cannot decode replaced (and warned about) rather than
// losing the whole packet to one of them.
Json ParsePayload(std::string_view payload, const char* what) {
  std::size_t replaced = 0;
  Json value = ParseReplacingUndecodable(payload, &replaced);
  // A discarded value gets no replacement warning, because the callers deal with an unreadable
  // payload themselves.
  if (replaced && !value.is_discarded()) {
    Log::Warning("Socket.IO: " + std::to_string(replaced) + " undecodable character(s) in " + what +
                 " replaced with U+FFFD (an unpaired surrogate or bytes that are not UTF-8)");
  }
  return value;
}

}  // namespace

SocketIoSocket::SocketIoSocket(Sender& sender, std::chrono::milliseconds ackExpiry)
    : sender_(sender), ackExpiry_(ackExpiry) {}

// The caller holds mutex_. The list is replaced by a longer copy rather than changed in place, so
// a dispatch already walking the old list is undisturbed; a handler added from inside a handler
// first runs at the next dispatch.
template <class Handler>
void SocketIoSocket::Append(HandlerList<Handler>& list, Handler handler) {
  auto next = list ? std::make_shared<std::vector<Handler>>(*list) : std::make_shared<std::vector<Handler>>();
  next->push_back(std::move(handler));
  list = std::move(next);
}

// Call it without mutex_ held: a failure callback may emit again, and the mutex is not recursive.
void SocketIoSocket::Report(std::vector<Failure>& failures) {
  for (auto& f : failures) {
    if (f.failed) {
      Guarded("acknowledgement failure", [&] { f.failed(f.kind, f.reason); });
    } else {
      Log::Warning("Socket.IO: " + f.reason + "; callback dropped");
    }
  }
  failures.clear();
}

// Ids map to deque positions by subtraction: with firstAckId_ 10 and three entries, id 11 is index
// 1, while 9 and 13 give null. Testing id < firstAckId_ first keeps the unsigned subtraction from
// wrapping. A slot with an empty callback is already settled and also gives null. The pointer is
// good only while the lock is held and the entry stays in the deque.
SocketIoSocket::PendingAck* SocketIoSocket::PendingLocked(std::uint64_t id) {
  if (id < firstAckId_ || id - firstAckId_ >= pendingAcks_.size()) return nullptr;
  PendingAck& p = pendingAcks_[id - firstAckId_];
  return p.callback ? &p : nullptr;
}

bool SocketIoSocket::QueueLocked(std::optional<std::uint64_t> id, std::string packet) {
  if (id) {
    // The sent mark decides later how the entry fails: a lost connection fails only sent entries,
    // and expiry reports NoAnswer for them instead of NotSent.
    if (PendingAck* p = PendingLocked(*id)) p->sent = true;
  }
  return sender_.Queue(std::move(packet));
}

void SocketIoSocket::Emit(std::string_view event, const Json& args, AckCallback ack, AckFailure failed) {
  // Serialise before taking the lock: the I/O thread takes it for every acknowledgement.
  const std::string body = EncodeEventBody(event, args);
  bool kick = false;
  std::vector<Failure> failures;
  {
    std::lock_guard lock(mutex_);
    std::optional<std::uint64_t> id;
    if (ack) {
      // The next id is one past the last slot, settled slots included: firstAckId_ 10 with three
      // entries gives 13, and the push below puts it at index 3. firstAckId_ only grows, even
      // across reconnections, so a late answer cannot match a newer emit.
      id = firstAckId_ + pendingAcks_.size();
      // The deadline is taken under the lock, so deadlines rise in id order, which ExpireAcks
      // relies on to stop at the first live one.
      pendingAcks_.push_back({std::move(ack), std::move(failed), Clock::now() + ackExpiry_, std::string(event)});
      ++livePendingAcks_;
    }
    std::string packet = EncodeEventPacket(id, body);
    if (connected_ && !held_) {
      kick = QueueLocked(id, std::move(packet));  // under the lock, so order matches the buffer flush
    } else {
      // One goes out before one comes in, so a full buffer stays at 4096 entries.
      if (sendBuffer_.size() >= kMaxBufferedEmits) {
        Buffered oldest = std::move(sendBuffer_.front());
        sendBuffer_.pop_front();
        std::string what = "more than " + std::to_string(kMaxBufferedEmits) +
                           " emits queued while disconnected; the oldest was not sent";
        if (oldest.id) {
          if (PendingAck* p = PendingLocked(*oldest.id)) {
            failures.push_back({std::move(p->failed), AckFailureKind::NotSent, what + " (\"" + p->event + "\")"});
            // The slot is emptied, not erased, since erasing it would shift the index of every
            // later id. It is popped once it reaches the front during a later trim.
            p->callback = nullptr;
            --livePendingAcks_;
          }
        } else {
          Log::Warning("Socket.IO: " + what);
        }
      }
      sendBuffer_.push_back({id, std::move(packet)});
    }
  }
  if (kick) sender_.Kick();
  Report(failures);
}

// Looks at connected_ but not held_, which is how it passes a held buffer. It never buffers:
// without a connection the emit is given up.
void SocketIoSocket::EmitFirst(std::string_view event, const Json& args, AckCallback ack, AckFailure failed) {
  const std::string body = EncodeEventBody(event, args);
  bool kick = false;
  {
    std::lock_guard lock(mutex_);
    if (connected_) {
      std::optional<std::uint64_t> id;
      if (ack) {
        id = firstAckId_ + pendingAcks_.size();
        pendingAcks_.push_back({std::move(ack), std::move(failed), Clock::now() + ackExpiry_, std::string(event)});
        ++livePendingAcks_;
      }
      kick = QueueLocked(id, EncodeEventPacket(id, body));
      // Needed even after the move above, since a moved-from std::function has an unspecified
      // state, and without an ack nothing was moved at all. A non-null value below means the emit
      // was not sent.
      failed = nullptr;
    }
  }
  if (kick) sender_.Kick();
  if (failed) {
    std::vector<Failure> failures{{std::move(failed), AckFailureKind::NotSent,
                                   "\"" + std::string(event) + "\" not sent: not connected"}};
    Report(failures);
  }
}

void SocketIoSocket::SetHoldOnConnect(bool hold) {
  {
    std::lock_guard lock(mutex_);
    holdOnConnect_ = hold;
  }
  // Release locks mutex_ itself, so the scope above has to end first.
  if (!hold) Release();
}

void SocketIoSocket::Hold() {
  std::lock_guard lock(mutex_);
  if (connected_) held_ = true;
}

void SocketIoSocket::Release() {
  bool kick = false;
  {
    std::lock_guard lock(mutex_);
    // While disconnected the buffer must stay as it is for the next connection to flush.
    if (!connected_ || !held_) return;
    // Clearing the flag and flushing under one lock keeps the order: a concurrent Emit either
    // joins the buffer before the flush or is queued directly after it.
    held_ = false;
    // QueueLocked stands on the left of || on purpose. With kick first, the first true would
    // short-circuit and leave the later packets unqueued.
    for (auto& b : sendBuffer_) kick = QueueLocked(b.id, std::move(b.packet)) || kick;
    sendBuffer_.clear();
  }
  if (kick) sender_.Kick();
}

bool SocketIoSocket::Held() const {
  std::lock_guard lock(mutex_);
  return connected_ && held_;
}

void SocketIoSocket::On(std::string event, EventHandler handler) {
  std::lock_guard lock(mutex_);
  Append(eventHandlers_[std::move(event)], std::move(handler));
}

void SocketIoSocket::OnConnect(ConnectHandler handler) {
  std::lock_guard lock(mutex_);
  Append(connectHandlers_, std::move(handler));
}

void SocketIoSocket::OnDisconnect(DisconnectHandler handler) {
  std::lock_guard lock(mutex_);
  Append(disconnectHandlers_, std::move(handler));
}

bool SocketIoSocket::Connected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

std::size_t SocketIoSocket::PendingAcks() const {
  std::lock_guard lock(mutex_);
  return livePendingAcks_;
}

void SocketIoSocket::HandleConnected() {
  HandlerList<ConnectHandler> handlers;
  bool first = false;
  bool kick = false;
  {
    std::lock_guard lock(mutex_);
    if (connected_) return;
    connected_ = true;
    first = !everConnected_;
    everConnected_ = true;
    // Set before the connect handlers run, so they can use EmitFirst while the backlog is still
    // waiting and call Release afterwards. When not held, the backlog is queued here, ahead of
    // anything those handlers emit.
    held_ = holdOnConnect_;
    if (!held_) {
      for (auto& b : sendBuffer_) kick = QueueLocked(b.id, std::move(b.packet)) || kick;
      sendBuffer_.clear();
    }
    handlers = connectHandlers_;
  }
  if (kick) sender_.Kick();
  if (!handlers) return;
  for (const auto& handler : *handlers) Guarded("connect", [&] { handler(first); });
}

// Covers three cases: a live connection was lost, the very first attempt failed (reported once),
// or a retry failed again (silent).
void SocketIoSocket::HandleDisconnected(const std::string& reason) {
  HandlerList<DisconnectHandler> handlers;
  bool first = false;
  std::vector<Failure> failures;
  {
    std::lock_guard lock(mutex_);
    if (connected_) {
      connected_ = false;
      held_ = false;
      // What was handed to the dead connection and is still unwritten goes with it; every
      // acknowledgement it was waiting for fails now, not at its expiry. Emits still queued
      // here were never sent: they wait for the next connection.
      sender_.Discard();
      for (auto& p : pendingAcks_) {
        // Skips settled slots and emits still in sendBuffer_; the latter keep their callback and
        // original deadline.
        if (!p.callback || !p.sent) continue;
        failures.push_back({std::move(p.failed), AckFailureKind::ConnectionLost,
                            "connection lost before the answer to \"" + p.event + "\" (" + reason + ")"});
        p.callback = nullptr;
        --livePendingAcks_;
      }
      // Trims settled slots from the front only. If 5 and 7 were sent while 6 is still buffered, 5
      // and 7 fail, 5 is popped and firstAckId_ becomes 6; the empty slot 7 stays until 6 is
      // settled.
      while (!pendingAcks_.empty() && !pendingAcks_.front().callback) {
        pendingAcks_.pop_front();
        ++firstAckId_;
      }
    } else if (!everConnected_ && !reportedFirstFailure_) {
      reportedFirstFailure_ = true;
      first = true;
    } else {
      return;  // still down after a retry: nothing new to report
    }
    handlers = disconnectHandlers_;
  }
  Report(failures);
  if (!handlers) return;
  for (const auto& handler : *handlers) Guarded("disconnect", [&] { handler(first, reason); });
}

void SocketIoSocket::HandlePacket(const SioPacket& packet) {
  switch (packet.type) {
    case SioType::Event: HandleEvent(packet); break;
    case SioType::Ack: HandleAck(packet); break;
    case SioType::Error: {
      Json payload = ParsePayload(packet.payload, "an error packet");
      // A payload that is not JSON is passed on as a plain string, so "error" handlers still get
      // it as their one argument.
      if (payload.is_discarded()) payload = std::string(packet.payload);
      Log::Warning("Socket.IO error packet from the server: " + std::string(packet.payload));
      Dispatch("error", Json::array({std::move(payload)}));
      break;
    }
    case SioType::BinaryEvent:
    case SioType::BinaryAck:
      Log::Warning("Socket.IO: binary packets are not supported; packet ignored");
      break;
    default: break;  // connect and disconnect belong to the manager
  }
}

void SocketIoSocket::HandleEvent(const SioPacket& packet) {
  Json args = ParsePayload(packet.payload, "an event");
  if (args.is_discarded()) {
    Log::Warning("Socket.IO: event payload is not JSON; ignored: " + std::string(packet.payload.substr(0, 200)));
    return;
  }
  // The order of the tests matters: front() is only valid on a non-empty array.
  if (!args.is_array() || args.empty() || !args.front().is_string()) {
    Log::Warning("Socket.IO: event without a name (expected [\"name\", ...]); ignored: " +
                 std::string(packet.payload.substr(0, 200)));
    return;
  }
  std::string name = args.front().get<std::string>();
  // Leaves just the arguments: ["move",1,2] dispatches "move" with [1,2], and ["ping"] dispatches
  // "ping" with [].
  args.erase(args.begin());
  Dispatch(name, args);
}

void SocketIoSocket::Dispatch(const std::string& event, const Json& args) {
  HandlerList<EventHandler> handlers;
  {
    std::lock_guard lock(mutex_);
    auto it = eventHandlers_.find(event);
    if (it != eventHandlers_.end()) handlers = it->second;
  }
  if (!handlers) return;  // nobody listens: dropped, as the server may send events we don't use
  for (const auto& handler : *handlers) Guarded("event", [&] { handler(args); });
}

void SocketIoSocket::HandleAck(const SioPacket& packet) {
  if (!packet.id) {
    Log::Warning("Socket.IO: acknowledgement without an id; ignored");
    return;
  }
  // Parsed before locking, so a large answer does not hold up threads that are emitting.
  Json args = ParsePayload(packet.payload, "an acknowledgement");
  bool wellFormed = !args.is_discarded() && args.is_array();
  AckCallback callback;
  AckFailure failed;
  std::string event;
  {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = *packet.id;
    if (id >= firstAckId_ && id - firstAckId_ < pendingAcks_.size()) {
      PendingAck& pending = pendingAcks_[id - firstAckId_];
      callback = std::move(pending.callback);
      // The trim below reads an empty callback as settled, so it is cleared explicitly rather than
      // left in its moved-from state. A second answer with the same id then finds no callback and
      // is only logged.
      pending.callback = nullptr;
      failed = std::move(pending.failed);
      event = std::move(pending.event);
    }
    if (callback) --livePendingAcks_;
    // Answers may come out of order. With 3, 4 and 5 pending, an answer to 4 only empties its
    // slot; the answer to 3 then pops both and firstAckId_ becomes 5.
    while (!pendingAcks_.empty() && !pendingAcks_.front().callback) {
      pendingAcks_.pop_front();
      ++firstAckId_;
    }
  }
  if (!callback) {
    Log::Warning("Socket.IO: acknowledgement for unknown or expired id " + std::to_string(*packet.id) + "; ignored");
    return;
  }
  if (!wellFormed) {
    // An answer came but cannot be read: the emit may well have been applied.
    std::vector<Failure> failures{{std::move(failed), AckFailureKind::NoAnswer,
                                   "acknowledgement " + std::to_string(*packet.id) + " of \"" + event +
                                       "\" is not a JSON array: " + std::string(packet.payload.substr(0, 200))}};
    Report(failures);
    return;
  }
  Guarded("acknowledgement", [&] { callback(std::move(args)); });
}

// Works from the front until it meets a live entry whose deadline lies ahead. With deadlines at
// 100, 200 and 300 and now at 200, the first two expire and 300 is returned.
SocketIoSocket::Clock::time_point SocketIoSocket::ExpireAcks(Clock::time_point now) {
  std::vector<Failure> failures;
  Clock::time_point next = Clock::time_point::max();
  {
    std::lock_guard lock(mutex_);
    // Deadlines grow with the id (one expiry for all), so the expired ones are at the front.
    std::vector<std::uint64_t> unsent;
    while (!pendingAcks_.empty()) {
      PendingAck& front = pendingAcks_.front();
      if (front.callback) {
        if (front.deadline > now) {
          next = front.deadline;
          break;
        }
        const std::string within = " within " + std::to_string(ackExpiry_.count()) + " ms";
        if (front.sent) {
          failures.push_back({std::move(front.failed), AckFailureKind::NoAnswer,
                              "no acknowledgement for \"" + front.event + "\" (id " + std::to_string(firstAckId_) +
                                  ")" + within});
        } else {
          // Never sent: it leaves the queue, so it can never be applied.
          unsent.push_back(firstAckId_);
          failures.push_back({std::move(front.failed), AckFailureKind::NotSent,
                              "\"" + front.event + "\" (id " + std::to_string(firstAckId_) + ") not sent" + within});
        }
        --livePendingAcks_;
      }
      pendingAcks_.pop_front();
      ++firstAckId_;
    }
    // The packets must go under the same lock that expired their entries; otherwise a flush could
    // send an emit already reported as NotSent. Buffered emits without an id have no deadline and
    // stay.
    if (!unsent.empty()) {
      std::erase_if(sendBuffer_, [&](const Buffered& b) {
        return b.id && std::find(unsent.begin(), unsent.end(), *b.id) != unsent.end();
      });
    }
  }
  Report(failures);
  return next;
}

}  // namespace engine::net
