#include "db/file_database_source.h"

#include <charconv>
#include <limits>

#include "db/database.h"
#include "db/database_serializer.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace Loom::DB {

using engine::Files;
using engine::Log;

namespace {

// A whole decimal 32-bit integer, optionally surrounded by white space; anything else
// (an empty file, digits cut short by a dying process, garbage) is no timestamp.
bool ParseTimestamp(std::string_view text, int& out) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  if (text.empty()) return false;
  std::int64_t v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

// Reads and rebuilds one saved file; the failure's message on error.
std::shared_ptr<Database> Read(const std::string& file, std::string& error) {
  auto text = Files::ReadAllText(file);
  if (!text) {
    error = "cannot read " + file;
    return nullptr;
  }
  try {
    auto db = DatabaseSerializer::Deserialize<Database>(*text);
    if (!db) error = "the saved text is null";
    return db;
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

}  // namespace

FileDatabaseSource* FileDatabaseSource::instance = nullptr;

FileDatabaseSource::FileDatabaseSource(const std::string& _path) {
  name = "FileDatabaseSource";
  Enabled = Saveble = Loadable = true;
  path = engine::DataFolder::Path().string() + _path;
  instance = this;
}

FileDatabaseSource::~FileDatabaseSource() {
  if (instance == this) instance = nullptr;
}

std::shared_ptr<Database> FileDatabaseSource::Load() {
  Status = STATE::LOADING;
  const bool hasMain = Files::Exists(path);
  const bool hasBackup = Files::Exists(BackupPath());
  if (!hasMain && !hasBackup) {
    Log::Info("Database FileDatabaseSource notfound : " + path);
    Status = STATE::FAILED2LOAD;
    Loadable = false;
    return nullptr;
  }
  std::string error;
  if (hasMain) {
    if (auto db = Read(path, error)) {
      Log::Info("Database FileDatabaseSource Loaded : " + path);
      Status = STATE::LOADED;
      return db;
    }
  }
  if (hasBackup) {
    std::string backupError;
    if (auto db = Read(BackupPath(), backupError)) {
      Log::Warning("Database FileDatabaseSource " + std::string(hasMain ? "unreadable" : "missing") + " : " + path +
                   (hasMain ? " (" + error + ")" : std::string()) + ", loaded the backup " + BackupPath());
      Status = STATE::LOADED;
      return db;
    }
    if (!hasMain) error = backupError;
  }
  Log::Error("Database : Data Broken (LOAD FAILED) " + error);
  Status = STATE::FAILED2LOAD;
  return nullptr;
}

void FileDatabaseSource::Save(const Database& db, int timestamp) {
  Status = STATE::SAVING;
  auto fail = [&](const std::string& why) {
    Log::Error("Database FileDatabaseSource Save failed : " + path + " (" + why + ")");
    Status = STATE::FAILED2SAVE;
  };
  std::string text;
  try {
    text = DatabaseSerializer::Serialize(db);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  // Until the staging file is complete on disk, the previous save is untouched.
  if (!Files::WriteFileAtomically(StagingPath(), text)) return fail("cannot write " + StagingPath());
  if (Files::Exists(path) && !Files::Move(path, BackupPath())) return fail("cannot move the previous save aside");
  if (!Files::Move(StagingPath(), path)) return fail("cannot rename " + StagingPath());
  // Written atomically too (this also flushes the folder, so both renames above are durable).
  if (!Files::WriteFileAtomically(DatePath(), std::to_string(timestamp))) return fail("cannot write " + DatePath());
  Log::Info("Database FileDatabaseSource Saved : " + path);
  Status = STATE::SAVED;
  Loadable = true;
}

int FileDatabaseSource::time() {
  // The backup counts as a save: it is what Load falls back to when the main file is gone.
  if (!Files::Exists(path) && !Files::Exists(BackupPath())) return 0;
  if (!Files::Exists(DatePath())) return 0;
  auto text = Files::ReadAllText(DatePath());
  int value = 0;
  if (!text || !ParseTimestamp(*text, value)) {
    Log::Warning("Database FileDatabaseSource : " + DatePath() + " holds no timestamp");
    return 0;
  }
  return value;
}

}  // namespace Loom::DB
