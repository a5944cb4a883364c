/*
 * Reads and narrows the calling thread's processor mask through the pthread affinity calls on
 * Linux; other platforms get an empty list and a refusal. Pinning reads the current mask, checks
 * the wanted processor against it, then applies a mask holding that processor alone.
 */
#include "engine/core/thread_affinity.h"

#include <cerrno>
#include <cstring>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace engine {

#if defined(__linux__)
namespace {

bool Current(cpu_set_t* set, std::string* why) {
  CPU_ZERO(set);
  int rc = pthread_getaffinity_np(pthread_self(), sizeof *set, set);
  if (rc == 0) return true;
  // The pthread calls return the error number instead of setting errno, so rc goes to strerror.
  if (why) *why = std::string("cannot read the thread's processors: ") + std::strerror(rc);
  return false;
}

bool Apply(const cpu_set_t& set, std::string* why) {
  int rc = pthread_setaffinity_np(pthread_self(), sizeof set, &set);
  if (rc == 0) return true;
  if (why) *why = std::string("cannot set the thread's processors: ") + std::strerror(rc);
  return false;
}

bool Allowed(const cpu_set_t& set, int cpu) { return cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &set); }

}  // namespace

std::vector<int> AllowedCpus() {
  cpu_set_t set;
  std::vector<int> out;
  if (!Current(&set, nullptr)) return out;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) out.push_back(cpu);
  }
  return out;
}

bool PinThisThread(int cpu, std::string* why) {
  cpu_set_t set;
  if (!Current(&set, why)) return false;
  // Tested against the thread's present mask, not the machine's processors: once pinned to 3, a
  // request for 2 is refused.
  if (!Allowed(set, cpu)) {
    if (why) *why = "processor " + std::to_string(cpu) + " is not one this thread may use";
    return false;
  }
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return Apply(set, why);
}

#else

std::vector<int> AllowedCpus() { return {}; }
bool PinThisThread(int, std::string* why) {
  if (why) *why = "processor affinity is not supported on this platform";
  return false;
}
#endif

}  // namespace engine
