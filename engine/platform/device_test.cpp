#include "engine/platform/device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/platform/captured_log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  // Saves the old value on the first change of a name only, so setting a name twice still restores
  // what was there before the test. A null value removes the variable.
  void Set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      // An empty optional means the variable was not set, which differs from being set to an empty
      // text. The value is copied because a later setenv may invalidate the pointer from getenv.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Runs when the scope ends, also after a failed ASSERT has returned early from the test.
  ~ScopedEnv() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DeviceTest, LanguageFromLocaleTexts) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  } cases[] = {
      {"en_US.UTF-8", SystemLanguage::English},
      {"tr_TR.UTF-8", SystemLanguage::Turkish},
      {"es", SystemLanguage::Spanish},
      {"ar_EG", SystemLanguage::Arabic},
      {"de_DE@euro", SystemLanguage::German},
      {"fr-CA", SystemLanguage::French},
      {"it_IT", SystemLanguage::Italian},
      {"pt_BR.utf8", SystemLanguage::Portuguese},
      {"ru_RU.KOI8-R", SystemLanguage::Russian},
      {"zh_TW.Big5", SystemLanguage::Chinese},
      {"ja_JP.eucJP", SystemLanguage::Japanese},
      {"ko_KR", SystemLanguage::Korean},
      {"nb_NO", SystemLanguage::Norwegian},
      {"TR", SystemLanguage::Turkish},
      {"C", SystemLanguage::Unknown},
      {"C.UTF-8", SystemLanguage::Unknown},
      {"POSIX", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
      {"xx_YY", SystemLanguage::Unknown},
      {"english", SystemLanguage::Unknown},
  };
  // Compares names rather than enum values so that a failure prints readable languages. One side
  // is a std::string, which makes the comparison look at the text and not at two pointers.
  for (const auto& c : cases)
    EXPECT_EQ(SystemLanguageName(LanguageFromLocale(c.locale)), std::string(SystemLanguageName(c.language)))
        << "locale '" << c.locale << "'";
}

TEST(DeviceTest, DesktopLanguageFollowsGettextOrder) {
  struct Case {
    const char *language, *lcAll, *lcMessages, *lang;
    SystemLanguage expected;
  } cases[] = {
      {"tr:en", "de_DE", "fr_FR", "es_ES", SystemLanguage::Turkish},
      {"xx:ja", nullptr, nullptr, "es_ES", SystemLanguage::Japanese},  // first known entry
      {"", "de_DE.UTF-8", "fr_FR", "es_ES", SystemLanguage::German},
      {nullptr, "", "fr_FR", "es_ES", SystemLanguage::French},
      {nullptr, nullptr, nullptr, "ar_SA.UTF-8", SystemLanguage::Arabic},
      {nullptr, "C", nullptr, "es_ES", SystemLanguage::Unknown},  // LC_ALL=C wins over LANG
      {nullptr, nullptr, nullptr, nullptr, SystemLanguage::Unknown},
  };
  for (const auto& c : cases) {
    // A new object for each row restores the environment before the next row starts.
    ScopedEnv env;
    // All four variables are set or removed for each row; otherwise the locale of the machine
    // running the tests could decide the result.
    env.Set("LANGUAGE", c.language);
    env.Set("LC_ALL", c.lcAll);
    env.Set("LC_MESSAGES", c.lcMessages);
    env.Set("LANG", c.lang);
    EXPECT_EQ(SystemLanguageName(DesktopSystemLanguage()), std::string(SystemLanguageName(c.expected)))
        << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

// Builds up a power supply folder step by step and reads it after each change, so each expectation
// differs from the previous one by a single fact.
TEST(DeviceTest, BatteryLevelFromPowerSupplyFolder) {
  auto root = DataFolder::UseTemporary() / "power_supply";
  EXPECT_EQ(ReadBatteryLevel(root), -1.0f);  // no folder at all
  fs::create_directories(root / "AC");
  Files::WriteAllText(root / "AC" / "online", "1\n");
  EXPECT_EQ(ReadBatteryLevel(root), -1.0f);  // mains only, like most desktops
  fs::create_directories(root / "BAT0");
  Files::WriteAllText(root / "BAT0" / "capacity", "garbage");
  // A battery whose capacity is not a number counts as unknown, the same as having no battery.
  EXPECT_EQ(ReadBatteryLevel(root), -1.0f);
  Files::WriteAllText(root / "BAT0" / "capacity", "57\n");
  EXPECT_FLOAT_EQ(ReadBatteryLevel(root), 0.57f);
  Files::WriteAllText(root / "BAT0" / "capacity", "100\n");
  EXPECT_FLOAT_EQ(ReadBatteryLevel(root), 1.0f);
}

TEST(DeviceTest, OpenURLCommandPassesTheAddressAsOneArgument) {
  // Spaces, quotes and shell syntax must arrive unchanged in the second element. No shell parses
  // the list, so escaping them would alter the address.
  const std::string passed[] = {
      "https://example.com/a b?q=\"x\"&y='z'; rm -rf ~",
      "https://play.google.com/store/apps/details?id=com.loom.dressup",
      "$(touch /tmp/pwned) `id` | cat",
      "mailto:a@b.c",
  };
  for (const auto& address : passed)
    EXPECT_EQ(OpenURLCommand(address), (std::vector<std::string>{"xdg-open", address})) << address;
  // The last entry needs its explicit length of 11: nine characters, the NUL and one more. Without
  // it the string would end at the NUL and be an acceptable address.
  const std::string refused[] = {
      "", "-", "--help", "-e http://x", "https://x\nsecond line", std::string("https://x\0y", 11)};
  for (const auto& address : refused) EXPECT_TRUE(OpenURLCommand(address).empty()) << address;
}

// The real desktop path: a stand-in `xdg-open` on PATH writes out the arguments it got.
TEST(DeviceTest, DesktopOpenURLRunsTheOpenerWithoutAShell) {
  auto folder = DataFolder::UseTemporary();
  auto out = folder / "argv.txt";
  auto opener = folder / "xdg-open";
  // The script prints its argument count and first argument to a temporary name and then renames
  // it. The waiting loop below therefore cannot find a half-written result.
  ASSERT_TRUE(Files::WriteFileAtomically(opener,
                                         "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$OPENER_OUT.tmp\" && "
                                         "mv \"$OPENER_OUT.tmp\" \"$OPENER_OUT\"\n",
                                         0755));
  ScopedEnv env;
  env.Set("PATH",
          (folder.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")).c_str());
  env.Set("OPENER_OUT", out.c_str());
  // If a shell ever parsed this address, the part after the semicolon would create the file
  // "pwned", whose absence is checked below.
  const std::string address = "https://example.com/a b?x=\"1\";touch '" + (folder / "pwned").string() + "'";
  DesktopDevice device;
  CapturedLog log;
  device.OpenURL(address);
  // OpenURL does not wait for the program, so the test polls for its output: 500 rounds of 10 ms,
  // about five seconds at most.
  for (int i = 0; i < 500 && !Files::Exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The leading "1" is the argument count; a larger number would mean the address had been split
  // at its space.
  EXPECT_EQ(Files::ReadAllText(out), "1\n" + address + "\n");
  EXPECT_FALSE(Files::Exists(folder / "pwned"));

  // A leading dash would be read as an option by the opener, so a refusal must be logged instead.
  device.OpenURL("--version");
  EXPECT_TRUE(log.Has(LogType::Warning, {"refused", "--version"}));
}

TEST(DeviceTest, ApplicationFactsAndTheRecordingDouble) {
  // Starts from the desktop device whatever an earlier test installed.
  Device::Use(nullptr);
  EXPECT_EQ(Application::ProductName(), "Dress Up");
  EXPECT_EQ(Application::Identifier(), "com.loom.dressup");
  EXPECT_EQ(Application::Version(), "0.1.0");
  EXPECT_EQ(Application::PlatformName(), "LinuxPlayer");
  {
    CapturedLog log;
    Device::Vibrate();
    EXPECT_TRUE(log.Has(LogType::Info, {"Vibrate"}));
  }
  // The machine running the test may or may not have a battery, so either -1 or a value within 0
  // to 1 is accepted.
  float level = Device::BatteryLevel();
  EXPECT_TRUE(level == -1.0f || (level >= 0.0f && level <= 1.0f));

  auto fake = std::make_unique<TestDevice>();
  // The service takes ownership on Use, so this raw pointer is how the test reaches the double
  // afterwards. It must not be used after the final Use(nullptr).
  auto* raw = fake.get();
  raw->language = SystemLanguage::Turkish;
  raw->batteryLevel = 0.25f;
  raw->platformName = "Android";
  Device::Use(std::move(fake));
  EXPECT_EQ(Device::Language(), SystemLanguage::Turkish);
  EXPECT_EQ(Device::BatteryLevel(), 0.25f);
  EXPECT_EQ(Application::PlatformName(), "Android");
  Device::Vibrate();
  Device::Vibrate();
  EXPECT_EQ(raw->vibrations, 2);
  Application::OpenURL("https://example.com/x y");
  Application::OpenURL("-rf");
  // Both requests are listed here, while the next line lists just the accepted one: "-rf" fails
  // the same check as on the desktop.
  EXPECT_EQ(raw->openURLCalls, (std::vector<std::string>{"https://example.com/x y", "-rf"}));
  EXPECT_EQ(raw->openedAddresses, (std::vector<std::string>{"https://example.com/x y"}));
  EXPECT_FALSE(Application::QuitRequested());
  Application::Quit();
  EXPECT_TRUE(Application::QuitRequested());
  // The quit flag lives inside the device object, so replacing the object also clears the request
  // made above.
  Device::Use(nullptr);
  EXPECT_FALSE(Application::QuitRequested());  // a fresh desktop device
}

}  // namespace
}  // namespace engine
