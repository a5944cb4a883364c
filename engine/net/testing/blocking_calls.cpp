/*
 * Makes asynchronous network calls block a test thread: Call waits for an acknowledgement
 * callback, while Finish drives the HTTP client itself by polling.
 */
#include "engine/net/testing/blocking_calls.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "engine/net/testing/log_capture.h"

namespace engine::net::testing {

std::optional<Json> Call(SocketIoSocket& socket, const std::string& event, Json args,
                         std::chrono::milliseconds timeout) {
  // The callback shares ownership of the mutex and the result, so an acknowledgement arriving
  // after the timeout, when Call has returned, still writes to live memory.
  auto mutex = std::make_shared<std::mutex>();
  auto result = std::make_shared<std::optional<Json>>();
  socket.Emit(event, std::move(args), [mutex, result](Json ack) {
    std::lock_guard lock(*mutex);
    *result = std::move(ack);
  });
  WaitUntil([&] {
    std::lock_guard lock(*mutex);
    return result->has_value();
  }, timeout);
  std::lock_guard lock(*mutex);
  return *result;
}

HttpResponse Finish(HttpClient& client, const std::shared_ptr<const HttpRequestHandle>& handle) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{20};
  // The deadline ends the loop, so a stuck request fails the expectation instead of hanging the
  // test.
  while (!handle->Done() && std::chrono::steady_clock::now() < deadline) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds{1});
  }
  EXPECT_TRUE(handle->Done());
  return handle->Response();
}

}  // namespace engine::net::testing
