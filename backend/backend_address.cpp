/*
 * Keeps one process-wide HTTP base address and derives the WebSocket address from such a base.
 * Override and RealtimeURL both strip trailing slashes; IsValid is a separate check that neither
 * of them runs, so callers run it first.
 */
#include "backend/backend_address.h"

namespace Loom::Kestrel {

namespace {
std::string& Slot() {
  static std::string address;
  return address;
}

std::string WithoutTrailingSlash(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}
}  // namespace

void BackendAddress::Override(const std::string& httpBase) { Slot() = WithoutTrailingSlash(httpBase); }

const std::string& BackendAddress::Overridden() { return Slot(); }

bool BackendAddress::IsValid(const std::string& httpBase) {
  for (const char* scheme : {"http://", "https://"}) {
    const std::string s = scheme;
    if (httpBase.rfind(s, 0) != 0) continue;
    const std::string rest = httpBase.substr(s.size());
    if (rest.empty() || rest[0] == '/' || rest[0] == ':') return false;
    for (char c : rest)
      if (c <= ' ' || c == '?' || c == '#' || c == '@') return false;
    return true;
  }
  return false;
}

std::string BackendAddress::RealtimeURL(const std::string& httpBase) {
  std::string base = WithoutTrailingSlash(httpBase);
  if (base.rfind("https://", 0) == 0) base = "wss://" + base.substr(8);
  else if (base.rfind("http://", 0) == 0) base = "ws://" + base.substr(7);
  return base + "/socket.io/?EIO=3&transport=websocket";
}

}  // namespace Loom::Kestrel
