// Signed-in profile fetches over HTTP, one in flight, with the game's HTTP client (libcurl
// multi; the connection is kept alive between requests): requests per second and client CPU
// per request. bench/net/profile_get.sh runs it beside Node's own fetch against the same server.
//
//   net_http_profile_bench BASE_URL KEY USERNAME SECONDS
// Prints: "ours requests_per_s=N cpu_us_per_request=C"
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log/log.h"
#include "engine/net/http_client.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s BASE_URL KEY USERNAME SECONDS\n", argv[0]);
    return 2;
  }
  const std::string base = argv[1], key = argv[2], user = argv[3];
  const double seconds = std::atof(argv[4]);
  engine::Log::SetCaptureStacks(false);
  engine::net::HttpClient http;
  // As the game sends a store request: POST of a JSON object, the session cookie with its "; ".
  engine::net::HttpRequest request;
  request.method = engine::net::HttpRequest::Method::Post;
  request.url = base + "/store-api/client/profile/get";
  request.body = "{\"username\":\"" + user + "\"}";
  request.contentType = "application/json";
  request.headers.emplace_back("Cookie", "auth_key=" + key + "; ");

  long failures = 0;
  auto one = [&] {
    auto handle = http.Send(request);
    while (!handle->Done()) {
      http.Wait(std::chrono::milliseconds(100));
      http.Poll();
    }
    const auto& r = handle->Response();
    if (r.error || r.body.find("\"name\"") == std::string::npos) {
      if (++failures <= 3) std::fprintf(stderr, "request failed: %s %s\n", r.error.value_or("").c_str(), r.body.c_str());
    }
  };
  using Clock = std::chrono::steady_clock;
  const auto warm = Clock::now() + std::chrono::duration<double>(std::min(1.0, seconds / 4));
  while (Clock::now() < warm) one();
  const double cpu0 = CpuSeconds();
  const auto start = Clock::now();
  const auto stop = start + std::chrono::duration<double>(seconds);
  long count = 0;
  while (Clock::now() < stop) {
    one();
    ++count;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = CpuSeconds() - cpu0;
  if (failures) std::fprintf(stderr, "%ld requests failed\n", failures);
  std::printf("ours requests_per_s=%.0f cpu_us_per_request=%.2f\n", count / wall, cpu * 1e6 / (count ? count : 1));
  return failures ? 1 : 0;
}
