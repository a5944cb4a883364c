// FileDatabaseSource: the database saved as one JSON file in the persistent data folder, with
// a timestamp file beside it (same name + "date", decimal text) and the previous save kept as
// a backup (same name + ".old").
//
// Saving never leaves the save unreadable, even if the process dies at any moment: the new
// text is written to a staging file and flushed to disk first, then the previous file becomes
// ".old" and the staging file is renamed into place, then the timestamp is replaced the same
// way. If the process dies between the two renames the main file is missing for a moment;
// loading then uses ".old", which holds the previous complete save, and says so in the log.
// The same fallback covers a main file that has been damaged. Main thread only.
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
  // The timestamp file's number; 0 when no save (main file or backup) is there, or when the
  // timestamp file is missing or holds anything but a decimal 32-bit integer.
  int time() override;

  std::string DatePath() const { return path + "date"; }
  std::string BackupPath() const { return path + ".old"; }
  std::string StagingPath() const { return path + ".new"; }
};

}  // namespace Loom::DB
