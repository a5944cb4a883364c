// Runs the built game in a child process, as a designer or a test does: the command line
// and, when given, a script written to a file first. Standard error is merged into the
// output; the exit code is the game's (−1 when it did not exit normally).
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine::testing {

struct GameRun {
  int code = -1;
  std::string out;
};

inline GameRun RunGameProcess(const std::string& command) {
  GameRun r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (std::size_t got = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), got);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// `binary` --headless `args` --script `scriptFile` (written from `script`).
inline GameRun RunGameScript(const std::string& binary, const std::string& args, const std::string& script,
                             const std::filesystem::path& scriptFile) {
  std::filesystem::create_directories(scriptFile.parent_path());
  std::ofstream(scriptFile) << script;
  return RunGameProcess(binary + " --headless " + args + " --script " + scriptFile.string());
}

}  // namespace engine::testing
