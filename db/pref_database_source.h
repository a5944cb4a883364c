// PrefDatabaseSource: the database saved in the key-value preferences, text under
// "PrefDatabaseSource" and timestamp (int) under "PrefDatabaseSource_time". Not in the
// database's default source list; available for a list that wants it. Main thread only.
#pragma once

#include "db/database_sources.h"

namespace Loom::DB {

class PrefDatabaseSource : public DatabaseSources {
 public:
  PrefDatabaseSource();
  ~PrefDatabaseSource() override;

  bool secure = false;  // kept for the scene data; nothing reads it

  static PrefDatabaseSource* instance;  // the last constructed one

  std::shared_ptr<Database> Load() override;
  void Save(const Database& db, int timestamp) override;
  int time() override;
};

}  // namespace Loom::DB
