// Durable key-value preferences (small settings and markers such as "PrefDatabaseSource").
//
// The desktop implementation keeps them in "<data folder>/preferences.sqlite" (SQLite, WAL).
// Every Set commits at once, so a value survives the process being killed right after; Save()
// also pushes everything to the disk so it survives a power cut. Keys and values are bound as
// statement parameters, so any text is stored verbatim. A file that cannot be opened or is
// corrupt is logged by name, moved aside to "preferences.sqlite.broken" and replaced by an
// empty one; if even that fails the values live in memory for this run (logged).
// When DataFolder changes, the next call re-opens under the new folder.
//
// A key holds either a string or an int. GetString on an int key (and GetInt on a string key)
// gives the default, as if the key were absent; a Set of the other kind replaces the value.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/service_slot.h"

namespace engine {

class IPreferences {
 public:
  virtual ~IPreferences() = default;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual int GetInt(std::string_view key, int defaultValue) = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void Save() = 0;
};

// SQLite under the data folder.
class DesktopPreferences final : public IPreferences {
 public:
  DesktopPreferences();
  ~DesktopPreferences() override;
  std::string GetString(std::string_view key, std::string_view defaultValue) override;
  void SetString(std::string_view key, std::string_view value) override;
  int GetInt(std::string_view key, int defaultValue) override;
  void SetInt(std::string_view key, int value) override;
  bool HasKey(std::string_view key) override;
  void DeleteKey(std::string_view key) override;
  void Save() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// In memory, for tests; also what the desktop falls back to when no file can be opened.
class TestPreferences final : public IPreferences {
 public:
  std::string GetString(std::string_view key, std::string_view defaultValue) override;
  void SetString(std::string_view key, std::string_view value) override;
  int GetInt(std::string_view key, int defaultValue) override;
  void SetInt(std::string_view key, int value) override;
  bool HasKey(std::string_view key) override;
  void DeleteKey(std::string_view key) override;
  void Save() override { ++saveCount; }

  int saveCount = 0;

 private:
  struct Value {
    bool isInt = false;
    int number = 0;
    std::string text;
  };
  std::map<std::string, Value, std::less<>> values_;
};

class Preferences {
 public:
  static IPreferences& Get();
  static void Use(std::unique_ptr<IPreferences> impl);  // nullptr: the desktop one again

  static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
    return Get().GetString(key, defaultValue);
  }
  static void SetString(std::string_view key, std::string_view value) { Get().SetString(key, value); }
  static int GetInt(std::string_view key, int defaultValue = 0) { return Get().GetInt(key, defaultValue); }
  static void SetInt(std::string_view key, int value) { Get().SetInt(key, value); }
  static bool HasKey(std::string_view key) { return Get().HasKey(key); }
  static void DeleteKey(std::string_view key) { Get().DeleteKey(key); }
  static void Save() { Get().Save(); }
};

}  // namespace engine
