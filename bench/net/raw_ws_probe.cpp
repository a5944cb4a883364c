// The floor for net_roundtrip_bench: one thread, blocking POSIX sockets, hand-made WebSocket
// frames, no JSON, no hand-off. Whatever rate this reaches against the reference server is
// what the server and the loopback allow; the gap to our client is the client's own cost.
//
//   net_raw_ws_probe PORT IN_FLIGHT SECONDS [CONNECTIONS]
// With several connections (IN_FLIGHT requests on each) the thread waits in epoll_wait and
// reads each ready connection once per wake-up.
// Prints: "raw in_flight=N connections=K roundtrips_per_s=R cpu_us_per_roundtrip=C"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Connection {
  int fd = -1;
  std::string in;  // bytes received and not yet parsed
  std::uint64_t nextId = 0;
};

void SendAll(Connection& c, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(c.fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) {
      std::perror("send");
      std::exit(1);
    }
    done += static_cast<std::size_t>(n);
  }
}

void Receive(Connection& c) {
  char chunk[65536];
  ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
  if (n <= 0) {
    std::fprintf(stderr, "connection closed\n");
    std::exit(1);
  }
  c.in.append(chunk, static_cast<std::size_t>(n));
}

// A masked client text frame (the mask is fixed: the probe measures rates, not security).
std::string Frame(std::string_view text) {
  std::string out;
  out += static_cast<char>(0x81);
  if (text.size() < 126) {
    out += static_cast<char>(0x80 | text.size());
  } else {
    out += static_cast<char>(0x80 | 126);
    out += static_cast<char>(text.size() >> 8);
    out += static_cast<char>(text.size() & 0xff);
  }
  const unsigned char mask[4] = {1, 2, 3, 4};
  out.append(reinterpret_cast<const char*>(mask), 4);
  for (std::size_t i = 0; i < text.size(); ++i) out += static_cast<char>(text[i] ^ mask[i % 4]);
  return out;
}

// The next whole server frame's payload already received (servers do not mask), if any.
bool TakeMessage(Connection& c, std::string* payload) {
  std::string& in = c.in;
  if (in.size() < 2) return false;
  std::size_t len = static_cast<unsigned char>(in[1]) & 0x7f, header = 2;
  if (len == 126) {
    if (in.size() < 4) return false;
    len = (static_cast<unsigned char>(in[2]) << 8) | static_cast<unsigned char>(in[3]);
    header = 4;
  } else if (len == 127) {
    std::fprintf(stderr, "frame too large for the probe\n");
    std::exit(1);
  }
  if (in.size() < header + len) return false;
  *payload = in.substr(header, len);
  in.erase(0, header + len);
  return true;
}

std::string NextMessage(Connection& c) {
  std::string payload;
  while (!TakeMessage(c, &payload)) Receive(c);
  return payload;
}

Connection Connect(int port) {
  Connection c;
  c.fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    std::perror("connect");
    std::exit(1);
  }
  int one = 1;
  setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  SendAll(c, "GET /socket.io/?EIO=3&transport=websocket HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
             "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
  while (c.in.find("\r\n\r\n") == std::string::npos) Receive(c);
  c.in.erase(0, c.in.find("\r\n\r\n") + 4);
  while (NextMessage(c).rfind("40", 0) != 0) {
  }
  return c;
}

void Emit(Connection& c) {
  SendAll(c, Frame("42" + std::to_string(c.nextId++) + R"(["GET","/games/dress-game/settings/"])"));
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s PORT IN_FLIGHT SECONDS [CONNECTIONS]\n", argv[0]);
    return 2;
  }
  const int port = std::atoi(argv[1]), inFlight = std::atoi(argv[2]);
  const double seconds = std::atof(argv[3]);
  const int count = argc == 5 ? std::max(1, std::atoi(argv[4])) : 1;
  std::vector<Connection> connections;
  for (int i = 0; i < count; ++i) connections.push_back(Connect(port));
  const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
  for (std::size_t i = 0; i < connections.size(); ++i) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = i;
    ::epoll_ctl(epoll, EPOLL_CTL_ADD, connections[i].fd, &event);
  }

  std::uint64_t completed = 0;
  for (auto& c : connections) {
    for (int i = 0; i < inFlight; ++i) Emit(c);
  }
  auto answer = [&](Connection& c) {
    std::string message;
    while (TakeMessage(c, &message)) {
      if (message.rfind("43", 0) != 0) continue;  // pings and the like
      ++completed;
      Emit(c);
    }
  };
  for (auto& c : connections) answer(c);  // anything that came with the handshake
  auto measure = [&](double length) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(length);
    while (std::chrono::steady_clock::now() < end) {
      if (connections.size() == 1) {  // the plain blocking loop: one read, then every message in it
        Receive(connections[0]);
        answer(connections[0]);
        continue;
      }
      epoll_event ready[128];
      int n = ::epoll_wait(epoll, ready, 128, 100);
      for (int i = 0; i < n; ++i) {
        Connection& c = connections[ready[i].data.u64];
        Receive(c);
        answer(c);
      }
    }
  };
  measure(std::min(1.0, seconds / 4));  // warm-up
  const std::uint64_t startCount = completed;
  const double startCpu = CpuSeconds();
  const auto startWall = std::chrono::steady_clock::now();
  measure(seconds);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
  const double cpu = CpuSeconds() - startCpu;
  const std::uint64_t done = completed - startCount;
  std::printf("raw in_flight=%d connections=%d roundtrips_per_s=%.0f cpu_us_per_roundtrip=%.2f\n", inFlight, count,
              done / wall, done ? cpu * 1e6 / static_cast<double>(done) : 0.0);
  return 0;
}
