// dressup_pack: builds a resource package from picture folders.
//   dressup_pack OUT.pkg NAME DIR [DIR ...]
// Every PNG below each DIR goes in under its path relative to that DIR, without the extension
// ("Tops/Top1" for DIR/Tops/Top1.png), the name a SpriteStreamOptimizer's bundlePath gives.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "presentation/resource_package.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: dressup_pack OUT.pkg NAME DIR [DIR ...]\n";
    return 2;
  }
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (int i = 3; i < argc; ++i) {
    const fs::path dir = argv[i];
    if (!fs::is_directory(dir)) {
      std::cerr << "dressup_pack: " << dir << " is not a folder\n";
      return 2;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
      std::string name = fs::relative(entry.path(), dir).replace_extension().generic_string();
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!files.emplace(name, std::move(bytes)).second) {
        std::cerr << "dressup_pack: two pictures named " << name << "\n";
        return 2;
      }
    }
  }
  std::string error;
  if (!Loom::Presentation::ResourcePackage::Write(argv[1], argv[2], files, error)) {
    std::cerr << "dressup_pack: " << error << "\n";
    return 1;
  }
  std::cout << "dressup_pack: " << files.size() << " pictures in " << argv[1] << "\n";
  return 0;
}
