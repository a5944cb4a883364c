// Device and application services: system language, battery, vibration, opening an address,
// quitting, and the application's names.
//
// `Device` and `Application` are two views of one service (IDevice): device facts and
// application facts come from the same platform layer and are swapped together in tests.
// The desktop implementation reads the environment and /sys; OpenURL starts `xdg-open` with the
// address as one argument, never through a shell, and does not wait for it.
// Main thread only.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/service_slot.h"

namespace engine {

enum class SystemLanguage {
  Unknown,
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hindi,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
};

// "English", "Turkish", ..., "Unknown".
const char* SystemLanguageName(SystemLanguage language);
// The language of a locale text such as "tr_TR.UTF-8", "pt-BR", "de"; "C", "POSIX" and
// unknown codes give Unknown.
SystemLanguage LanguageFromLocale(std::string_view locale);
// What the desktop reports: the first of LANGUAGE (its first known entry), LC_ALL,
// LC_MESSAGES, LANG that is set and not empty.
SystemLanguage DesktopSystemLanguage();

// The charge of the first BAT* under `powerSupply` as 0..1, or -1 when there is none or it
// cannot be read (a desktop without a battery).
float ReadBatteryLevel(const std::filesystem::path& powerSupply = "/sys/class/power_supply");

// The argv that opens `address` on the desktop: {"xdg-open", address}. Empty for an address
// that must not be passed on: empty, starting with '-' (it would read as an option), or
// containing NUL or a line break.
std::vector<std::string> OpenURLCommand(std::string_view address);

class IDevice {
 public:
  virtual ~IDevice() = default;
  virtual SystemLanguage Language() = 0;
  virtual float BatteryLevel() = 0;  // 0..1, or -1 when unknown
  virtual void Vibrate() = 0;
  virtual void OpenURL(std::string_view address) = 0;

  virtual std::string ProductName() { return "Dress Up"; }
  virtual std::string Identifier() { return "com.loom.dressup"; }
  virtual std::string Version() { return "0.1.0"; }
  virtual std::string PlatformName() = 0;  // "LinuxPlayer" on the desktop, "Android" on phones

  // The frame loop stops after the frame in which this was called.
  void RequestQuit() { quitRequested_.store(true); }
  bool QuitRequested() const { return quitRequested_.load(); }

 private:
  std::atomic<bool> quitRequested_{false};
};

class DesktopDevice final : public IDevice {
 public:
  SystemLanguage Language() override { return DesktopSystemLanguage(); }
  float BatteryLevel() override { return ReadBatteryLevel(); }
  void Vibrate() override;
  void OpenURL(std::string_view address) override;
  std::string PlatformName() override { return "LinuxPlayer"; }
};

// Answers what it is told and records what was asked.
class TestDevice final : public IDevice {
 public:
  SystemLanguage Language() override { return language; }
  float BatteryLevel() override { return batteryLevel; }
  void Vibrate() override { ++vibrations; }
  void OpenURL(std::string_view address) override;
  std::string PlatformName() override { return platformName; }

  SystemLanguage language = SystemLanguage::English;
  float batteryLevel = -1;
  std::string platformName = "LinuxPlayer";
  int vibrations = 0;
  std::vector<std::string> openURLCalls;     // every address asked for
  std::vector<std::string> openedAddresses;  // the accepted ones, as the desktop would pass them
};

class Device {
 public:
  static IDevice& Get();
  static void Use(std::unique_ptr<IDevice> impl);  // nullptr: the desktop one again

  static SystemLanguage Language() { return Get().Language(); }
  static float BatteryLevel() { return Get().BatteryLevel(); }
  static void Vibrate() { Get().Vibrate(); }
};

class Application {
 public:
  static void OpenURL(std::string_view address) { Device::Get().OpenURL(address); }
  static void Quit() { Device::Get().RequestQuit(); }
  static bool QuitRequested() { return Device::Get().QuitRequested(); }
  static std::string ProductName() { return Device::Get().ProductName(); }
  static std::string Identifier() { return Device::Get().Identifier(); }
  static std::string Version() { return Device::Get().Version(); }
  static std::string PlatformName() { return Device::Get().PlatformName(); }
};

}  // namespace engine
