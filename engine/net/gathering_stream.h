// A stream layer under the WebSocket (or under TLS) that gathers what is written into one
// buffer and sends it with one write. A batch of packets written back to back then costs one
// system call, one TCP segment and one wake-up of the peer instead of one of each per packet.
//
// Writes are taken whole and never block: write_some() copies the bytes and returns at once,
// async_write_some() does the same and posts its completion. The real writes to the next layer
// happen one at a time, in order. While a Hold is alive nothing is sent, so a batch goes out
// together when the last Hold ends; without one, bytes go out as soon as they come (what the
// WebSocket stream writes on its own: pongs, the close frame). The first error of a real write
// is kept and handed to every later write, so the owner learns of it on its next packet; the
// read side sees the dead connection too.
//
// Lifetime: the state the pending write needs is shared with its completion handler, so the
// stream may be destroyed while a write is in flight (the handler then does nothing more).
// Used by the I/O thread only, like the streams it wraps.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <boost/system/system_error.hpp>

namespace engine::net {

template <class Next>
class GatheringStream {
 public:
  using executor_type = typename Next::executor_type;
  using next_layer_type = Next;
  using lowest_layer_type = typename Next::lowest_layer_type;
  using error_code = boost::system::error_code;

  template <class... Args>
  explicit GatheringStream(Args&&... args) : next_(std::forward<Args>(args)...) {}
  ~GatheringStream() { state_->gone = true; }
  GatheringStream(const GatheringStream&) = delete;
  GatheringStream& operator=(const GatheringStream&) = delete;

  executor_type get_executor() noexcept { return next_.get_executor(); }
  Next& next_layer() noexcept { return next_; }
  lowest_layer_type& lowest_layer() noexcept { return next_.lowest_layer(); }
  const lowest_layer_type& lowest_layer() const noexcept { return next_.lowest_layer(); }

  // While one of these is alive, writes are gathered and not sent.
  class Hold {
   public:
    explicit Hold(GatheringStream& stream) : stream_(stream) { ++stream_.holds_; }
    ~Hold() {
      if (--stream_.holds_ == 0) stream_.Send();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    GatheringStream& stream_;
  };

  // Bytes taken and not yet handed to the next layer, plus those being written.
  std::size_t Unsent() const { return state_->pending.size() + state_->inflight.size(); }
  // Runs `fn` (once, on the stream's executor) when Unsent() has come down to zero again.
  void OnDrained(std::function<void()> fn) { state_->drained = std::move(fn); }

  // Called whenever the layer above asks the socket for more input, having used up what it had
  // buffered: the end of a burst of received packets.
  using ReadHook = void (*)();
  void BeforeAsyncRead(ReadHook hook) { beforeRead_ = hook; }

  // --- reads pass straight through ---
  template <class Buffers>
  std::size_t read_some(const Buffers& buffers) {
    return next_.read_some(buffers);
  }
  template <class Buffers>
  std::size_t read_some(const Buffers& buffers, error_code& ec) {
    return next_.read_some(buffers, ec);
  }
  template <class Buffers, class Token>
  auto async_read_some(const Buffers& buffers, Token&& token) {
    if (beforeRead_) beforeRead_();
    return next_.async_read_some(buffers, std::forward<Token>(token));
  }

  // --- writes are gathered ---
  template <class Buffers>
  std::size_t write_some(const Buffers& buffers, error_code& ec) {
    if (state_->failed) {
      ec = state_->failed;
      return 0;
    }
    ec = {};
    const std::size_t size = boost::asio::buffer_size(buffers);
    std::string& pending = state_->pending;
    const std::size_t at = pending.size();
    pending.resize(at + size);
    boost::asio::buffer_copy(boost::asio::buffer(pending.data() + at, size), buffers);
    if (holds_ == 0) Send();
    return size;
  }
  template <class Buffers>
  std::size_t write_some(const Buffers& buffers) {
    error_code ec;
    std::size_t n = write_some(buffers, ec);
    if (ec) throw boost::system::system_error(ec);
    return n;
  }
  template <class Buffers, class Token>
  auto async_write_some(const Buffers& buffers, Token&& token) {
    return boost::asio::async_initiate<Token, void(error_code, std::size_t)>(
        [this](auto handler, const Buffers& b) {
          error_code ec;
          std::size_t n = write_some(b, ec);
          boost::asio::post(get_executor(), boost::beast::bind_front_handler(std::move(handler), ec, n));
        },
        token, buffers);
  }

  // The WebSocket close: what was written before it (the close frame included) goes out first.
  template <class Handler>
  friend void async_teardown(boost::beast::role_type role, GatheringStream& stream, Handler&& handler) {
    // Completion handlers may be move-only; the waiting slot is a copyable std::function.
    auto h = std::make_shared<std::decay_t<Handler>>(std::forward<Handler>(handler));
    stream.WhenSent([&stream, role, h](error_code ec) {
      if (ec) {
        boost::asio::post(stream.get_executor(), boost::beast::bind_front_handler(std::move(*h), ec));
        return;
      }
      using boost::beast::websocket::async_teardown;
      async_teardown(role, stream.next_, std::move(*h));
    });
  }

 private:
  struct State {
    std::string pending;   // taken, not yet handed to the next layer
    std::string inflight;  // being written; swapped with `pending` to keep both capacities
    bool writing = false;
    bool gone = false;  // the stream was destroyed
    error_code failed;
    std::function<void()> drained;
    std::function<void(error_code)> whenSent;
  };

  void Send() {
    State& s = *state_;
    if (s.writing || s.pending.empty() || s.failed) return;
    s.inflight.clear();
    s.inflight.swap(s.pending);
    s.writing = true;
    boost::asio::async_write(next_, boost::asio::buffer(s.inflight),
                             [this, state = state_](error_code ec, std::size_t) {
                               state->writing = false;
                               state->inflight.clear();
                               if (ec && !state->failed) state->failed = ec;
                               if (state->gone) return;
                               if (!state->failed && !state->pending.empty()) return Send();
                               Finished(*state);
                             });
  }

  void Finished(State& s) {
    if (auto done = std::move(s.whenSent)) {
      s.whenSent = nullptr;
      done(s.failed);
    }
    if (s.failed) return;
    if (auto drained = std::move(s.drained)) {
      s.drained = nullptr;
      drained();
    }
  }

  // `fn` runs once everything taken so far is written (or the first write failed). It runs
  // from the write's completion, or posted; never when the stream is gone by then.
  void WhenSent(std::function<void(error_code)> fn) {
    State& s = *state_;
    if (s.failed || (!s.writing && s.pending.empty())) {
      boost::asio::post(get_executor(), [fn = std::move(fn), ec = s.failed, state = state_] {
        if (!state->gone) fn(ec);
      });
      return;
    }
    s.whenSent = std::move(fn);
    Send();
  }

  Next next_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  int holds_ = 0;
  ReadHook beforeRead_ = nullptr;
};

}  // namespace engine::net
