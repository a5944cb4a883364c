/*
 * Packs named byte blocks into one file and serves them back from memory. Write lays out the
 * header, the JSON index and the data; Open loads a whole file and hands it to Parse, which makes
 * every check before a package object reaches the caller. After that, Names and Read work only
 * from the parsed entries and the bytes kept in the object. Failures come back as false or nullptr
 * with a text in `error`.
 */
#include "presentation/resource_package.h"

#include <openssl/evp.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace Loom::Presentation {

namespace {
constexpr char kMagic[] = "DUPKG1\n";
// Leaves out the literal's closing NUL, so 7 bytes are written and compared.
constexpr std::size_t kMagicSize = sizeof(kMagic) - 1;
constexpr std::size_t kMaxIndex = 16u << 20;  // 16 MB of index is already absurd
}  // namespace

std::string ResourcePackage::Sha256Hex(const std::uint8_t* data, std::size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(data, size, digest, &len, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned i = 0; i < len; ++i) {
    // High half first, so the byte 0xAF gives "af". The digits are lowercase, and Parse compares
    // hashes as plain strings, so an uppercase hash in an index would not match.
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 15]);
  }
  return out;
}

std::unique_ptr<ResourcePackage> ResourcePackage::Parse(std::vector<std::uint8_t> bytes, std::string& error) {
  // The size test comes first: with at least 11 bytes, both the comparison and the four length
  // bytes read below stay inside the buffer.
  if (bytes.size() < kMagicSize + 4 || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) {
    error = "not a resource package (bad magic)";
    return nullptr;
  }
  const std::uint8_t* p = bytes.data() + kMagicSize;
  // Bytes 2C 01 00 00 give 44 + 256 = 300. The top byte is widened to unsigned before its shift,
  // because 128 or more shifted by 24 does not fit a signed int.
  const std::uint32_t indexSize = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  const std::size_t indexStart = kMagicSize + 4;
  if (indexSize > kMaxIndex || indexStart + indexSize > bytes.size()) {
    error = "truncated package (the index runs past the end)";
    return nullptr;
  }
  auto pkg = std::make_unique<ResourcePackage>();
  pkg->dataStart_ = indexStart + indexSize;
  // Cannot wrap below zero, since the index was just shown to end inside the buffer.
  const std::uint64_t dataSize = bytes.size() - pkg->dataStart_;
  // The JSON library throws on bad syntax, a missing key or a wrong type; the throws in this block
  // share the same handler, so each ends as a refusal.
  try {
    const auto index = nlohmann::json::parse(bytes.begin() + indexStart, bytes.begin() + pkg->dataStart_);
    pkg->name_ = index.at("name").get<std::string>();
    for (const auto& f : index.at("files")) {
      Entry e;
      const auto fileName = f.at("name").get<std::string>();
      e.offset = f.at("offset").get<std::uint64_t>();
      e.size = f.at("size").get<std::uint64_t>();
      e.sha256 = f.at("sha256").get<std::string>();
      if (fileName.empty()) throw std::runtime_error("a file without a name");
      // Compares by subtraction because offset + size could wrap around in 64 bits. With 100 data
      // bytes, offset 90 and size 20, 20 > 10 is refused; testing the offset first keeps the
      // subtraction from wrapping.
      if (e.offset > dataSize || e.size > dataSize - e.offset) {
        error = "truncated package: '" + fileName + "' lies past the end";
        return nullptr;
      }
      if (!pkg->entries_.emplace(fileName, e).second) throw std::runtime_error("'" + fileName + "' twice");
    }
  } catch (const std::exception& ex) {
    error = std::string("damaged package index: ") + ex.what();
    return nullptr;
  }
  // Runs after the bounds check of every entry, so each hash reads only bytes inside the buffer.
  for (const auto& [fileName, e] : pkg->entries_) {
    if (Sha256Hex(bytes.data() + pkg->dataStart_ + e.offset, e.size) != e.sha256) {
      error = "damaged package: '" + fileName + "' fails its hash";
      return nullptr;
    }
  }
  // Moved last, since the hashing above still reads `bytes`. Offsets are plain numbers, so they
  // stay valid after the move.
  pkg->bytes_ = std::move(bytes);
  return pkg;
}

std::unique_ptr<ResourcePackage> ResourcePackage::Open(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto pkg = Parse(std::move(bytes), error);
  if (!pkg) error = file.string() + ": " + error;
  return pkg;
}

bool ResourcePackage::Write(const std::filesystem::path& file, const std::string& name,
                            const std::map<std::string, std::vector<std::uint8_t>>& files, std::string& error) {
  nlohmann::json index{{"name", name}, {"files", nlohmann::json::array()}};
  std::uint64_t offset = 0;
  // The map walks in name order, and `offset` is the running total: sizes 3 and 5 get offsets 0
  // and 3. The data loop below must walk the same map in the same order, or the offsets would
  // point at the wrong bytes.
  for (const auto& [fileName, data] : files) {
    index["files"].push_back(
        {{"name", fileName}, {"offset", offset}, {"size", data.size()}, {"sha256", Sha256Hex(data.data(), data.size())}});
    offset += data.size();
  }
  const std::string text = index.dump();
  const std::filesystem::path tmp = file.string() + ".tmp";
  {
    // The enclosing block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write " + tmp.string();
      return false;
    }
    out.write(kMagic, kMagicSize);
    const std::uint32_t n = static_cast<std::uint32_t>(text.size());
    const char len[4] = {static_cast<char>(n & 255), static_cast<char>((n >> 8) & 255), static_cast<char>((n >> 16) & 255),
                         static_cast<char>(n >> 24)};
    out.write(len, 4);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    for (const auto& [fileName, data] : files)
      out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A stream keeps its failed state, so this one test also catches an error in any write above.
    if (!out.flush()) {
      error = "cannot write " + tmp.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    error = "cannot rename " + tmp.string() + ": " + ec.message();
    return false;
  }
  return true;
}

std::vector<std::string> ResourcePackage::Names() const {
  std::vector<std::string> out;
  for (const auto& [n, e] : entries_) out.push_back(n);
  return out;
}

// Returns a copy that stays valid after the package is gone. A stored file of zero bytes gives an
// empty vector, not nullopt.
std::optional<std::vector<std::uint8_t>> ResourcePackage::Read(const std::string& file) const {
  auto it = entries_.find(file);
  if (it == entries_.end()) return std::nullopt;
  const auto* start = bytes_.data() + dataStart_ + it->second.offset;
  return std::vector<std::uint8_t>(start, start + it->second.size);
}

}  // namespace Loom::Presentation
