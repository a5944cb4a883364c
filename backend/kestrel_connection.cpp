/*
 * Turns the component's scene settings into one Socket.IO manager and drives it through the
 * component's life. Awake builds the manager, Start opens it when autoConnect is set, and
 * OnDestroy closes it. Connect builds it first if needed, so it may be called before Awake. The
 * closed_ flag outlives a Close and bars a manager from being made afterwards.
 */
#include "backend/kestrel_connection.h"

#include <chrono>

#include "backend/backend_address.h"
#include "engine/net/socketio_manager.h"

namespace Loom::Kestrel {

namespace {
// Cuts off fractions of a millisecond: 0.5 s gives 500 ms.
std::chrono::milliseconds Millis(float seconds) {
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0f));
}
}  // namespace

// Runs of separators yield no empty entries: in "a, b" the comma stores "a", and the space then
// finds current empty.
std::vector<std::string> KestrelConnection::SplitAddresses(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == '\t' || c == '\n') {
      if (!current.empty()) out.push_back(std::move(current));
      // A moved-from string has unspecified content, so it is cleared before the next address is
      // collected.
      current.clear();
    } else {
      current += c;
    }
  }
  // The last address has no separator behind it to store it.
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

KestrelConnection::KestrelConnection() = default;
KestrelConnection::~KestrelConnection() = default;

void KestrelConnection::Initialise() {
  // Keeps a single manager, since hooks placed on an earlier one would be lost with a replacement.
  if (manager_ || closed_) return;
  engine::net::SocketIoOptions options;
  // The run's backend setting wins over the address written in the scene.
  options.url = BackendAddress::Overridden().empty() ? url : BackendAddress::RealtimeURL(BackendAddress::Overridden());
  // The run's backend setting names one server; the scene's other nodes belong to the scene's.
  if (BackendAddress::Overridden().empty()) options.fallbackUrls = SplitAddresses(fallbackUrls);
  options.protocolRevision = 3;
  options.reconnect = reconnect;
  options.reconnectDelay.first = Millis(reconnectDelay);
  options.reconnectDelay.cap = Millis(reconnectDelayMax);
  options.reconnectDelay.jitter = reconnectJitter;
  options.ackExpiry = Millis(ackExpirationTime);
  manager_ = std::make_shared<engine::net::SocketIoManager>(std::move(options));
}

void KestrelConnection::Connect() {
  Initialise();
  // Still null if Close came before the first Initialise.
  if (manager_) manager_->Open();
}

void KestrelConnection::Close() {
  closed_ = true;
  // The pointer is kept, so IsInitialised stays true after closing.
  if (manager_) manager_->Close();
}

void KestrelConnection::Awake() { Initialise(); }

void KestrelConnection::Start() {
  if (autoConnect) Connect();
}

void KestrelConnection::OnDestroy() { Close(); }

void KestrelConnection::Reflect(engine::TypeBuilder<KestrelConnection>& t) {
  t.Field("url", &KestrelConnection::url)
      .Field("fallbackUrls", &KestrelConnection::fallbackUrls)
      .Field("autoConnect", &KestrelConnection::autoConnect)
      .Field("reconnect", &KestrelConnection::reconnect)
      .Field("reconnectDelay", &KestrelConnection::reconnectDelay)
      .Field("reconnectDelayMax", &KestrelConnection::reconnectDelayMax)
      .Field("reconnectJitter", &KestrelConnection::reconnectJitter)
      .Field("ackExpirationTime", &KestrelConnection::ackExpirationTime)
      .Method("Connect", &KestrelConnection::Connect)
      .Method("Close", &KestrelConnection::Close);
}

}  // namespace Loom::Kestrel
