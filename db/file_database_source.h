// FileDatabaseSource: the database saved as one JSON file in the persistent data folder, with
// a timestamp file beside it (same name + "date", decimal text) and the previous save kept as
// a backup (same name + ".old", with its own timestamp in ".olddate").
//
// Saving never leaves the save unreadable, even if the process dies at any moment: the new
// text is written to a staging file (".new") and flushed to disk first, then the previous file
// becomes ".old" (its timestamp is copied to ".olddate"), then the staging file is renamed into
// place, then the timestamp is replaced the same way. While a backup exists, a main file
// becomes the backup only if it has a valid timestamp and is known to be readable (this
// source read or wrote it, or reads it once to check): the backup may be the last good save.
//
// Loading reads the newest complete copy first: a staging file left by a save that was cut
// short (the save is then finished: it becomes the main file), else the main file, else the
// backup. A copy that cannot be read is kept aside as ".broken" (".new.broken", ".old.broken")
// and the next one is tried; time() always describes the copy that Load would read, so after
// such a fallback it reports the backup's own timestamp. A copy without a valid timestamp
// still loads, as the oldest possible save (time() 1), with a warning. The first use of a
// source removes the temporary files that processes killed while writing have left.
// Main thread only.
#pragma once

#include <string>

#include "db/database_sources.h"

namespace Loom::DB {

class FileDatabaseSource : public DatabaseSources {
 public:
  // `_path` is relative to the data folder and starts with "/", e.g. "/database.json".
  explicit FileDatabaseSource(const std::string& _path);
  ~FileDatabaseSource() override;

  std::string path;  // data folder + _path

  // The last constructed file source (null once it is destroyed).
  static FileDatabaseSource* instance;

  std::shared_ptr<Database> Load() override;
  void Save(const Database& db, int timestamp) override;
  // The timestamp of the copy Load would read: the main file's (also for a staging file), or
  // the backup's when only the backup is left; 1 when that copy has no valid timestamp (a
  // missing, empty or damaged timestamp file); 0 when no copy is there.
  int time() override;

  std::string DatePath() const { return path + "date"; }
  std::string BackupPath() const { return path + ".old"; }
  std::string BackupDatePath() const { return path + ".olddate"; }
  std::string StagingPath() const { return path + ".new"; }
  std::string BrokenPath() const { return path + ".broken"; }

 private:
  void RemoveLeftovers();
  bool FinishSave(std::string& why);

  bool leftoversRemoved_ = false;
  bool mainGood_ = false;  // the main file is known to be readable (read or written here)
};

}  // namespace Loom::DB
