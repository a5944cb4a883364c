#include "db/file_database_source.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <limits>
#include <optional>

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

// The timestamp in `file`, if it holds a valid one (a positive 32-bit decimal integer).
std::optional<int> ReadTimestamp(const std::string& file) {
  if (!Files::Exists(file)) return std::nullopt;
  auto text = Files::ReadAllText(file);
  int value = 0;
  if (!text || !ParseTimestamp(*text, value) || value <= 0) return std::nullopt;
  return value;
}

// Reads and rebuilds one saved file; the failure's message on error.
std::shared_ptr<Database> Read(const std::string& file, std::string& error) {
  auto text = Files::ReadAllText(file);
  if (!text) {
    error = "cannot read " + file;
    return nullptr;
  }
  try {
    auto db = Database::FromSavedForm(*text);
    if (!db) error = "the saved text is null";
    return db;
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

// A process id that is no longer running (so its temporary files are abandoned).
bool Dead(const std::string& pid) {
  if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) return false;
  const long id = std::stol(pid);
  if (id <= 0 || id == ::getpid()) return false;
  return ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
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

void FileDatabaseSource::RemoveLeftovers() {
  if (leftoversRemoved_) return;
  leftoversRemoved_ = true;
  // Files::WriteFileAtomically writes "." + name + ".tmp-<pid>-<n>" beside its target; a
  // process killed while writing leaves that behind. Only this source's own files, and only
  // those of processes that are gone, are removed.
  const std::filesystem::path main(path);
  const std::string base = "." + main.filename().string();
  std::error_code ec;
  std::filesystem::directory_iterator it(main.parent_path(), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (!file.starts_with(base)) continue;
    const std::size_t tmp = file.find(".tmp-", base.size());
    if (tmp == std::string::npos) continue;
    const std::string target = file.substr(base.size(), tmp - base.size());
    if (target != "" && target != "date" && target != ".new" && target != ".old" && target != ".olddate") continue;
    const std::string rest = file.substr(tmp + 5);
    if (!Dead(rest.substr(0, rest.find('-')))) continue;
    if (Files::Delete(it->path())) Log::Info("Database FileDatabaseSource removed the leftover " + it->path().string());
  }
}

std::shared_ptr<Database> FileDatabaseSource::Load() {
  Status = STATE::LOADING;
  RemoveLeftovers();
  struct Copy {
    std::string file;
    std::string broken;
  };
  // Newest first: the staging file exists only while a save is under way (or was cut short).
  const Copy copies[] = {{StagingPath(), StagingPath() + ".broken"},
                         {path, BrokenPath()},
                         {BackupPath(), BackupPath() + ".broken"}};
  bool found = false;
  for (const Copy& copy : copies) {
    if (!Files::Exists(copy.file)) continue;
    found = true;
    std::string error;
    if (auto db = Read(copy.file, error)) {
      if (copy.file == StagingPath()) {
        Log::Warning("Database FileDatabaseSource : a save was cut short; loaded its complete staging file " +
                     StagingPath());
        std::string why;
        if (!FinishSave(why)) Log::Warning("Database FileDatabaseSource : cannot finish that save (" + why + ")");
      } else if (copy.file == BackupPath()) {
        Log::Warning("Database FileDatabaseSource main file missing or unreadable : " + path +
                     ", loaded the backup " + BackupPath());
      }
      if (copy.file == path) mainGood_ = true;
      Log::Info("Database FileDatabaseSource Loaded : " + path);
      Status = STATE::LOADED;
      return db;
    }
    Log::Error("Database : Data Broken (LOAD FAILED) " + error + " in " + copy.file);
    // Kept for whoever can repair it, out of the way of the saves that follow.
    if (Files::Move(copy.file, copy.broken))
      Log::Warning("Database FileDatabaseSource : kept the unreadable " + copy.file + " as " + copy.broken);
  }
  if (!found) {
    Log::Info("Database FileDatabaseSource notfound : " + path);
    Loadable = false;
  }
  Status = STATE::FAILED2LOAD;
  return nullptr;
}

bool FileDatabaseSource::FinishSave(std::string& why) {
  if (Files::Exists(path)) {
    const auto date = ReadTimestamp(DatePath());
    const bool hasBackup = Files::Exists(BackupPath());
    std::string error;
    // Only a main file known to be readable may replace the backup. One this source has not
    // read itself (another source was newer, or a staging file was) is read once to be sure.
    if (hasBackup && !mainGood_ && !Read(path, error)) {
      Log::Error("Database : Data Broken (LOAD FAILED) " + error + " in " + path);
      if (Files::Move(path, BrokenPath()))
        Log::Warning("Database FileDatabaseSource : kept the unreadable " + path + " as " + BrokenPath());
    } else if (date || !hasBackup) {
      if (!Files::Move(path, BackupPath())) {
        why = "cannot move the previous save aside";
        return false;
      }
      // A backup date that is too old is harmless; one that is too new is not, so the copy
      // comes after the move.
      if (date)
        Files::WriteFileAtomically(BackupDatePath(), std::to_string(*date));
      else
        Files::Delete(BackupDatePath());
    } else {
      Log::Warning("Database FileDatabaseSource : " + path + " has no valid timestamp; it is replaced and " +
                   BackupPath() + " stays the backup");
    }
  }
  if (!Files::Move(StagingPath(), path)) {
    why = "cannot rename " + StagingPath();
    return false;
  }
  mainGood_ = true;  // the staging text was just written or read
  return true;
}

void FileDatabaseSource::Save(const Database& db, int timestamp) {
  Status = STATE::SAVING;
  RemoveLeftovers();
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
  if (std::string why; !FinishSave(why)) return fail(why);
  // Written atomically too (this also flushes the folder, so the renames above are durable).
  if (!Files::WriteFileAtomically(DatePath(), std::to_string(timestamp))) return fail("cannot write " + DatePath());
  Log::Info("Database FileDatabaseSource Saved : " + path);
  Status = STATE::SAVED;
  Loadable = true;
}

int FileDatabaseSource::time() {
  RemoveLeftovers();
  const char* undated = nullptr;
  if (Files::Exists(StagingPath())) {
    // Newer than the main file and the backup, so their timestamps are lower bounds.
    if (auto t = ReadTimestamp(DatePath())) return *t;
    if (auto t = ReadTimestamp(BackupDatePath())) return *t;
    undated = "the staging file";
  } else if (Files::Exists(path)) {
    if (auto t = ReadTimestamp(DatePath())) return *t;
    undated = "the main file";
  } else if (Files::Exists(BackupPath())) {
    if (auto t = ReadTimestamp(BackupDatePath())) return *t;
    undated = "the backup";
  } else {
    return 0;
  }
  Log::Warning(std::string("Database FileDatabaseSource : no valid timestamp for ") + undated + " of " + path +
               "; it counts as the oldest save");
  return 1;
}

}  // namespace Loom::DB
