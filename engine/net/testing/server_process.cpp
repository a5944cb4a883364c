/*
 * Runs the Node server as a child process and learns its port from what it prints. Start sends the
 * child's output to a log file of its own and polls that file until the listening line appears,
 * the child exits or 20 seconds pass. Kill ends and reaps the child but keeps the port, which
 * Restart relies on.
 */
#include "engine/net/testing/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace engine::net::testing {

std::string ServerProcess::ScriptPath() { return std::string(DRESSUP_SOURCE_DIR) + "/server/src/index.js"; }

// Checks only that the script is readable; a missing node shows up as a failed Start.
bool ServerProcess::Available() { return access(ScriptPath().c_str(), R_OK) == 0; }

ServerProcess::ServerProcess(std::vector<std::string> extraArgs) : extraArgs_(std::move(extraArgs)) {
  static std::atomic<int> counter{0};
  const char* tmp = getenv("TMPDIR");
  logPath_ = std::string(tmp ? tmp : "/tmp") + "/dressup-server-" + std::to_string(getpid()) + "-" +
             std::to_string(counter++) + ".log";
}

ServerProcess::~ServerProcess() {
  Kill();
  unlink(logPath_.c_str());
}

bool ServerProcess::Start(int port) {
  Kill();
  std::vector<std::string> args = {"node", ScriptPath(), "--port", std::to_string(port)};
  // In memory unless told where the data lives (a PostgreSQL store shared by several nodes).
  if (std::find(extraArgs_.begin(), extraArgs_.end(), "--store") == extraArgs_.end()) {
    args.insert(args.end(), {"--data", ":memory:"});
  }
  args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
  // These pointers refer into args, which must not change before execvp. They are built before the
  // fork, so the child need not allocate memory.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Truncating matters on a restart: an old listening line would otherwise match at once.
  int log = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (log < 0) {
    error_ = "cannot create " + logPath_;
    return false;
  }
  pid_t pid = fork();
  if (pid == 0) {
    // Linux ties this to the thread that forked, so call Start from a thread that outlives the
    // server.
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execvp("node", argv.data());
    // Reached only if execvp fails; _exit skips the parent's exit handlers in the child.
    _exit(127);
  }
  close(log);
  if (pid < 0) {
    error_ = "fork failed";
    return false;
  }
  pid_ = pid;
  static const std::regex listening("listening on (\\d+)");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{20};
  while (std::chrono::steady_clock::now() < deadline) {
    std::smatch match;
    std::string output = Output();
    if (std::regex_search(output, match, listening)) {
      port_ = std::stoi(match[1]);
      return true;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has reaped the child, so its pid may be reused and Kill must not signal it.
      pid_ = -1;
      error_ = "the server exited before listening: " + output;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds{10});
  }
  error_ = "the server did not print \"listening on PORT\" within 20 s: " + Output();
  Kill();
  return false;
}

void ServerProcess::Kill() {
  // Also keeps -1 from reaching kill(), where it would address every process we may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string ServerProcess::Output() const {
  std::ifstream in(logPath_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace engine::net::testing
