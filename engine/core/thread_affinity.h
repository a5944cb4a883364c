// Which processors a thread may run on. Used to keep a latency-bound helper thread (the network
// I/O thread, say) and the thread it hands work to on different cores: on a machine whose
// cores share no cache the scheduler otherwise tends to wake one on the other's core, so each
// hand-off waits for the other to be preempted. Linux only; elsewhere every call reports false
// and changes nothing.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The processors the calling thread may run on now, ascending (empty when unknown).
std::vector<int> AllowedCpus();
// Restricts the calling thread to `cpu`. False (and `why` says why) when `cpu` is not allowed.
bool PinThisThread(int cpu, std::string* why = nullptr);

}  // namespace engine
