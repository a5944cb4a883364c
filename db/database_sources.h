// DatabaseSources: one place the whole database can be saved to and loaded from (a file,
// the key-value preferences, the cloud save). Database::Load asks every source for the
// timestamp of its last save and loads from the newest; Database::Save writes to all.
//
// Status machine: IDLE -> (Load) LOADING -> LOADED | FAILED2LOAD; any -> (Save) SAVING ->
// SAVED | FAILED2SAVE. Sources that finish saving later (cloud) stay SAVING meanwhile and
// Database::Save skips them. `Loadable` is cleared when a load finds nothing and set again by
// every successful save. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace Loom::DB {

class Database;

class DatabaseSources {
 public:
  enum class STATE { FAILED2LOAD = 0, FAILED2SAVE = 1, SAVED = 2, LOADED = 3, LOADING = 4, SAVING = 5, IDLE = 6 };

  virtual ~DatabaseSources() = default;

  bool Enabled = false;
  std::string name;
  bool Loadable = true;
  bool Saveble = true;
  STATE Status = STATE::IDLE;

  // The saved database, or null (Status tells why). Base: null.
  virtual std::shared_ptr<Database> Load();
  // Saves `db` with the save's timestamp (seconds, see Database::Timestamp). Base: nothing.
  virtual void Save(const Database& db, int timestamp);
  // Timestamp of the save this source holds; 0 when it holds none. Base: 0.
  virtual int time();
};

// "FAILED2LOAD", "SAVED", ... as log lines show them.
const char* StateName(DatabaseSources::STATE state);

}  // namespace Loom::DB
