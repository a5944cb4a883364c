/*
 * Stores string and int preferences in an SQLite file and falls back in stages when that file is
 * unusable. Public calls first ask Impl::Memory(), which re-opens if the data folder's generation
 * changed and returns the in-memory store when that one is in force; otherwise reads and writes
 * run a prepared statement through Impl::Step. Step can itself replace a damaged file or switch to
 * memory midway, which is why getters and setters look at memory a second time. TestPreferences
 * serves as that fallback, and the facade reaches the current implementation through one slot.
 */
#include "engine/platform/preferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr const char* kFileName = "preferences.sqlite";

// For example, SQLITE_CORRUPT_INDEX is 779, and 779 & 0xFF gives 11, which is SQLITE_CORRUPT.
// Without the mask the extended codes switched on in TryOpen would not be recognised as damage.
bool IsCorruption(int rc) {
  rc &= 0xFF;  // extended codes keep the primary code in the low byte
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

}  // namespace

// Holds either an open database with its four statements or the memory store. Construction opens
// nothing; Memory() does so when the stored generation differs from DataFolder's.
struct DesktopPreferences::Impl {
  std::uint64_t generation = 0;
  fs::path file;
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* remove = nullptr;
  // Used when no database can be opened: the game still runs, the values last this run only.
  std::unique_ptr<TestPreferences> memory;

  ~Impl() { Close(); }

  // Statements go first because sqlite3_close refuses a connection that still has unfinalized
  // ones. Finalizing null does nothing, so this also works after a partly finished open and when
  // called twice.
  void Close() {
    for (sqlite3_stmt** s : {&get, &set, &has, &remove}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  // SQLite leaves the handle null only when it could not allocate one, hence the fixed text.
  std::string Why() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  // Opens `file`; returns SQLITE_OK or the code that made it unusable (the handle is closed).
  int TryOpen(std::string& why) {
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The message belongs to the connection, so it is read before Close. A failed sqlite3_open_v2
    // usually still returns a handle, which must be closed too.
    auto fail = [&](int code) {
      why = Why();
      Close();
      return code;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);  // another process (a second game instance) may be writing
    // WAL + NORMAL: a commit is one append, safe against the process dying; Save() syncs fully.
    if ((rc = Exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
    if ((rc = Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
    if ((rc = Exec("CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, value)")) !=
        SQLITE_OK)
      return fail(rc);
    // A damaged page elsewhere would only show up later, in the middle of a game.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    // A sound file yields a single row "ok"; otherwise the rows describe problems. The text is
    // compared before the finalize, which frees it.
    bool healthy = rc == SQLITE_ROW &&
                   std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!healthy) {
      // Other errors, such as a lock or failed I/O, keep their own code, so Open does not move a
      // possibly good file aside. A row with any other text, or a corruption code, is reported as
      // SQLITE_CORRUPT and does lead to that.
      if (rc != SQLITE_ROW && !IsCorruption(rc)) return fail(rc);
      why = "integrity check failed";
      Close();
      return SQLITE_CORRUPT;
    }
    struct {
      sqlite3_stmt** stmt;
      const char* sql;
    } statements[] = {
        {&get, "SELECT value FROM preferences WHERE key = ?1"},
        {&set, "INSERT OR REPLACE INTO preferences(key, value) VALUES(?1, ?2)"},
        {&has, "SELECT 1 FROM preferences WHERE key = ?1"},
        {&remove, "DELETE FROM preferences WHERE key = ?1"},
    };
    // If a later statement fails to prepare, fail's Close also finalizes the ones already made.
    for (auto& s : statements)
      if ((rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr)) != SQLITE_OK)
        return fail(rc);
    return SQLITE_OK;
  }

  // Call only with the connection closed, as after a failed TryOpen. An old -wal left behind would
  // sit beside the new database under the name SQLite looks for.
  void MoveAside() {
    fs::path broken = file.string() + ".broken";
    Files::Move(file, broken);
    // The journal belongs to the broken file; the shared-memory index is rebuilt from nothing.
    fs::path wal = file.string() + "-wal";
    if (Files::Exists(wal)) Files::Move(wal, broken.string() + "-wal");
    Files::Delete(file.string() + "-shm");
  }

  // Damage gets one retry on a fresh file; any error left after that selects the memory store. The
  // generation is recorded even then, so later calls stay in memory until the data folder changes.
  void Open() {
    Close();
    memory.reset();
    generation = DataFolder::Generation();
    file = DataFolder::File(kFileName);
    std::string why;
    int rc = TryOpen(why);
    if (IsCorruption(rc)) {
      Log::Error("Preferences: '" + file.string() + "' is damaged (" + why + "); moved aside to '" +
                 file.string() + ".broken' and starting empty");
      MoveAside();
      rc = TryOpen(why);
    }
    if (rc != SQLITE_OK) {
      Log::Error("Preferences: cannot open '" + file.string() + "' (" + why +
                 "); preferences are kept in memory for this run only");
      memory = std::make_unique<TestPreferences>();
    }
  }

  // The implementation to use now: re-opens after a change of data folder.
  IPreferences* Memory() {
    // A null result means the database is in use. Public methods call this before touching db or a
    // statement, because it is what opens them.
    if (generation != DataFolder::Generation()) Open();
    return memory.get();
  }

  // Runs one statement to completion; damage found now is handled as at open, once.
  template <class Bind, class Read>
  int Step(sqlite3_stmt* DesktopPreferences::Impl::*which, Bind bind, Read read, const char* operation) {
    // Takes a pointer to member, not a statement, because recovery prepares new statements: the
    // retry must fetch the new one. Only the first attempt may replace the file; damage on the
    // second is logged and returned. When re-opening fails, memory is set and the error returned,
    // so the caller has to repeat its operation there.
    for (int attempt = 0;; ++attempt) {
      sqlite3_stmt* stmt = this->*which;
      // A reset keeps the old bindings, so they are cleared separately before bind sets new ones.
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      bind(stmt);
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) read(stmt);
      sqlite3_reset(stmt);
      if (rc == SQLITE_DONE) return rc;
      std::string why = Why();
      if (IsCorruption(rc) && attempt == 0) {
        Log::Error(std::string("Preferences: ") + operation + " found '" + file.string() + "' damaged (" +
                   why + "); moved aside to '" + file.string() + ".broken' and starting empty");
        Close();
        MoveAside();
        std::string reason;
        if (TryOpen(reason) == SQLITE_OK) continue;
        Log::Error("Preferences: cannot re-open '" + file.string() + "' (" + reason +
                   "); in memory from now");
        memory = std::make_unique<TestPreferences>();
        return rc;
      }
      Log::Error(std::string("Preferences: ") + operation + " failed on '" + file.string() + "': " + why);
      return rc;
    }
  }

  // The explicit length keeps a NUL inside a key as part of it, and SQLITE_TRANSIENT makes SQLite
  // copy the bytes, so the view need not outlive the bind.
  static void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  }
};

DesktopPreferences::DesktopPreferences() : impl_(std::make_unique<Impl>()) {}
DesktopPreferences::~DesktopPreferences() = default;

std::string DesktopPreferences::GetString(std::string_view key, std::string_view defaultValue) {
  if (auto* m = impl_->Memory()) return m->GetString(key, defaultValue);
  std::string out(defaultValue);
  impl_->Step(
      &Impl::get, [&](sqlite3_stmt* s) { Impl::BindKey(s, key); },
      [&](sqlite3_stmt* s) {
        // An int under this key leaves the default in place; without the check SQLite would
        // convert it to text.
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return;
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out.assign(text, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      },
      "GetString");
  // Non-null here only if Step has just given up on the file.
  if (impl_->memory) return impl_->memory->GetString(key, defaultValue);
  return out;
}

void DesktopPreferences::SetString(std::string_view key, std::string_view value) {
  if (auto* m = impl_->Memory()) return m->SetString(key, value);
  impl_->Step(
      &Impl::set,
      [&](sqlite3_stmt* s) {
        Impl::BindKey(s, key);
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
      },
      [](sqlite3_stmt*) {}, "SetString");
  // The write did not reach a database, so it is repeated in the new memory store and not lost.
  if (impl_->memory) impl_->memory->SetString(key, value);
}

int DesktopPreferences::GetInt(std::string_view key, int defaultValue) {
  if (auto* m = impl_->Memory()) return m->GetInt(key, defaultValue);
  int out = defaultValue;
  impl_->Step(
      &Impl::get, [&](sqlite3_stmt* s) { Impl::BindKey(s, key); },
      [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return;
        auto v = sqlite3_column_int64(s, 0);
        // The column holds 64 bits, so a stored 3000000000 reads as 2147483647 instead of being
        // cut to its low bits.
        out = static_cast<int>(
            std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
      },
      "GetInt");
  if (impl_->memory) return impl_->memory->GetInt(key, defaultValue);
  return out;
}

void DesktopPreferences::SetInt(std::string_view key, int value) {
  if (auto* m = impl_->Memory()) return m->SetInt(key, value);
  impl_->Step(
      &Impl::set,
      [&](sqlite3_stmt* s) {
        Impl::BindKey(s, key);
        sqlite3_bind_int64(s, 2, value);
      },
      [](sqlite3_stmt*) {}, "SetInt");
  if (impl_->memory) impl_->memory->SetInt(key, value);
}

bool DesktopPreferences::HasKey(std::string_view key) {
  if (auto* m = impl_->Memory()) return m->HasKey(key);
  bool found = false;
  impl_->Step(
      &Impl::has, [&](sqlite3_stmt* s) { Impl::BindKey(s, key); }, [&](sqlite3_stmt*) { found = true; },
      "HasKey");
  // No second look at memory: a store Step has just created is empty, so false is already right.
  return found;
}

void DesktopPreferences::DeleteKey(std::string_view key) {
  if (auto* m = impl_->Memory()) return m->DeleteKey(key);
  // Likewise needs no repeat in memory, where a fresh store has nothing to delete.
  impl_->Step(
      &Impl::remove, [&](sqlite3_stmt* s) { Impl::BindKey(s, key); }, [](sqlite3_stmt*) {}, "DeleteKey");
}

void DesktopPreferences::Save() {
  if (auto* m = impl_->Memory()) return m->Save();
  // Copies the write-ahead log into the main file and syncs it: now it survives a power cut.
  int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  // SQLITE_BUSY means another connection kept the checkpoint from finishing; the commits are still
  // in the write-ahead log, so it is not logged as a failure.
  if (rc != SQLITE_OK && rc != SQLITE_BUSY)
    Log::Error("Preferences: Save failed on '" + impl_->file.string() + "': " + impl_->Why());
}

// The test double keeps the same rule as the database: one kind of value per key.
std::string TestPreferences::GetString(std::string_view key, std::string_view defaultValue) {
  auto it = values_.find(key);
  return it != values_.end() && !it->second.isInt ? it->second.text : std::string(defaultValue);
}
void TestPreferences::SetString(std::string_view key, std::string_view value) {
  // Replaces the whole Value, so an earlier int under this key leaves nothing behind.
  values_.insert_or_assign(std::string(key), Value{false, 0, std::string(value)});
}
int TestPreferences::GetInt(std::string_view key, int defaultValue) {
  auto it = values_.find(key);
  return it != values_.end() && it->second.isInt ? it->second.number : defaultValue;
}
void TestPreferences::SetInt(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), Value{true, value, {}});
}
bool TestPreferences::HasKey(std::string_view key) { return values_.find(key) != values_.end(); }
void TestPreferences::DeleteKey(std::string_view key) {
  // Erases through the iterator, since find accepts a string_view here but erase by key would need
  // a std::string before C++23.
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

namespace {
// Built on first use, so callers do not depend on the order of static initialisation.
ServiceSlot<IPreferences, DesktopPreferences>& Slot() {
  static ServiceSlot<IPreferences, DesktopPreferences> slot;
  return slot;
}
}  // namespace

IPreferences& Preferences::Get() { return Slot().Get(); }
void Preferences::Use(std::unique_ptr<IPreferences> impl) { Slot().Use(std::move(impl)); }

}  // namespace engine
