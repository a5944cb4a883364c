// The callback types of the backend client. Realtime callbacks (acknowledgements, server
// events, connection changes, listener reports) run on the Socket.IO I/O thread; HTTP
// callbacks run on the main thread, in the frame loop. A null error means success; any text,
// even an empty one, means failure.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Loom::Kestrel {

using Json = nlohmann::ordered_json;
using Error = std::optional<std::string>;

class KestrelRequest;

using ConnectListener = std::function<void()>;
using DisconnectListener = std::function<void()>;
// `result` is JSON null when the acknowledgement carried none (and always on error).
using GetCallback = std::function<void(const Error& error, const Json& result)>;
using InsertCallback = GetCallback;
using DeleteCallback = GetCallback;
using UpdateCallback = GetCallback;
using LoginCallback = GetCallback;
using SETKEYCallback = GetCallback;
using GETKEYCallback = GetCallback;
using LogoutCallback = std::function<void(const Error& error, bool key_deleted)>;
// The whole server event {"event", "path", "args"}.
using EventCallback = std::function<void(const Json& data)>;
// `referance` is only valid during the call (it may be a listener's live mirror): copy what
// you keep. `key` is null where a report names no key.
using ListenerCallback =
    std::function<void(const Json& referance, const std::optional<std::string>& key, const Error& error)>;
using RequestCallback = std::function<void(const KestrelRequest& req)>;

}  // namespace Loom::Kestrel
