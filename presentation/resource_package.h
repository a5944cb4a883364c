// Resource packages: many files (the item art) in one file, with an index, so the game opens or
// downloads a set of pictures at once and loads each picture only when something shows it.
//
// Format (docs/package-format.md): the magic "DUPKG1\n", a little-endian 32-bit index length,
// the index as UTF-8 JSON {"name", "files": [{"name", "offset", "size", "sha256"}]}, then the
// files' bytes one after the other (offsets count from the end of the index). Opening checks
// the magic, the index, that every file lies inside the package, and every file's SHA-256, so a
// truncated or damaged package is refused whole and never half used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Loom::Presentation {

class ResourcePackage {
 public:
  struct Entry {
    std::uint64_t offset = 0, size = 0;
    std::string sha256;
  };

  // The package in `bytes`, or nullptr with the reason in `error`.
  static std::unique_ptr<ResourcePackage> Parse(std::vector<std::uint8_t> bytes, std::string& error);
  static std::unique_ptr<ResourcePackage> Open(const std::filesystem::path& file, std::string& error);

  // Writes a package of `files` (name → bytes) to `file` atomically (a temporary, then a rename).
  static bool Write(const std::filesystem::path& file, const std::string& name,
                    const std::map<std::string, std::vector<std::uint8_t>>& files, std::string& error);

  const std::string& name() const { return name_; }
  std::vector<std::string> Names() const;
  bool Contains(const std::string& file) const { return entries_.count(file) != 0; }
  // The file's bytes; nullopt when the package has no such file.
  std::optional<std::vector<std::uint8_t>> Read(const std::string& file) const;
  std::size_t byteSize() const { return bytes_.size(); }

  static std::string Sha256Hex(const std::uint8_t* data, std::size_t size);

 private:
  std::string name_;
  std::vector<std::uint8_t> bytes_;
  std::size_t dataStart_ = 0;
  std::map<std::string, Entry> entries_;
};

}  // namespace Loom::Presentation
