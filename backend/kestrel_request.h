// KestrelRequest: a finished HTTP request of the backend client, handed to every HTTP
// callback. Main thread only (it may make a texture). Copies share the response.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backend/kestrel_callbacks.h"
#include "engine/core/handle.h"
#include "engine/net/http_request.h"
#include "engine/reflect/type_builder.h"

namespace engine {
class Texture;
}

namespace Loom::Kestrel {

class KestrelRequest {
 public:
  KestrelRequest() = default;
  explicit KestrelRequest(std::shared_ptr<const engine::net::HttpResponse> response);

  // The platform's request (and response).
  std::shared_ptr<const engine::net::HttpResponse> www;

  // The body as text.
  std::string text() const;
  // Null on success; the transport's reason or the status line ("HTTP/1.1 404 Not Found").
  std::optional<std::string> error() const;
  std::string url() const;
  // The "CONTENT-TYPE" response header, null when absent.
  std::optional<std::string> content_type() const;
  // The body as a JSON object when the content type names "json", else JSON null. Throws
  // (nlohmann parse or type error) when such a body is not a JSON object.
  Json json() const;
  // The body decoded as PNG or JPEG, nullptr on error or when it does not decode. Made once
  // per response and kept by the asset store.
  engine::Texture* texture() const;

  static void Reflect(engine::TypeBuilder<KestrelRequest>& t);

 private:
  struct Decoded {
    bool tried = false;
    engine::Handle<engine::Texture> texture;
  };
  std::shared_ptr<Decoded> decoded_ = std::make_shared<Decoded>();
};

}  // namespace Loom::Kestrel
