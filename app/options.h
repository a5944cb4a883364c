// Command line of the dressup executable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dressup {

struct Options {
  bool headless = false;
  std::string scene = "dressup";  // the game's dress-up screen
  std::string script;  // file
  std::optional<int> frames;
  std::string data;  // persistent data folder
  int width = 1280, height = 720;
  bool console = false;  // developer tools: the bullet console
  std::string clock;     // a fixed local date and time for the run (YYYY-MM-DD[THH:MM[:SS]]); empty: the system's
  bool adsFill = true;   // --ads no-fill: every test ad fails to load
  std::string packages;  // folder of the art packages; empty: the build's
  std::string backend;   // http(s)://host:port of the backend; empty: the scene's (the local server)
  std::string renderOutfit;  // --render-outfit: a code or an outfit file, drawn to `out` and quit
  std::string out;           // --out FILE of --render-outfit
  std::string outfitLink;  // "dressup://outfit/CODE" given as an argument: worn once the screen is up
};

// Parses argv; on a bad command line returns nullopt and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* Usage();

}  // namespace dressup
