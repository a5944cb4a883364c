// dressup: the game. See README.md for the two ways to start it and docs/script.md for
// the headless runner.
#include <iostream>
#include <vector>

#include "app/options.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = dressup::ParseOptions(args, error);
  if (!options) {
    std::cout << "[error] " << error << "\n" << dressup::Usage() << std::endl;
    return 2;
  }
  return dressup::Run(*options);
}
