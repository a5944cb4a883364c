/*
 * Gives access to a shared HTTP response as text, JSON or a texture. A default-constructed request
 * has no response: its accessors then return empty values, and error() says "no request". The
 * picture is decoded on the first texture() call, and the outcome lives in a block that copies
 * share, so a copy does not decode again.
 */
#include "backend/kestrel_request.h"

#include <stdexcept>

#include "engine/assets/assets.h"
#include "engine/render/texture.h"

namespace Loom::Kestrel {

KestrelRequest::KestrelRequest(std::shared_ptr<const engine::net::HttpResponse> response) : www(std::move(response)) {}

std::string KestrelRequest::text() const { return www ? std::string(www->Text()) : std::string(); }

std::optional<std::string> KestrelRequest::error() const {
  if (!www) return std::string("no request");
  return www->error;
}

std::string KestrelRequest::url() const { return www ? www->url : std::string(); }

std::optional<std::string> KestrelRequest::content_type() const {
  if (!www) return std::nullopt;
  return www->Header("CONTENT-TYPE");
}

Json KestrelRequest::json() const {
  auto type = content_type();
  // Past this check www is set, because content_type() is null without a response. The status is
  // not looked at, so the JSON body of an error answer can be read too.
  if (!type || type->find("json") == std::string::npos) return Json();
  Json parsed = Json::parse(www->body);
  if (!parsed.is_object()) throw std::runtime_error("the response of " + url() + " is not a JSON object");
  return parsed;
}

engine::Texture* KestrelRequest::texture() const {
  if (!www || www->error) return nullptr;
  if (!decoded_->tried) {
    // Set before decoding, so a body that does not decode is tried once and gives null from then
    // on.
    decoded_->tried = true;
    auto tex = std::make_unique<engine::Texture>(4, 4);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(www->body.data());
    if (tex->LoadImage({bytes, www->body.size()})) {
      tex->setName(www->url);
      decoded_->texture = static_cast<engine::Texture*>(engine::Assets::Adopt(std::move(tex)));
    }
  }
  return decoded_->texture.get();
}

void KestrelRequest::Reflect(engine::TypeBuilder<KestrelRequest>& t) {
  // The reflected properties are plain strings, so an absent error or content type shows as "".
  t.ReadOnly("text", &KestrelRequest::text)
      .ReadOnly("url", &KestrelRequest::url)
      .ReadOnly("error", [](const KestrelRequest& r) { return r.error().value_or(""); })
      .ReadOnly("content_type", [](const KestrelRequest& r) { return r.content_type().value_or(""); });
}

}  // namespace Loom::Kestrel
