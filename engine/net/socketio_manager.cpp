// The only translation unit that includes Beast and Asio for the client (they are heavy to
// compile); everything here runs on the manager's I/O thread unless marked otherwise.
#include "engine/net/socketio_manager.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/core/thread_affinity.h"
#include "engine/core/wake_batch.h"
#include "engine/net/gathering_stream.h"
#include "engine/log/log.h"

namespace engine::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

struct ParsedUrl {
  bool tls = false;
  std::string host;
  std::string port;
  std::string target;
  std::string display;  // scheme://host:port, for log lines
};

std::optional<ParsedUrl> ParseUrl(const std::string& url, int revision, std::string* error) {
  ParsedUrl out;
  std::string_view rest = url;
  auto strip = [&](std::string_view scheme) {
    if (rest.substr(0, scheme.size()) != scheme) return false;
    rest.remove_prefix(scheme.size());
    return true;
  };
  if (strip("wss://") || strip("https://")) out.tls = true;
  else if (!strip("ws://") && !strip("http://")) {
    *error = "the address must start with ws:// or wss://";
    return std::nullopt;
  }
  std::size_t hostEnd;
  if (!rest.empty() && rest.front() == '[') {  // IPv6 literal
    hostEnd = rest.find(']');
    if (hostEnd == std::string_view::npos) {
      *error = "unterminated IPv6 address";
      return std::nullopt;
    }
    out.host = std::string(rest.substr(1, hostEnd - 1));
    ++hostEnd;
  } else {
    hostEnd = rest.find_first_of(":/?");
    if (hostEnd == std::string_view::npos) hostEnd = rest.size();
    out.host = std::string(rest.substr(0, hostEnd));
  }
  if (out.host.empty()) {
    *error = "no host";
    return std::nullopt;
  }
  rest.remove_prefix(hostEnd);
  out.port = out.tls ? "443" : "80";
  if (!rest.empty() && rest.front() == ':') {
    std::size_t portEnd = rest.find_first_of("/?");
    if (portEnd == std::string_view::npos) portEnd = rest.size();
    out.port = std::string(rest.substr(1, portEnd - 1));
    rest.remove_prefix(portEnd);
    if (out.port.empty() || out.port.find_first_not_of("0123456789") != std::string::npos) {
      *error = "bad port";
      return std::nullopt;
    }
  }
  out.target = std::string(rest);
  if (out.target.empty() || out.target == "/") out.target = "/socket.io/";
  if (out.target.front() == '?') out.target = "/socket.io/" + out.target;
  if (out.target.find("EIO=") == std::string::npos) {
    out.target += out.target.find('?') == std::string::npos ? '?' : '&';
    out.target += "EIO=" + std::to_string(revision) + "&transport=websocket";
  }
  out.display = std::string(out.tls ? "wss://" : "ws://") + out.host + ":" + out.port;
  return out;
}

// A bare socket on the io_context's own executor: beast::tcp_stream's timeouts would duplicate
// the attempt timer and its type-erased executor costs on every read and write.
using Socket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;
// Under the WebSocket (and under TLS): a batch of packets leaves in one write (gathering_stream.h).
using Gathered = GatheringStream<Socket>;
using PlainWs = websocket::stream<Gathered>;
using TlsWs = websocket::stream<asio::ssl::stream<Gathered>>;

// One connection attempt and, if it succeeds, its session. A new one per attempt, so late
// completions of an old attempt are recognised (they no longer match Impl::session) and dropped.
struct Session {
  Session(asio::io_context& ioc, asio::ssl::context* tls) : resolver(ioc) {
    if (tls) tlsWs.emplace(ioc.get_executor(), *tls);
    else plainWs.emplace(ioc.get_executor());
  }
  template <class Fn>
  void With(Fn&& fn) {
    if (plainWs) fn(*plainWs);
    else fn(*tlsWs);
  }
  Gathered& Out() { return plainWs ? plainWs->next_layer() : tlsWs->next_layer().next_layer(); }
  Socket& Tcp() { return Out().next_layer(); }
  void CloseTcp() {
    error_code ignored;
    Tcp().close(ignored);
  }

  std::optional<PlainWs> plainWs;
  std::optional<TlsWs> tlsWs;
  tcp::resolver resolver;
  beast::flat_buffer buffer;
  std::deque<std::string> writes;
  bool upgraded = false;   // WebSocket handshake done
  bool handshook = false;  // Engine.IO open packet seen
  bool connected = false;  // namespace joined ("40")
  bool awaitingPong = false;
};

std::string Describe(const error_code& ec) {
  std::string text = ec.message();
  if (ec.category() == asio::error::get_ssl_category()) {
    // OpenSSL's reason ("certificate verify failed") is clearer than the category text alone.
    char reason[256];
    ERR_error_string_n(static_cast<unsigned long>(ec.value()), reason, sizeof reason);
    text += std::string(" [") + reason + "]";
  }
  return text;
}

}  // namespace

// Something with output waiting, to be flushed on the I/O thread (a manager).
struct FlushTarget {
  virtual ~FlushTarget() = default;
  virtual void Flush() = 0;
};

// The I/O thread's wake-up channel. Other threads queue flush targets here and write its
// eventfd when the thread may be asleep. A wake-up deferred to the end of the caller's WakeBatch
// holds it, so it may outlive the thread (a write nobody reads then is harmless).
struct WakeChannel final : Waker {
  explicit WakeChannel(int eventFd) : fd(eventFd) {}
  ~WakeChannel() override {
    if (fd >= 0) ::close(fd);
  }

  // Any thread but the I/O thread. With `defer` the eventfd write is left to WakeNow().
  // Either way the target is visible at once to a thread that is awake or spinning.
  void Queue(std::shared_ptr<FlushTarget> target, bool defer) {
    bool write = false;
    {
      std::lock_guard lock(mutex);
      woken.push_back(std::move(target));
      pending.store(true, std::memory_order_seq_cst);
      if (!defer && !signalled) write = signalled = true;
    }
    if (write) Signal();
  }
  void WakeNow() override {
    // The batch that held back its wake-up has ended (see `held`).
    for (int h = held.load(std::memory_order_relaxed); h > 0 && !held.compare_exchange_weak(h, h - 1);) {}
    bool write = false;
    {
      std::lock_guard lock(mutex);
      if (!woken.empty() && !signalled) write = signalled = true;
    }
    if (write) Signal();
  }
  // I/O thread: everything queued so far.
  void Take(std::vector<std::shared_ptr<FlushTarget>>& out) {
    std::lock_guard lock(mutex);
    out.swap(woken);
    signalled = false;
    pending.store(false, std::memory_order_relaxed);
  }

  const int fd;
  // Set by the I/O thread while it watches `pending`: no eventfd write needed. Dekker with
  // Queue: it sets `pending`, then reads `spinning`; the spinner clears `spinning`, then reads
  // `pending`. One of them sees the other, so a skipped write loses no target.
  std::atomic<bool> spinning{false};
  std::atomic<bool> pending{false};  // `woken` is not empty
  // Batches on other threads (a main-thread drain) that queued targets here and have not ended:
  // a spinning I/O thread waits for them, within its spin, so a drain's emits leave together.
  std::atomic<int> held{0};

 private:
  void Signal() {
    if (spinning.load(std::memory_order_seq_cst)) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(fd, &one, sizeof one);
  }

  std::mutex mutex;  // guards the two below
  std::vector<std::shared_ptr<FlushTarget>> woken;
  bool signalled = false;  // a write (or the spinning thread) will take `woken`
};

struct SocketIoThread::Impl {
  explicit Impl(const SocketIoThreadSettings& settings)
      : stopTimeout(settings.stopTimeout), handoffSpin(settings.handoffSpin), work(asio::make_work_guard(ioc)),
        wakeup(ioc) {
    // The channel owns the eventfd; the I/O thread reads a duplicate, closed at shutdown.
    int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd >= 0) {
      channel = std::make_shared<WakeChannel>(fd);
      int readFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      if (readFd >= 0) {
        wakeup.assign(readFd);
        ArmWakeup();
      } else {
        channel.reset();
      }
    }
    thread = std::thread([this, cpu = settings.cpu] {
      std::string why;
      if (cpu >= 0 && !PinThisThread(cpu, &why)) {
        Log::Warning("Socket.IO: I/O thread not pinned to processor " + std::to_string(cpu) + ": " + why);
      }
      try {
        if (handoffSpin.count() > 0 && channel) RunSpinning();
        else ioc.run();
      } catch (const std::exception& e) {
        Log::Exception(e);
      }
      std::lock_guard lock(doneMutex);
      done = true;
      doneChanged.notify_all();
    });
  }
  ~Impl() {
    // The wake-up wait is pending forever; cancel it so run() can end with the last close.
    asio::post(ioc, [this] {
      error_code ignored;
      wakeup.close(ignored);
    });
    work.reset();  // run() returns once the last clean close completes...
    {
      std::unique_lock lock(doneMutex);
      doneChanged.wait_for(lock, stopTimeout, [this] { return done; });
    }
    ioc.stop();  // ...or is abandoned after stopTimeout
    thread.join();
  }

  // Any thread but the I/O thread: have `target` flushed there soon. Cheaper than asio::post
  // per packet: posting from outside takes the scheduler's lock and interrupts epoll_wait with
  // an epoll_ctl while holding it, so the woken I/O thread blocks on that lock at once (two
  // futex calls and a context switch more per hand-off). Here one eventfd write wakes the
  // thread for every target queued until it runs, so a burst of emits on many connections
  // costs one wake-up; inside a WakeBatch (the main thread draining its queue) the write waits
  // for the end of the batch.
  void Wake(std::shared_ptr<FlushTarget> target) {
    if (!channel) {  // no eventfd (out of descriptors): the plain post still works
      asio::post(ioc, [target = std::move(target)] { target->Flush(); });
      return;
    }
    const bool defer = WakeBatch::Open();
    if (defer && WakeBatch::Defer(channel)) channel->held.fetch_add(1, std::memory_order_release);
    channel->Queue(std::move(target), defer);
  }

  // I/O thread: a packet went to the handlers; an answer from another thread may follow.
  // The thread is marked as spinning from here on, not only once the spin starts: the thread
  // it wakes for the packet may answer before the wake-up call has even returned here, and
  // must not pay for an eventfd write (and we for reading it) while we are still awake.
  void ExpectAnswer() {
    if (spinWanted || handoffSpin.count() <= 0 || !channel) return;
    spinWanted = true;
    // After a run of misses (a frame loop that answers at its next frame, say) only every
    // kProbeEvery-th delivery spins, to notice when answers come quickly again.
    spinNext = missedSpins < kMissesBeforePause || ++skippedSpins % kProbeEvery == 0;
    if (spinNext) channel->spinning.store(true, std::memory_order_seq_cst);
  }

  // ioc.run(), but before sleeping after a delivery it watches for handed-over work a while.
  void RunSpinning() {
    for (;;) {
      bool spin = false;
      {
        // Wake-ups the handlers send to other threads (the main loop told of acknowledgements)
        // go out once per burst of received packets: when the connection's reader asks for more
        // input (Session's read hook), or at the latest here, before the spin waits for answers.
        WakeBatch wakes;
        if (!ioc.run_one()) break;
        if (spinWanted && spinNext) {
          spin = true;
          while (ioc.poll_one()) {}  // whatever else is ready first; the last call checks the sockets
        }
        spinWanted = false;
      }
      if (ioc.stopped()) break;
      if (spin) SpinForWake();
    }
  }

  // `spinning` is set (ExpectAnswer).
  void SpinForWake() {
    // Counted from here, after the handlers' wake-ups have gone out (the end of their batch):
    // waking a sleeping thread alone can take a third of the window.
    const auto until = std::chrono::steady_clock::now() + handoffSpin;
    // Work handed over inside a batch that is still open waits for the batch's end (its other
    // packets), or for the end of the spin.
    auto ready = [&] {
      return channel->pending.load(std::memory_order_acquire) && channel->held.load(std::memory_order_acquire) == 0;
    };
    while (!ready() && std::chrono::steady_clock::now() < until) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#elif defined(__aarch64__)
      asm volatile("yield");
#endif
    }
    bool answered = channel->pending.load(std::memory_order_acquire);
    // Still marked as spinning while it flushes: a WakeNow() at the end of the sender's batch then
    // skips its write, and whatever it would have woken us for is caught by the check below.
    if (answered) FlushWoken();
    channel->spinning.store(false, std::memory_order_seq_cst);
    if (channel->pending.load(std::memory_order_seq_cst)) {
      answered = true;
      FlushWoken();
    }
    if (answered) missedSpins = 0;
    else ++missedSpins;
  }

  void FlushWoken() {
    channel->Take(flushing);
    for (auto& target : flushing) target->Flush();
    flushing.clear();
  }

  void ArmWakeup() {
    // A read, not async_wait: Asio re-arms a wait with epoll_ctl on every call, while a read
    // resets the counter itself and re-arms with one speculative read.
    wakeup.async_read_some(asio::buffer(&wakeCount, sizeof wakeCount), [this](error_code ec, std::size_t) {
      if (ec) return;  // closed at shutdown
      // Re-armed before taking the list: a Queue() after the take writes again and finds the
      // read in place, and one before it has its target in the list taken here.
      ArmWakeup();
      FlushWoken();
    });
  }

  std::chrono::milliseconds stopTimeout;
  std::chrono::microseconds handoffSpin;
  asio::io_context ioc{1};
  asio::executor_work_guard<asio::io_context::executor_type> work;
  std::shared_ptr<WakeChannel> channel;    // null without an eventfd
  asio::posix::stream_descriptor wakeup;   // the I/O thread's end of the channel's eventfd
  std::uint64_t wakeCount = 0;             // where the I/O thread reads it back
  std::vector<std::shared_ptr<FlushTarget>> flushing;  // I/O thread only; keeps its capacity
  // I/O thread only. After this many spins in a row with no answer (a frame loop that answers at
  // its next frame, say) spinning pauses until an answer again comes within the window.
  static constexpr int kMissesBeforePause = 8;
  static constexpr unsigned kProbeEvery = 256;
  bool spinWanted = false;  // a packet was delivered in this turn (ExpectAnswer)
  bool spinNext = false;    // ...and the turn ends with a spin
  int missedSpins = 0;
  unsigned skippedSpins = 0;
  std::thread thread;
  std::mutex doneMutex;
  std::condition_variable doneChanged;
  bool done = false;
};

SocketIoThread::SocketIoThread(SocketIoThreadSettings settings) : impl_(std::make_unique<Impl>(settings)) {}

SocketIoThread::~SocketIoThread() {
  if (std::this_thread::get_id() == impl_->thread.get_id()) {
    // Joining ourselves would deadlock; leaking is the only safe way out of this misuse.
    Log::Error("Socket.IO I/O thread destroyed from its own callback; it is leaked");
    (void)impl_.release();
  }
}

struct SocketIoManager::Impl final : SocketIoSocket::Sender,
                                   FlushTarget,
                                   std::enable_shared_from_this<SocketIoManager::Impl> {
  Impl(SocketIoOptions opts, SocketIoThread::Impl& thread)
      : options(std::move(opts)),
        ioThreadImpl(thread),
        ioc(thread.ioc),
        socket(std::make_unique<SocketIoSocket>(*this, options.ackExpiry)),
        backoff(options.reconnectDelay),
        connectTimer(ioc), reconnectTimer(ioc), pingTimer(ioc), pongTimer(ioc), ackTimer(ioc) {}

  // --- any thread ---
  bool Queue(std::string packet) override {
    std::lock_guard lock(outMutex);
    if (closing) return false;
    outQueue.push_back(std::move(packet));
    if (flushPosted) return false;  // one flush is already on its way; it takes this one too
    flushPosted = true;
    return true;
  }
  void Discard() override {
    std::lock_guard lock(outMutex);
    outQueue.clear();
  }
  void Kick() override {
    // On the I/O thread (an emit from a callback) the packet goes out now: posting would only
    // queue a handler behind the rest of this turn. From any other thread the I/O thread's
    // wake-up channel takes it (one eventfd write per burst, see SocketIoThread::Impl::Wake).
    if (ioc.get_executor().running_in_this_thread()) return Flush();
    ioThreadImpl.Wake(shared_from_this());
  }

  void Open();
  void Close();

  // --- I/O thread ---
  void Flush() override;
  void StartAttempt();
  void OnTcpConnected(const std::shared_ptr<Session>& s);
  void UpgradeWebSocket(const std::shared_ptr<Session>& s);
  void Read(const std::shared_ptr<Session>& s);
  void HandleFrame(const std::shared_ptr<Session>& s, std::string_view text);
  void HandleMessage(const std::shared_ptr<Session>& s, std::string_view text);
  void Write(const std::shared_ptr<Session>& s, std::string packet);
  void WriteNext(const std::shared_ptr<Session>& s);
  void SchedulePing(const std::shared_ptr<Session>& s);
  void ArmServerPingWatchdog(const std::shared_ptr<Session>& s);
  void Fail(const std::shared_ptr<Session>& s, const std::string& reason);
  void ScheduleReconnect();
  void SweepAcks();
  void Stop();

  SocketIoOptions options;
  std::optional<ParsedUrl> url;  // the address of the current (or next) attempt
  std::vector<ParsedUrl> urls;   // options.url and options.fallbackUrls that parsed
  std::size_t urlIndex = 0;
  SocketIoThread::Impl& ioThreadImpl;  // outlives us: the manager keeps it until our handlers ran
  asio::ssl::context tls{asio::ssl::context::tls_client};
  asio::io_context& ioc;
  std::unique_ptr<SocketIoSocket> socket;
  Backoff backoff;
  std::shared_ptr<Session> session;
  EioHandshake handshake;
  bool stopping = false;
  asio::steady_timer connectTimer, reconnectTimer, pingTimer, pongTimer, ackTimer;

  std::mutex outMutex;  // guards the three below
  std::vector<std::string> outQueue;
  bool flushPosted = false;
  bool closing = false;
  std::vector<std::string> flushBatch;  // I/O thread only; swapped with outQueue to keep capacity

  std::atomic<bool> opened{false}, closed{false};
  std::thread::id ioThread;
  std::mutex stoppedMutex;
  std::condition_variable stoppedChanged;
  bool stopped = false;  // Stop() has run: no callback of ours runs any more
};

void SocketIoManager::Impl::Open() {
  if (options.protocolRevision != 3 && options.protocolRevision != 4) {
    Log::Warning("Socket.IO: Engine.IO revision " + std::to_string(options.protocolRevision) +
                 " is not supported (3 or 4); using 3");
    options.protocolRevision = 3;
  }
  std::vector<std::string> addresses{options.url};
  addresses.insert(addresses.end(), options.fallbackUrls.begin(), options.fallbackUrls.end());
  for (const auto& address : addresses) {
    std::string error;
    auto parsed = ParseUrl(address, options.protocolRevision, &error);
    if (parsed) urls.push_back(std::move(*parsed));
    else Log::Warning("Socket.IO: cannot use address \"" + address + "\": " + error + "; skipping it");
  }
  if (urls.empty()) {
    Log::Warning("Socket.IO: no usable address; not connecting");
    return;
  }
  url = urls.front();
  bool anyTls = false;
  for (const auto& u : urls) anyTls = anyTls || u.tls;
  if (anyTls) {
    if (options.verifyTls) {
      tls.set_verify_mode(asio::ssl::verify_peer);
      error_code ec;
      tls.set_default_verify_paths(ec);
      if (!options.tlsCaFile.empty()) {
        tls.load_verify_file(options.tlsCaFile, ec);
        if (ec) Log::Warning("Socket.IO: cannot read CA file " + options.tlsCaFile + ": " + Describe(ec));
      }
    } else {
      tls.set_verify_mode(asio::ssl::verify_none);
      std::string names;
      for (const auto& u : urls) {
        if (u.tls) names += (names.empty() ? "" : ", ") + u.display;
      }
      Log::Warning("Socket.IO: TLS certificate verification is OFF for " + names);
    }
  }
  asio::post(ioc, [this, self = shared_from_this()] {
    StartAttempt();
    SweepAcks();
  });
}

void SocketIoManager::Impl::Close() {
  if (!closed.exchange(true)) {
    {
      std::lock_guard lock(outMutex);
      closing = true;
    }
    if (opened) asio::post(ioc, [this, self = shared_from_this()] { Stop(); });
  }
  if (!opened || std::this_thread::get_id() == ioThread) return;
  std::unique_lock lock(stoppedMutex);
  // Stop() itself is quick; only a callback that blocks the I/O thread could hold it up.
  if (!stoppedChanged.wait_for(lock, std::max(options.closeTimeout, std::chrono::milliseconds{1000}),
                               [this] { return stopped; })) {
    Log::Warning("Socket.IO: a callback is holding up the I/O thread; closing without waiting for it");
  }
}

void SocketIoManager::Impl::Stop() {
  stopping = true;
  for (auto* timer : {&connectTimer, &reconnectTimer, &pingTimer, &pongTimer, &ackTimer}) timer->cancel();
  std::shared_ptr<Session> s = std::move(session);
  if (s) {
    s->resolver.cancel();
    if (s->upgraded) {
      s->With([&](auto& ws) {
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = options.closeTimeout;
        timeouts.idle_timeout = websocket::stream_base::none();
        ws.set_option(timeouts);
        ws.async_close(websocket::close_code::normal, [s](error_code) { s->CloseTcp(); });
      });
    } else {
      s->CloseTcp();
    }
  }
  std::lock_guard lock(stoppedMutex);
  stopped = true;
  stoppedChanged.notify_all();
}

void SocketIoManager::Impl::Flush() {
  {
    std::lock_guard lock(outMutex);
    flushBatch.swap(outQueue);
    flushPosted = false;
  }
  const std::shared_ptr<Session>& s = session;
  if (!s || !s->connected) {
    if (!flushBatch.empty() && !stopping) {
      Log::Warning("Socket.IO: " + std::to_string(flushBatch.size()) + " packet(s) lost with the connection");
    }
  } else {
    for (auto& packet : flushBatch) s->writes.push_back(std::move(packet));
    WriteNext(s);
  }
  flushBatch.clear();
}

void SocketIoManager::Impl::StartAttempt() {
  if (stopping) return;
  auto s = std::make_shared<Session>(ioc, url->tls ? &tls : nullptr);
  session = s;
  connectTimer.expires_after(options.connectTimeout);
  connectTimer.async_wait([this, s, self = shared_from_this()](error_code ec) {
    if (ec || s != session || s->connected) return;
    Fail(s, "no answer within " + std::to_string(options.connectTimeout.count()) + " ms");
  });
  error_code ec;
  auto address = asio::ip::make_address(url->host, ec);
  if (!ec) {
    auto port = static_cast<unsigned short>(std::stoul(url->port));
    s->Tcp().async_connect(tcp::endpoint(address, port), [this, s, self = shared_from_this()](error_code ec) {
      if (s != session) return;
      if (ec) return Fail(s, ec.message());
      OnTcpConnected(s);
    });
    return;
  }
  s->resolver.async_resolve(url->host, url->port, [this, s, self = shared_from_this()](error_code ec, tcp::resolver::results_type results) {
    if (s != session) return;
    if (ec) return Fail(s, "cannot resolve " + url->host + ": " + ec.message());
    asio::async_connect(s->Tcp(), results, [this, s, self = shared_from_this()](error_code ec, const tcp::endpoint&) {
      if (s != session) return;
      if (ec) return Fail(s, ec.message());
      OnTcpConnected(s);
    });
  });
}

void SocketIoManager::Impl::OnTcpConnected(const std::shared_ptr<Session>& s) {
  error_code ignored;
  s->Tcp().set_option(tcp::no_delay(true), ignored);  // one small frame per packet: no Nagle wait
  // The I/O thread's handlers run inside a WakeBatch (RunSpinning); once every packet received
  // so far has been handled, the threads they handed work to are woken before we wait for more.
  s->Out().BeforeAsyncRead(&WakeBatch::SendNow);
  if (!s->tlsWs) return UpgradeWebSocket(s);
  auto& stream = s->tlsWs->next_layer();
  error_code notAddress;
  asio::ip::make_address(url->host, notAddress);
  if (notAddress) SSL_set_tlsext_host_name(stream.native_handle(), url->host.c_str());
  if (options.verifyTls) stream.set_verify_callback(asio::ssl::host_name_verification(url->host));
  stream.async_handshake(asio::ssl::stream_base::client, [this, s, self = shared_from_this()](error_code ec) {
    if (s != session) return;
    if (ec) return Fail(s, "TLS handshake failed: " + Describe(ec));
    UpgradeWebSocket(s);
  });
}

void SocketIoManager::Impl::UpgradeWebSocket(const std::shared_ptr<Session>& s) {
  s->With([&](auto& ws) {
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = websocket::stream_base::none();  // the attempt's own timer covers it
    timeouts.idle_timeout = websocket::stream_base::none();       // Engine.IO pings instead
    timeouts.keep_alive_pings = false;
    ws.set_option(timeouts);
    ws.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& req) { req.set(beast::http::field::user_agent, "dressup-socketio"); }));
    ws.read_message_max(options.maxFrameBytes);
    ws.text(true);
    ws.async_handshake(url->host + ":" + url->port, url->target, [this, s, self = shared_from_this()](error_code ec) {
      if (s != session) return;
      if (ec) return Fail(s, "WebSocket upgrade failed: " + Describe(ec));
      s->upgraded = true;
      Read(s);
    });
  });
}

void SocketIoManager::Impl::Read(const std::shared_ptr<Session>& s) {
  s->With([&](auto& ws) {
    ws.async_read(s->buffer, [this, s, self = shared_from_this()](error_code ec, std::size_t) {
      if (s != session) return;
      if (ec == websocket::error::message_too_big) {
        Log::Warning("Socket.IO: refused a frame larger than " + std::to_string(options.maxFrameBytes) +
                     " bytes from " + url->display);
        return Fail(s, "frame too large");
      }
      if (ec) return Fail(s, ec == websocket::error::closed ? "closed by the server" : Describe(ec));
      bool text = true;
      s->With([&](auto& w) { text = w.got_text(); });
      auto data = s->buffer.cdata();
      std::string_view frame(static_cast<const char*>(data.data()), data.size());
      if (text) HandleFrame(s, frame);
      else Log::Warning("Socket.IO: binary frame ignored (" + std::to_string(frame.size()) + " bytes)");
      s->buffer.consume(s->buffer.size());
      if (s->buffer.capacity() > 256 * 1024) s->buffer.shrink_to_fit();  // after a rare big frame
      if (s == session) Read(s);
    });
  });
}

void SocketIoManager::Impl::HandleFrame(const std::shared_ptr<Session>& s, std::string_view text) {
  if (text.empty()) {
    Log::Warning("Socket.IO: empty frame ignored");
    return;
  }
  switch (static_cast<EioType>(text[0])) {
    case EioType::Open: {
      if (s->handshook) {
        Log::Warning("Socket.IO: second open packet ignored");
        return;
      }
      std::string error;
      auto parsed = ParseHandshake(text.substr(1), &error);
      if (!parsed) {
        Log::Warning("Socket.IO: bad open packet from " + url->display + " (" + error +
                     "): " + std::string(text.substr(0, 200)));
        return Fail(s, "bad open packet");
      }
      handshake = *parsed;
      s->handshook = true;
      if (options.protocolRevision >= 4) {
        Write(s, "40");  // revision 4 joins the namespace on request only
        ArmServerPingWatchdog(s);
      } else {
        SchedulePing(s);  // revision 3: the server joins us itself and sends "40"
      }
      return;
    }
    case EioType::Close: return Fail(s, "the server closed the session");
    case EioType::Ping:
      Write(s, "3" + std::string(text.substr(1)));
      if (options.protocolRevision >= 4) ArmServerPingWatchdog(s);
      return;
    case EioType::Pong:
      s->awaitingPong = false;
      pongTimer.cancel();
      return;
    case EioType::Message: return HandleMessage(s, text.substr(1));
    case EioType::Upgrade:
    case EioType::Noop: return;
  }
  Log::Warning("Socket.IO: not an Engine.IO packet; ignored: " + std::string(text.substr(0, 200)));
}

void SocketIoManager::Impl::HandleMessage(const std::shared_ptr<Session>& s, std::string_view text) {
  if (!s->handshook) {
    Log::Warning("Socket.IO: message before the open packet ignored");
    return;
  }
  std::string error;
  auto packet = ParseSioPacket(text, &error);
  if (!packet) {
    Log::Warning("Socket.IO: bad packet (" + error + "); ignored: " + std::string(text.substr(0, 200)));
    return;
  }
  if (packet->nsp != "/") {
    Log::Warning("Socket.IO: packet for namespace " + std::string(packet->nsp) + " ignored");
    return;
  }
  switch (packet->type) {
    case SioType::Connect:
      if (s->connected) return;
      s->connected = true;
      connectTimer.cancel();
      backoff.Reset();
      Log::Info("Socket.IO: connected to " + url->display + " (sid " + handshake.sid + ")");
      socket->HandleConnected();
      return;
    case SioType::Disconnect: return Fail(s, "the server disconnected the socket");
    default:
      if (!s->connected) {
        Log::Warning("Socket.IO: packet before the namespace connect ignored");
        return;
      }
      socket->HandlePacket(*packet);
      ioThreadImpl.ExpectAnswer();
  }
}

void SocketIoManager::Impl::Write(const std::shared_ptr<Session>& s, std::string packet) {
  s->writes.push_back(std::move(packet));
  WriteNext(s);
}

void SocketIoManager::Impl::WriteNext(const std::shared_ptr<Session>& s) {
  if (s != session) return;
  // The WebSocket's own synchronous write only frames and copies here: the gathering layer takes
  // every byte at once and sends the whole batch when the hold ends. Past kMaxUnsent bytes the
  // rest waits in `writes` until the layer has drained.
  constexpr std::size_t kMaxUnsent = 256 * 1024;
  Gathered& out = s->Out();
  error_code ec;
  {
    Gathered::Hold batch(out);
    while (!s->writes.empty() && out.Unsent() < kMaxUnsent) {
      s->With([&](auto& ws) { ws.write(asio::buffer(s->writes.front()), ec); });
      if (ec) break;
      s->writes.pop_front();
    }
  }
  if (ec) return Fail(s, "write failed: " + Describe(ec));
  if (!s->writes.empty()) {
    out.OnDrained([this, weak = std::weak_ptr<Session>(s), self = shared_from_this()] {
      if (auto s = weak.lock()) WriteNext(s);
    });
  }
}

void SocketIoManager::Impl::SchedulePing(const std::shared_ptr<Session>& s) {
  pingTimer.expires_after(handshake.pingInterval);
  pingTimer.async_wait([this, s, self = shared_from_this()](error_code ec) {
    if (ec || s != session) return;
    Write(s, "2");
    if (!s->awaitingPong) {
      s->awaitingPong = true;
      pongTimer.expires_after(handshake.pingTimeout);
      pongTimer.async_wait([this, s, self = shared_from_this()](error_code ec) {
        if (ec || s != session || !s->awaitingPong) return;
        Fail(s, "no pong within " + std::to_string(handshake.pingTimeout.count()) + " ms");
      });
    }
    SchedulePing(s);
  });
}

void SocketIoManager::Impl::ArmServerPingWatchdog(const std::shared_ptr<Session>& s) {
  pongTimer.expires_after(handshake.pingInterval + handshake.pingTimeout);
  pongTimer.async_wait([this, s, self = shared_from_this()](error_code ec) {
    if (ec || s != session) return;
    Fail(s, "the server stopped pinging");
  });
}

void SocketIoManager::Impl::Fail(const std::shared_ptr<Session>& s, const std::string& reason) {
  if (s != session) return;
  session.reset();
  for (auto* timer : {&connectTimer, &pingTimer, &pongTimer}) timer->cancel();
  s->resolver.cancel();
  s->CloseTcp();  // outstanding operations complete with operation_aborted and are ignored
  if (!s->writes.empty() && s->connected) {
    Log::Warning("Socket.IO: " + std::to_string(s->writes.size()) + " packet(s) lost with the connection");
  }
  Log::Warning(std::string("Socket.IO: ") + (s->connected ? "connection to " : "could not connect to ") +
               url->display + (s->connected ? " lost: " : ": ") + reason);
  socket->HandleDisconnected(reason);
  if (urls.size() > 1) {
    urlIndex = (urlIndex + 1) % urls.size();
    url = urls[urlIndex];
    Log::Info("Socket.IO: next attempt goes to " + url->display);
  }
  ScheduleReconnect();
}

void SocketIoManager::Impl::ScheduleReconnect() {
  if (stopping || !options.reconnect) return;
  auto delay = backoff.Next();
  reconnectTimer.expires_after(delay);
  reconnectTimer.async_wait([this, self = shared_from_this()](error_code ec) {
    if (!ec && !stopping) StartAttempt();
  });
}

void SocketIoManager::Impl::SweepAcks() {
  if (stopping) return;
  socket->ExpireAcks(SocketIoSocket::Clock::now());
  // One periodic timer for all acks instead of one per emit; expiry is late by at most a period.
  auto period = std::clamp(options.ackExpiry / 8, std::chrono::milliseconds{5}, std::chrono::milliseconds{500});
  ackTimer.expires_after(period);
  ackTimer.async_wait([this, self = shared_from_this()](error_code ec) {
    if (!ec) SweepAcks();
  });
}

namespace {
std::shared_ptr<SocketIoThread> OwnThread(const SocketIoOptions& options) {
  SocketIoThreadSettings settings = options.ioThread;
  settings.stopTimeout = options.closeTimeout;
  return std::make_shared<SocketIoThread>(settings);
}
}  // namespace

SocketIoManager::SocketIoManager(SocketIoOptions options)
    : thread_(options.thread ? std::move(options.thread) : OwnThread(options)) {
  options.thread.reset();  // the Impl must not keep the thread alive: it may die on that thread
  impl_ = std::make_shared<Impl>(std::move(options), *thread_->impl_);
  impl_->ioThread = thread_->impl_->thread.get_id();
}

SocketIoManager::~SocketIoManager() {
  impl_->Close();
  impl_.reset();    // pending handlers keep what they need
  thread_.reset();  // the last user of a thread stops and joins it (bounded)
}

void SocketIoManager::Open() {
  if (impl_->closed || impl_->opened.exchange(true)) return;
  impl_->Open();
}

void SocketIoManager::Close() { impl_->Close(); }
SocketIoSocket& SocketIoManager::Socket() { return *impl_->socket; }
const SocketIoOptions& SocketIoManager::Options() const { return impl_->options; }

}  // namespace engine::net
