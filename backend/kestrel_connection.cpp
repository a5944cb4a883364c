#include "backend/kestrel_connection.h"

#include <chrono>

#include "backend/backend_address.h"
#include "engine/net/socketio_manager.h"

namespace Loom::Kestrel {

namespace {
std::chrono::milliseconds Millis(float seconds) {
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0f));
}
}  // namespace

KestrelConnection::KestrelConnection() = default;
KestrelConnection::~KestrelConnection() = default;

void KestrelConnection::Initialise() {
  if (manager_ || closed_) return;
  engine::net::SocketIoOptions options;
  // The run's backend setting wins over the address written in the scene.
  options.url = BackendAddress::Overridden().empty() ? url : BackendAddress::RealtimeURL(BackendAddress::Overridden());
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
  if (manager_) manager_->Open();
}

void KestrelConnection::Close() {
  closed_ = true;
  if (manager_) manager_->Close();
}

void KestrelConnection::Awake() { Initialise(); }

void KestrelConnection::Start() {
  if (autoConnect) Connect();
}

void KestrelConnection::OnDestroy() { Close(); }

void KestrelConnection::Reflect(engine::TypeBuilder<KestrelConnection>& t) {
  t.Field("url", &KestrelConnection::url)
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
