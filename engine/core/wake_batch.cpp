#include "engine/core/wake_batch.h"

#include <algorithm>
#include <exception>

#include "engine/log/log.h"

namespace engine {
namespace {
thread_local int depth = 0;
// A burst touches one or two loops: a linear scan beats any set.
thread_local std::vector<std::shared_ptr<Waker>> deferred;
}  // namespace

WakeBatch::WakeBatch() { ++depth; }

WakeBatch::~WakeBatch() {
  if (--depth > 0) return;
  // A wake-up may hand over more work and defer again; with no batch open it goes out directly.
  SendNow();
}

void WakeBatch::SendNow() {
  if (deferred.empty()) return;
  std::vector<std::shared_ptr<Waker>> due;
  due.swap(deferred);
  for (auto& waker : due) {
    try {
      waker->WakeNow();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  // Hand the capacity back unless a wake-up deferred anew meanwhile: no allocation per burst.
  due.clear();
  if (deferred.empty()) deferred.swap(due);
}

bool WakeBatch::Open() { return depth > 0; }

bool WakeBatch::Defer(std::shared_ptr<Waker> waker) {
  if (!waker) return false;
  if (depth == 0) {
    waker->WakeNow();
    return true;
  }
  if (std::find(deferred.begin(), deferred.end(), waker) != deferred.end()) return false;
  deferred.push_back(std::move(waker));
  return true;
}

}  // namespace engine
