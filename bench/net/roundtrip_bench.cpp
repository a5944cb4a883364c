// Acknowledged GET round trips per second and client CPU per round trip, for our Socket.IO
// client, in three shapes: one in flight, ten in flight on one connection, 100 clients with
// one each (sharing one I/O thread). Each acknowledgement is handed to a stand-in main thread through MainThread::Post
// (as the game does) and the next emit is made from there, so the figures include that hop.
//
//   net_roundtrip_bench URL MODE SECONDS [FRAME_US] [--own-cores]
//   MODE: sequential | inflight10 | clients100
// FRAME_US 0 (default): the stand-in main thread wakes the moment work is posted (the
// latency-bound view). FRAME_US > 0: it drains once per frame of that length, as the game's
// frame loop does (the throughput view: hand-offs are batched per frame).
// --own-cores: the stand-in main thread runs on the last but one processor the process may use and
// the I/O thread on the last (SocketIoThreadSettings::cpu). Left to itself the scheduler tends to
// wake each of the two on the other's core, and every hand-off then waits for a preemption.
// Prints: "ours MODE roundtrips_per_s=N cpu_us_per_roundtrip=C main=wake|frame:N io=any-core|own-cores"
#include <linux/futex.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/main_thread.h"
#include "engine/core/thread_affinity.h"
#include "engine/core/wake_batch.h"
#include "engine/log/log.h"
#include "engine/net/socketio_manager.h"

namespace {

using namespace std::chrono_literals;
using engine::MainThread;
using engine::net::Json;
using engine::net::SocketIoManager;

// The stand-in frame loop sleeps until there is work instead of spinning, so CPU figures
// count the client's work, not a busy wait. It sleeps on a futex, as an idle game loop would
// on its platform's event wait: posting bumps a counter, and only a poster that finds the main
// thread asleep pays for the wake-up system call. (A condition variable costs a mutex round
// and a wake call on every post; std::atomic::wait spins with sched_yield before sleeping.)
// The hand-off itself stays a real cross-thread one: the work goes through MainThread::Post
// and runs on this thread.
bool frameLoop = false;  // then nobody waits for wakeups
std::atomic<std::uint32_t> posted{0};   // the futex word: bumped once per post
std::atomic<bool> sleeping{false};      // the main thread is in (or entering) futex_wait

void WakeMain();
struct MainWaker final : engine::Waker {
  void WakeNow() override { WakeMain(); }
};
void Wake() {
  if (frameLoop) return;
  static const auto waker = std::make_shared<MainWaker>();
  engine::WakeBatch::Defer(waker);
}
void WakeMain() {
  posted.fetch_add(1, std::memory_order_seq_cst);
  // Dekker with WaitForWork: it sets `sleeping`, then re-reads `posted`; we bump `posted`, then
  // read `sleeping`. With sequential consistency one of us sees the other, so no wake is lost.
  if (sleeping.load(std::memory_order_seq_cst)) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&posted), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
  }
}
void WaitForWork(std::uint32_t seen, std::chrono::steady_clock::time_point until) {
  sleeping.store(true, std::memory_order_seq_cst);
  while (posted.load(std::memory_order_seq_cst) == seen) {
    auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) break;
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&posted), FUTEX_WAIT_PRIVATE, seen, &timeout, nullptr, 0);
  }
  sleeping.store(false, std::memory_order_relaxed);
}
std::uint32_t Wakeups() { return posted.load(std::memory_order_seq_cst); }

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);  // every thread of the process: main and I/O threads
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Client {
  std::unique_ptr<SocketIoManager> manager;
  std::atomic<bool> connected{false};
};

}  // namespace

int main(int argc, char** argv) {
  bool ownCores = false;
  if (argc > 1 && std::string(argv[argc - 1]) == "--own-cores") {
    ownCores = true;
    --argc;
  }
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s URL sequential|inflight10|clients100 SECONDS [FRAME_US] [--own-cores]\n", argv[0]);
    return 2;
  }
  const std::string url = argv[1], mode = argv[2];
  const double seconds = std::atof(argv[3]);
  const long frameUs = argc == 5 ? std::atol(argv[4]) : 0;
  frameLoop = frameUs > 0;
  int clients = 1, inFlight = 1;
  if (mode == "inflight10") inFlight = 10;
  else if (mode == "clients100") clients = 100;
  else if (mode != "sequential") {
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
  }
  engine::Log::SetCaptureStacks(false);
  MainThread::Capture();
  // Warnings (an I/O thread that could not be pinned, say) would otherwise go nowhere.
  engine::Log::SubscribeThreaded([](const engine::LogMessage& message) {
    if (message.type != engine::LogType::Info) std::fprintf(stderr, "%s\n", message.text.c_str());
  });
  int ioCpu = -1, mainCpu = -1;
  if (ownCores) {
    auto cpus = engine::AllowedCpus();
    if (cpus.size() < 3) {
      std::fprintf(stderr, "--own-cores: fewer than three processors; running without\n");
    } else {
      mainCpu = cpus[cpus.size() - 2];
      ioCpu = cpus.back();
    }
  }
  engine::net::SocketIoThreadSettings ioSettings;
  ioSettings.cpu = ioCpu;

  // Many connections in one process share one I/O thread, as the JavaScript clients share
  // one event loop; a single connection gets a thread of its own, the game's setting.
  auto thread = clients > 1 ? std::make_shared<engine::net::SocketIoThread>(ioSettings) : nullptr;
  std::vector<std::unique_ptr<Client>> pool;
  for (int i = 0; i < clients; ++i) {
    auto client = std::make_unique<Client>();
    engine::net::SocketIoOptions options;
    options.url = url;
    options.thread = thread;
    options.ioThread = ioSettings;
    client->manager = std::make_unique<SocketIoManager>(options);
    client->manager->Socket().OnConnect([c = client.get()](bool) { c->connected = true; });
    client->manager->Open();
    pool.push_back(std::move(client));
  }
  // Only now: a thread inherits its creator's processors, and may only narrow them, so an I/O
  // thread started by an already pinned main thread could not move to a core of its own.
  if (mainCpu >= 0) {
    std::string why;
    if (!engine::PinThisThread(mainCpu, &why)) {
      std::fprintf(stderr, "--own-cores: %s; the main thread runs anywhere\n", why.c_str());
    }
  }
  auto deadline = std::chrono::steady_clock::now() + 20s;
  for (auto& client : pool) {
    while (!client->connected && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    if (!client->connected) {
      std::fprintf(stderr, "could not connect to %s\n", url.c_str());
      return 1;
    }
  }

  const Json args = Json::array({"/games/dress-game/settings/"});
  std::uint64_t completed = 0;
  bool stopping = false;
  // Emit -> ack on the I/O thread -> Post to the main thread -> count and emit again.
  std::function<void(SocketIoManager&)> emit = [&](SocketIoManager& manager) {
    manager.Socket().Emit("GET", args, [&, m = &manager](Json ack) {
      MainThread::Post([&, m, ok = ack.size() == 2] {
        if (!ok) {
          std::fprintf(stderr, "unexpected acknowledgement\n");
          std::exit(1);
        }
        ++completed;
        if (!stopping) emit(*m);
      });
      Wake();
    });
  };
  {
    engine::WakeBatch batch;  // the first requests leave together, as those of one frame would
    for (auto& client : pool) {
      for (int i = 0; i < inFlight; ++i) emit(*client->manager);
    }
  }

  auto run = [&](std::chrono::duration<double> length) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(length);
    auto frame = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
      if (frameLoop) {
        MainThread::Drain();
        frame += std::chrono::microseconds{frameUs};
        std::this_thread::sleep_until(frame);
        continue;
      }
      std::uint32_t seen = Wakeups();
      MainThread::Drain();
      WaitForWork(seen, end);
    }
  };
  run(std::chrono::duration<double>(std::min(1.0, seconds / 4)));  // warm-up: JIT-free, but caches and pools
  const std::uint64_t startCount = completed;
  const double startCpu = CpuSeconds();
  const auto startWall = std::chrono::steady_clock::now();
  run(std::chrono::duration<double>(seconds));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
  const double cpu = CpuSeconds() - startCpu;
  const std::uint64_t count = completed - startCount;
  stopping = true;

  std::printf("ours %s roundtrips_per_s=%.0f cpu_us_per_roundtrip=%.2f main=%s io=%s\n", mode.c_str(), count / wall,
              count ? cpu * 1e6 / static_cast<double>(count) : 0.0,
              frameLoop ? ("frame:" + std::to_string(frameUs) + "us").c_str() : "wake",
              ioCpu >= 0 ? "own-cores" : "any-core");
  std::fflush(stdout);
  pool.clear();  // bounded shutdown of every client
  return 0;
}
