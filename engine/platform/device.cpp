/*
 * Answers questions about the machine from what a Linux desktop exposes: locale variables, battery
 * files under a folder, and the xdg-open program. Locale texts are reduced to a short code and
 * looked up in one static table, which also supplies the printable names. Opening an address goes
 * through one check that builds the argument list; the desktop device then spawns it, while the
 * test device just records it. Both are reached through a single service slot, so installing
 * another implementation changes the answers for later callers.
 */
#include "engine/platform/device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/log/log.h"

extern char** environ;

namespace engine {
namespace fs = std::filesystem;
namespace {

struct LanguageEntry {
  SystemLanguage language;
  const char* name;
  const char* codes;  // ISO 639-1 (and old aliases), space separated
};

// Both lookups scan this table from the top and stop at the first match. A new enum value needs a
// row here, or its name comes out as "Unknown" and no locale can select it.
constexpr LanguageEntry kLanguages[] = {
    {SystemLanguage::Unknown, "Unknown", ""},
    {SystemLanguage::Afrikaans, "Afrikaans", "af"},
    {SystemLanguage::Arabic, "Arabic", "ar"},
    {SystemLanguage::Basque, "Basque", "eu"},
    {SystemLanguage::Belarusian, "Belarusian", "be"},
    {SystemLanguage::Bulgarian, "Bulgarian", "bg"},
    {SystemLanguage::Catalan, "Catalan", "ca"},
    {SystemLanguage::Chinese, "Chinese", "zh"},
    {SystemLanguage::Czech, "Czech", "cs"},
    {SystemLanguage::Danish, "Danish", "da"},
    {SystemLanguage::Dutch, "Dutch", "nl"},
    {SystemLanguage::English, "English", "en"},
    {SystemLanguage::Estonian, "Estonian", "et"},
    {SystemLanguage::Faroese, "Faroese", "fo"},
    {SystemLanguage::Finnish, "Finnish", "fi"},
    {SystemLanguage::French, "French", "fr"},
    {SystemLanguage::German, "German", "de"},
    {SystemLanguage::Greek, "Greek", "el"},
    {SystemLanguage::Hebrew, "Hebrew", "he iw"},
    {SystemLanguage::Hindi, "Hindi", "hi"},
    {SystemLanguage::Hungarian, "Hungarian", "hu"},
    {SystemLanguage::Icelandic, "Icelandic", "is"},
    {SystemLanguage::Indonesian, "Indonesian", "id in"},
    {SystemLanguage::Italian, "Italian", "it"},
    {SystemLanguage::Japanese, "Japanese", "ja"},
    {SystemLanguage::Korean, "Korean", "ko"},
    {SystemLanguage::Latvian, "Latvian", "lv"},
    {SystemLanguage::Lithuanian, "Lithuanian", "lt"},
    {SystemLanguage::Norwegian, "Norwegian", "no nb nn"},
    {SystemLanguage::Polish, "Polish", "pl"},
    {SystemLanguage::Portuguese, "Portuguese", "pt"},
    {SystemLanguage::Romanian, "Romanian", "ro"},
    {SystemLanguage::Russian, "Russian", "ru"},
    {SystemLanguage::SerboCroatian, "SerboCroatian", "sh sr hr bs"},
    {SystemLanguage::Slovak, "Slovak", "sk"},
    {SystemLanguage::Slovenian, "Slovenian", "sl"},
    {SystemLanguage::Spanish, "Spanish", "es"},
    {SystemLanguage::Swedish, "Swedish", "sv"},
    {SystemLanguage::Thai, "Thai", "th"},
    {SystemLanguage::Turkish, "Turkish", "tr"},
    {SystemLanguage::Ukrainian, "Ukrainian", "uk"},
    {SystemLanguage::Vietnamese, "Vietnamese", "vi"},
};

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char holds for non-ASCII bytes.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
  for (const auto& e : kLanguages)
    if (e.language == language) return e.name;
  return "Unknown";
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
  // "pt_BR.UTF-8@euro" -> "pt"
  std::string code = Lower(locale.substr(0, locale.find_first_of("_-.@")));
  // "C" (one letter) and "POSIX" (five) stop here. A three-letter code gets through but finds no
  // row, since the table's codes have two letters, so it still ends as Unknown.
  if (code.size() < 2 || code.size() > 3) return SystemLanguage::Unknown;
  for (const auto& e : kLanguages) {
    std::string_view codes = e.codes;
    // Walks the space-separated codes one word at a time. For "iw" against "he iw", "he" fails,
    // the view shrinks to "iw", and that matches Hebrew.
    while (!codes.empty()) {
      auto space = codes.find(' ');
      // Compares whole words, so part of a code never matches. When no space is left, substr(0,
      // npos) takes the rest.
      if (codes.substr(0, space) == code) return e.language;
      codes = space == std::string_view::npos ? std::string_view() : codes.substr(space + 1);
    }
  }
  return SystemLanguage::Unknown;
}

SystemLanguage DesktopSystemLanguage() {
  // gettext's order. LANGUAGE is a ':' list of preferences; take the first we know.
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    // With "xx:ja", "xx" is Unknown, so the view moves past the colon and "ja" gives Japanese. A
    // list without a known entry falls through to the variables below.
    std::string_view rest = list;
    while (!rest.empty()) {
      auto colon = rest.find(':');
      auto language = LanguageFromLocale(rest.substr(0, colon));
      if (language != SystemLanguage::Unknown) return language;
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  // The first variable that is set and not empty decides, even when its language is unknown:
  // LC_ALL=C gives Unknown and LANG is not consulted.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return LanguageFromLocale(value);
  return SystemLanguage::Unknown;
}

float ReadBatteryLevel(const fs::path& powerSupply) {
  std::error_code ec;
  std::vector<fs::path> batteries;
  // The error_code overloads keep a missing or unreadable folder from throwing; the loop then ends
  // and the result is -1.
  for (fs::directory_iterator it(powerSupply, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().starts_with("BAT")) batteries.push_back(it->path());
  // Directory order is unspecified, so sorting makes the choice repeatable: BAT0 is tried before
  // BAT1.
  std::sort(batteries.begin(), batteries.end());
  for (const auto& battery : batteries) {
    std::ifstream in(battery / "capacity");
    int percent = -1;
    // Text that is not a number, or a number outside 0 to 100, moves on to the next battery. A
    // file holding "57" gives 0.57.
    if (in >> percent && percent >= 0 && percent <= 100) return static_cast<float>(percent) / 100.0f;
  }
  return -1.0f;
}

std::vector<std::string> OpenURLCommand(std::string_view address) {
  // The explicit length 3 keeps the leading NUL in the search set; built from the bare literal,
  // the view would end before it and be empty.
  if (address.empty() || address.front() == '-' ||
      address.find_first_of(std::string_view("\0\n\r", 3)) != std::string_view::npos)
    return {};
  return {"xdg-open", std::string(address)};
}

void DesktopDevice::Vibrate() { Log::Info("Vibrate"); }

void DesktopDevice::OpenURL(std::string_view address) {
  auto argv = OpenURLCommand(address);
  if (argv.empty()) {
    Log::Warning("OpenURL: refused the address '" + std::string(address.substr(0, 200)) +
                 "' (empty, starting with '-', or containing a line break)");
    return;
  }
  // These pointers refer into the strings of argv, so argv must stay alive and unchanged until the
  // spawn call returns. The list must end with a null pointer.
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Gives the child an empty standard input, so it cannot consume input meant for the game's
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // Looks the program up on PATH. The error number is the return value, not errno, which is why rc
  // is passed to strerror.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Log::Warning("OpenURL: could not start xdg-open for '" + std::string(address) +
                 "': " + std::strerror(rc));
    return;
  }
  Log::Info("OpenURL: " + std::string(address));
  // The browser may take seconds to start; reap the opener off the frame loop.
  std::thread([pid] {
    // The pid is captured by value because OpenURL has returned by the time this runs. Without the
    // wait, a finished opener would remain as a zombie process; a wait interrupted by a signal is
    // repeated.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      Log::Warning("OpenURL: xdg-open exited with status " + std::to_string(WEXITSTATUS(status)));
  }).detach();
}

void TestDevice::OpenURL(std::string_view address) {
  // Recorded before the check, so refused addresses show up in openURLCalls but not in
  // openedAddresses.
  openURLCalls.emplace_back(address);
  auto argv = OpenURLCommand(address);
  if (argv.empty()) {
    Log::Warning("OpenURL: refused the address '" + std::string(address) + "'");
    return;
  }
  openedAddresses.push_back(argv[1]);
}

namespace {
ServiceSlot<IDevice, DesktopDevice>& Slot() {
  // A function-local static is built on first use, so the service can be reached even during
  // another file's static initialization.
  static ServiceSlot<IDevice, DesktopDevice> slot;
  return slot;
}
}  // namespace

IDevice& Device::Get() { return Slot().Get(); }
void Device::Use(std::unique_ptr<IDevice> impl) { Slot().Use(std::move(impl)); }

}  // namespace engine
