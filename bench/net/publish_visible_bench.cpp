// Publish to visible: one player's game publishes the look (POST /dressup/combine/send, as
// GirlServerManager::SendCurrent sends it), a second player's game asks for the publisher's
// profile (POST /store-api/client/profile/get, as the design profile screen opens it) until
// the new outfit is listed. Both through the game's HTTP client (libcurl multi, connections
// kept alive), one request in flight. The reference in the same run: one lone profile/get of
// the second player, timed between publishes, so the ratio says how many round trips
// publishing costs before another player can see the outfit.
//
//   net_publish_visible_bench BASE_URL PUBLISHER_KEY PUBLISHER WATCHER_KEY PUBLISHES
// Prints: "ours publish_to_visible p50_ms=X p99_ms=Y profile_get p50_ms=Z ratio=R polls_per_publish=P"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "avatar/girl_data.h"
#include "avatar/register_types.h"
#include "engine/core/register_types.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> xs, double p) {
  std::sort(xs.begin(), xs.end());
  return xs[std::min(xs.size() - 1, static_cast<std::size_t>(xs.size() * p / 100))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s BASE_URL PUBLISHER_KEY PUBLISHER WATCHER_KEY PUBLISHES\n", argv[0]);
    return 2;
  }
  const std::string base = argv[1], publisherKey = argv[2], publisher = argv[3], watcherKey = argv[4];
  const int publishes = std::max(1, std::atoi(argv[5]));
  engine::Log::SetCaptureStacks(false);
  // The outfit's text form is written by the save serializer, which works on registered types.
  engine::RegisterEngineTypes();
  Loom::Avatar::RegisterAvatarTypes();
  engine::net::HttpClient http;

  auto post = [&](const std::string& path, const std::string& body, const std::string& key) {
    engine::net::HttpRequest request;
    request.method = engine::net::HttpRequest::Method::Post;
    request.url = base + path;
    request.body = body;
    request.contentType = "application/json";
    request.headers.emplace_back("Cookie", "auth_key=" + key + "; ");
    auto handle = http.Send(request);
    while (!handle->Done()) {
      http.Wait(std::chrono::milliseconds(100));
      http.Poll();
    }
    return handle->Response();
  };
  const std::string profileBody = nlohmann::json{{"username", publisher}}.dump();
  // The id listed last on the publisher's profile, "" when the answer is not a profile.
  auto newest = [&]() -> std::string {
    const auto r = post("/store-api/client/profile/get", profileBody, watcherKey);
    if (r.error) return "";
    const auto j = nlohmann::json::parse(r.body, nullptr, false);
    if (!j.is_object() || !j.contains("games")) return "";
    const auto& combines = j["games"]["dress-game"]["combines"];
    const int n = combines.value("length", 0);
    return n > 0 ? combines.value(std::to_string(n - 1), "") : "";
  };

  const char* tops[] = {"TopTee", "TopBlouse"};
  std::vector<double> visible, lone;
  long polls = 0;
  for (int i = -3; i < publishes; ++i) {  // three rounds of warm-up
    auto outfit = Loom::Avatar::GirlData::Default();
    outfit->Set("Top", tops[(i + 3) % 2]);
    const std::string body = nlohmann::json{{"data", outfit->Serialize()}}.dump();

    const auto l0 = Clock::now();
    newest();
    const double loneMs = std::chrono::duration<double, std::milli>(Clock::now() - l0).count();

    const auto t0 = Clock::now();
    const auto sent = post("/dressup/combine/send", body, publisherKey);
    const auto answer = nlohmann::json::parse(sent.body, nullptr, false);
    if (sent.error || !answer.is_object() || !answer.contains("id")) {
      std::fprintf(stderr, "publish refused: %s %s\n", sent.error.value_or("").c_str(), sent.body.c_str());
      return 1;
    }
    const std::string id = answer["id"].get<std::string>();
    long tries = 0;
    while (newest() != id) {
      if (++tries > 1000) {
        std::fprintf(stderr, "outfit %s never became visible\n", id.c_str());
        return 1;
      }
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (i < 0) continue;
    visible.push_back(ms);
    lone.push_back(loneMs);
    polls += tries + 1;
  }
  const double p50 = Percentile(visible, 50), p99 = Percentile(visible, 99), ref = Percentile(lone, 50);
  std::printf(
      "ours publish_to_visible p50_ms=%.2f p99_ms=%.2f profile_get p50_ms=%.2f ratio=%.2f polls_per_publish=%.2f "
      "publishes=%d\n",
      p50, p99, ref, ref > 0 ? p50 / ref : 0, static_cast<double>(polls) / publishes, publishes);
  return 0;
}
