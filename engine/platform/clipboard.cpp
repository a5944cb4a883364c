/*
 * Keeps the single clipboard slot, created on first use, through which Clipboard's static calls
 * reach the current implementation.
 */
#include "engine/platform/clipboard.h"

#include "engine/platform/service_slot.h"

namespace engine {
namespace {
ServiceSlot<IClipboard, MemoryClipboard>& Slot() {
  static ServiceSlot<IClipboard, MemoryClipboard> slot;
  return slot;
}
}  // namespace

IClipboard& Clipboard::Get() { return Slot().Get(); }
void Clipboard::Use(std::unique_ptr<IClipboard> impl) { Slot().Use(std::move(impl)); }

}  // namespace engine
