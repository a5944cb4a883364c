/*
 * Passes work to one chosen thread: Post queues it under a lock for a later Drain, while Run calls
 * it at once if already on that thread.
 */
#include "engine/core/main_thread.h"

#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/wake_batch.h"
#include "engine/log/log.h"

namespace engine {
namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queue;
// Starts as the thread that initialises this variable, until Capture replaces it.
std::thread::id mainId = std::this_thread::get_id();
}  // namespace

void MainThread::Capture() { mainId = std::this_thread::get_id(); }
bool MainThread::IsMainThread() { return std::this_thread::get_id() == mainId; }

void MainThread::Post(std::function<void()> work) {
  std::lock_guard lock(queueMutex);
  queue.push_back(std::move(work));
}

void MainThread::Run(std::function<void()> work) {
  if (IsMainThread()) work();
  else Post(std::move(work));
}

void MainThread::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(queueMutex);
    if (queue.empty()) return;
    // Emptying the queue first lets work run without the lock, so it may Post again; that waits
    // for the next Drain.
    batch.swap(queue);
  }
  // Answers handed to other threads' loops (an emit per acknowledgement, say) wake each loop
  // once for the whole drain.
  WakeBatch wakes;
  for (auto& work : batch) {
    try {
      work();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

std::size_t MainThread::Pending() {
  std::lock_guard lock(queueMutex);
  return queue.size();
}

}  // namespace engine
