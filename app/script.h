// The headless runner's script language (docs/script.md): one command per line, run
// between frames. Commands live in a table so other layers can add theirs (input, screenshots).
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace dressup {

// A command that cannot run; the runner reports it with the file and line and exits with 2.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptContext {
  engine::Scene& scene;
  std::function<void(int frames)> runFrames;  // advances the frame loop
  bool quit = false;
};

class ScriptCommands {
 public:
  // `args` is the rest of the line after the command word, with its leading spaces removed;
  // a `verbatim` command gets it as written (only the one space after the word taken off).
  using Handler = std::function<void(ScriptContext&, const std::string& args)>;
  void Add(std::string name, std::string usage, Handler h, bool verbatim = false);
  bool Has(const std::string& name) const { return table_.count(name) > 0; }
  void Run(ScriptContext& ctx, const std::string& name, const std::string& args) const;
  // Runs a parsed line, giving the command the form of its arguments it asked for.
  void Run(ScriptContext& ctx, const struct ScriptLine& line) const;
  const std::string& Usage(const std::string& name) const { return table_.at(name).usage; }

  // frames, wait, call, set, dump, find, echo, quit.
  static ScriptCommands Standard();

 private:
  struct Entry {
    std::string usage;
    Handler handler;
    bool verbatim = false;
  };
  std::map<std::string, Entry> table_;
};

struct ScriptLine {
  int number;
  std::string command;
  std::string args;  // after the command word, leading spaces removed
  std::string rest;  // after the command word and the one space or tab that ends it
};

// Splits a script into command lines (blank lines and lines starting with '#' skipped).
std::vector<ScriptLine> ParseScript(const std::string& text);

// Splits "PATH rest" where PATH may be double-quoted; returns {path, rest}.
std::pair<std::string, std::string> SplitFirstToken(const std::string& s);

}  // namespace dressup
