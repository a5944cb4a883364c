// Test helper: the reference server (server/src/index.js under Node) as a child process on
// 127.0.0.1, with an in-memory database unless the arguments name a `--store`. Killed
// (SIGKILL) by Kill() or the destructor.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace engine::net::testing {

class ServerProcess {
 public:
  // server/src/index.js of this checkout (found through DRESSUP_SOURCE_DIR).
  static std::string ScriptPath();
  static bool Available();

  explicit ServerProcess(std::vector<std::string> extraArgs = {"--test-mode"});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts on `port` (0: a free one) and waits for "listening on PORT". False and Error() on failure.
  bool Start(int port = 0);
  void Kill();
  bool Restart() { Kill(); return Start(port_); }  // same port, so clients reconnect to it

  int Port() const { return port_; }
  bool Running() const { return pid_ > 0; }
  const std::string& Error() const { return error_; }
  std::string Output() const;  // what the server printed so far

 private:
  std::vector<std::string> extraArgs_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string logPath_;
  std::string error_;
};

}  // namespace engine::net::testing
