// Reading what a runner script printed: the "[dump] {...}" lines of an object (`dump PATH`),
// the label text in one and whether the object was shown. For tests that run the built game.
#pragma once

#include <regex>
#include <string>
#include <vector>

namespace engine::testing {

// The dump lines of `path`, in order.
inline std::vector<std::string> Dumps(const std::string& out, const std::string& path) {
  std::vector<std::string> lines;
  const std::string key = "\"path\":\"" + path + "\"";
  for (auto at = out.find(key); at != std::string::npos; at = out.find(key, at + 1))
    lines.push_back(out.substr(at, out.find('\n', at) - at));
  return lines;
}

// The label text in a dump line, as the dump writes it (escapes kept); "<no text>" without one.
inline std::string TextOf(const std::string& line) {
  std::smatch m;
  return std::regex_search(line, m, std::regex("\"text\":\"((?:[^\"\\\\]|\\\\.)*)\"")) ? m[1].str() : "<no text>";
}

inline bool Shown(const std::string& line) { return line.find("\"activeInHierarchy\":true") != std::string::npos; }

// The label text at each dump of `path`.
inline std::vector<std::string> Texts(const std::string& out, const std::string& path) {
  std::vector<std::string> texts;
  for (const std::string& line : Dumps(out, path)) texts.push_back(TextOf(line));
  return texts;
}

// Whether the object at `path` was shown at each of its dumps.
inline std::vector<bool> ShownAt(const std::string& out, const std::string& path) {
  std::vector<bool> shown;
  for (const std::string& line : Dumps(out, path)) shown.push_back(Shown(line));
  return shown;
}

// The end of a run's output, for a failure message.
inline std::string Tail(const std::string& out, std::size_t chars = 4000) {
  return out.substr(out.size() > chars ? out.size() - chars : 0);
}

}  // namespace engine::testing
