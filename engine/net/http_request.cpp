/*
 * Appends form parts in call order and looks up response headers, returning a copy of the first
 * match.
 */
#include "engine/net/http_request.h"

#include <algorithm>
#include <cctype>

namespace engine::net {

void HttpForm::AddField(std::string name, std::string value) {
  parts_.push_back({std::move(name), std::move(value), {}, {}});
}

void HttpForm::AddFile(std::string name, std::string fileName, std::string bytes, std::string contentType) {
  // The bytes go into `data`, ahead of the file name, following Part's member order.
  parts_.push_back({std::move(name), std::move(bytes), std::move(fileName), std::move(contentType)});
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  auto same = [&](const std::string& other) {
    // The four-iterator form also compares lengths, so "Content" does not match "Content-Type".
    return std::equal(other.begin(), other.end(), name.begin(), name.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  };
  for (const auto& [key, value] : headers) {
    if (same(key)) return value;
  }
  return std::nullopt;
}

}  // namespace engine::net
