// Test helpers that wait for the network clients the way a test thread can: emit and wait for
// the acknowledgement, or poll an HTTP request like the frame loop until it is done.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/http_client.h"
#include "engine/net/socketio_socket.h"

namespace engine::net::testing {

// Emits and waits for the acknowledgement; nullopt when none came within `timeout`.
std::optional<Json> Call(SocketIoSocket& socket, const std::string& event, Json args = Json::array(),
                         std::chrono::milliseconds timeout = std::chrono::seconds{5});

// Polls `client` every millisecond until the request is done (a failed expectation after 20 s);
// returns its response.
HttpResponse Finish(HttpClient& client, const std::shared_ptr<const HttpRequestHandle>& handle);

}  // namespace engine::net::testing
