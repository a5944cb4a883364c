// The dress-up screen on the screens players have: phones held upright (1080x1920, 720x1280),
// landscape phones and windows (1920x1080, 1280x720), the odd window shapes players drag to,
// and Arabic, which mirrors the layout. The layout is checked by its rectangles (what a player
// needs: nothing cut off, the grid never over the avatar, controls growing with the screen),
// the look by screenshots compared with committed references within a tolerance.
//
// The references change whenever the screen's look does: regenerate them with
// scripts/update-screen-references (it reruns this test with DRESSUP_UPDATE_REFERENCES=1)
// and look at every picture before committing it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/render/register_types.h"
#include "engine/render/texture.h"
#include "engine/testing/game_process.h"
#include "engine/testing/picture_compare.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kArabic = 3;
constexpr float kTol = 0.75f;  // pixels: rounding of scaled positions

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  float xMax() const { return x + w; }
  float yMax() const { return y + h; }
};

std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
}

fs::path DataDir(const std::string& name) {
  return fs::temp_directory_path() / ("dressup-fit-" + std::to_string(getpid())) / name;
}

// The objects whose rectangles the checks read.
const char* const kPanels[] = {"Canvas/Left", "Canvas/Right", "Canvas/AvatarArea"};
const char* const kControls[] = {"Canvas/Left/Tab_body", "Canvas/Left/Tab_background", "Canvas/Right/Save",
                                 "Canvas/Right/Undo", "Canvas/Right/Language", "Canvas/Right/ColorPanel"};

struct Screen {
  int code = -1;
  std::string out;
  std::map<std::string, json> dumps;  // path -> the object's dump

  const json* Component(const std::string& path, const std::string& type) const {
    auto it = dumps.find(path);
    if (it == dumps.end()) return nullptr;
    for (const auto& c : it->second["components"])
      if (c.value("type", "") == type) return &c;
    return nullptr;
  }
  Box Rect(const std::string& path) const {
    const json* c = Component(path, "engine.RectTransform");
    if (!c) return {};
    const json& r = (*c)["worldRect"];
    return {r["x"].get<float>(), r["y"].get<float>(), r["width"].get<float>(), r["height"].get<float>()};
  }
};

std::string DumpLines() {
  std::string s;
  for (const char* p : kPanels) s += std::string("dump ") + p + "\n";
  for (const char* p : kControls) s += std::string("dump ") + p + "\n";
  return s + "dump Avatar\ndump \"Main Camera\"\n";
}

Screen Parse(engine::testing::GameRun r) {
  Screen s{r.code, std::move(r.out), {}};
  for (std::size_t at = 0; (at = s.out.find("[dump] ", at)) != std::string::npos;) {
    std::size_t end = s.out.find('\n', at);
    json j = json::parse(s.out.substr(at + 7, end - at - 7), nullptr, false);
    if (j.is_object()) s.dumps[j.value("path", "")] = j;
    at = end;
  }
  return s;
}

// Runs the screen at a size and language, dumps the rectangles, and takes a screenshot.
Screen RunScreen(int w, int h, int lang, const std::string& name, const std::string& extra = "") {
  const fs::path data = DataDir(name);
  fs::create_directories(data);
  // The day's reward card is put away first, so the pictures show the whole screen under it.
  std::string script = "frames 2\nclick Canvas/AvatarArea/DailyReward/Collect\n";
  if (lang) script += "call Dil Dil.SetLang " + std::to_string(lang) + "\n";
  script += extra + "frames 5\n" + DumpLines() + "screenshot shot.png\n";
  return Parse(engine::testing::RunGameScript(
      DRESSUP_BINARY, "--scene dressup --size " + std::to_string(w) + "x" + std::to_string(h) + " --data " + data.string(),
      script, data / "script.txt"));
}

bool Inside(const Box& in, const Box& outer) {
  return in.x >= outer.x - kTol && in.y >= outer.y - kTol && in.xMax() <= outer.xMax() + kTol &&
         in.yMax() <= outer.yMax() + kTol;
}
bool Overlap(const Box& a, const Box& b) {
  return a.x < b.xMax() - kTol && b.x < a.xMax() - kTol && a.y < b.yMax() - kTol && b.y < a.yMax() - kTol;
}

// The avatar's art (with its margins) in screen pixels, from its transform and the camera.
Box Figure(const Screen& s, int w, int h) {
  const json* t = s.Component("Avatar", "engine.Transform");
  const json* cam = s.Component("Main Camera", "engine.Camera");
  if (!t || !cam) return {};
  const float ppu = h / (2 * (*cam)["orthographicSize"].get<float>());
  const json* camT = s.Component("Main Camera", "engine.Transform");
  const float cx = (*t)["position"]["x"].get<float>() - (*camT)["position"]["x"].get<float>();
  const float cy = (*t)["position"]["y"].get<float>() - (*camT)["position"]["y"].get<float>();
  const float k = (*t)["localScale"]["y"].get<float>();
  // The 512x1024 art at 100 pixels per unit, with the margins the scene gives it.
  const float fw = 5.12f * k * ppu, fh = 10.24f * k * ppu;
  return {w / 2.0f + cx * ppu - fw / 2, h / 2.0f + cy * ppu - fh / 2, fw, fh};
}

struct FitCase {
  int w, h, lang;
};

// What a player needs from the layout at this size, whatever the art looks like. `designSave`
// is the Save button's height at the layout's own size (1280x720, or 720x1280 upright), 0 when
// not known.
void ExpectFits(const Screen& s, FitCase c, float designSave = 0) {
  const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + (c.lang ? " in Arabic" : "");
  ASSERT_EQ(s.code, 0) << what << "\n" << s.out;
  EXPECT_EQ(s.out.find("[exception]"), std::string::npos) << what << "\n" << s.out;
  const Box screen{0, 0, float(c.w), float(c.h)};
  for (const char* p : kPanels) EXPECT_TRUE(Inside(s.Rect(p), screen)) << what << ": " << p << " " << s.Rect(p);
  for (const char* p : kControls) {
    Box r = s.Rect(p);
    EXPECT_GT(r.w * r.h, 0) << what << ": " << p << " has no area";
    EXPECT_TRUE(Inside(r, screen)) << what << ": " << p << " is cut off: " << r;
  }
  const Box left = s.Rect("Canvas/Left"), right = s.Rect("Canvas/Right"), area = s.Rect("Canvas/AvatarArea");
  EXPECT_FALSE(Overlap(left, area)) << what << ": the grid covers the avatar " << left << " " << area;
  EXPECT_FALSE(Overlap(right, area)) << what << ": the tools cover the avatar " << right << " " << area;
  EXPECT_FALSE(Overlap(left, right)) << what << ": the panels overlap " << left << " " << right;
  const Box fig = Figure(s, c.w, c.h);
  EXPECT_TRUE(Inside(fig, area)) << what << ": the avatar leaves its area " << fig << " " << area;
  const bool portrait = c.h > c.w;
  EXPECT_GT(fig.h, (portrait ? 0.45f : 0.8f) * c.h) << what << ": the avatar is small " << fig;
  if (portrait) {
    EXPECT_GE(area.y, left.yMax() - kTol) << what << ": the avatar goes above the grid";
    EXPECT_GE(left.w, c.w - kTol) << what << ": the grid spans the width";
  } else if (c.lang == kArabic) {
    EXPECT_GE(left.x, area.xMax() - kTol) << what << ": mirrored, the grid is on the right";
    EXPECT_LE(right.xMax(), area.x + kTol) << what << ": mirrored, the tools are on the left";
  } else {
    EXPECT_LE(left.xMax(), area.x + kTol) << what << ": the grid is left of the avatar";
    EXPECT_GE(right.x, area.xMax() - kTol) << what << ": the tools are right of the avatar";
  }
  if (c.lang == kArabic) {
    // The first tab keeps to the screen's edge side of its panel: on the right.
    const Box tab = s.Rect("Canvas/Left/Tab_body");
    EXPECT_NEAR(tab.xMax(), left.xMax(), 8 * c.h / 720.0f) << what;
  }
  // Controls grow with the screen: the Save button keeps its designed height, at the scale
  // that fits the 1280x720 layout (720x1280 upright) into the screen.
  const float scale = portrait ? std::min(c.w / 720.0f, c.h / 1280.0f) : std::min(c.w / 1280.0f, c.h / 720.0f);
  if (designSave > 0) {
    EXPECT_NEAR(s.Rect("Canvas/Right/Save").h, designSave * scale, 0.5f) << what;
  }
}

// The first case is the layout's own size: it gives the design heights the others scale from.
void ExpectAllFit(std::initializer_list<FitCase> cases) {
  float design = 0;
  for (const auto& c : cases) {
    Screen s = RunScreen(c.w, c.h, c.lang, "fit-" + std::to_string(c.w) + "x" + std::to_string(c.h) + "-" + std::to_string(c.lang));
    if (design == 0) {
      design = s.Rect("Canvas/Right/Save").h;
      EXPECT_GT(design, 30) << "a Save button a finger can hit";
    }
    ExpectFits(s, c, design);
  }
}

TEST(DressupScreen, FitsLandscapeWindowsAndPhones) {
  ExpectAllFit({{1280, 720, 0}, {1920, 1080, 0}, {1000, 600, 0}, {800, 700, 0}, {1280, 720, kArabic}});
}

TEST(DressupScreen, FitsPhonesHeldUpright) { ExpectAllFit({{720, 1280, 0}, {1080, 1920, 0}, {1080, 1920, kArabic}}); }

TEST(DressupScreen, ResizingToDegenerateSizesFallsBackAndComesBack) {
  // A window dragged to a sliver, then to a wall's size, then back: the game keeps going, says
  // what it does with the size it cannot draw, and lays the screen out as new afterwards.
  const std::string extra =
      "resize 1x1\nframes 3\n" + DumpLines() +
      "resize 8000x8000\nframes 2\nscreenshot big.png\n"
      "resize 720x1280\nframes 2\n";
  Screen s = RunScreen(1280, 720, 0, "resize", extra);
  ASSERT_EQ(s.code, 0) << s.out;
  EXPECT_NE(s.out.find("[warning] Screen size 8000x8000 is outside 1..4096 pixels a side; drawing at 4096x4096"),
            std::string::npos)
      << s.out;
  engine::Texture big;
  std::ifstream in(DataDir("resize") / "big.png", std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_TRUE(big.LoadImage(bytes));
  EXPECT_EQ(big.width(), 4096);
  // The dumps at the end (the last of each path wins) are the 720x1280 ones.
  ExpectFits(s, {720, 1280, 0});
}

// ---- pictures --------------------------------------------------------------------------

void ExpectLooksLikeReferences(std::initializer_list<FitCase> cases, const std::string& extra = "",
                               const std::string& suffix = "") {
  engine::RegisterRenderTypes();
  const bool update = std::getenv("DRESSUP_UPDATE_REFERENCES") != nullptr;
  for (const auto& c : cases) {
    const std::string name =
        "dressup-" + std::to_string(c.w) + "x" + std::to_string(c.h) + suffix + (c.lang == kArabic ? "-ar" : "");
    Screen s = RunScreen(c.w, c.h, c.lang, name, extra);
    ASSERT_EQ(s.code, 0) << name << "\n" << s.out;
    const fs::path shot = DataDir(name) / "shot.png";
    std::ifstream in(shot, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    engine::Texture full;
    ASSERT_TRUE(full.LoadImage(bytes)) << name;
    ASSERT_EQ(full.width(), c.w) << name;
    engine::Texture got;
    engine::testing::HalfSize(full, got);
    const fs::path reference = fs::path(DRESSUP_SOURCE_DIR) / "tests/reference" / (name + ".png");
    if (update) {
      auto png = got.EncodeToPNG();
      std::ofstream(reference, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
      continue;
    }
    std::ifstream rin(reference, std::ios::binary);
    std::vector<std::uint8_t> rbytes{std::istreambuf_iterator<char>(rin), {}};
    engine::Texture want;
    ASSERT_TRUE(want.LoadImage(rbytes)) << "missing reference " << reference << " (scripts/update-screen-references)";
    ASSERT_EQ(got.width(), want.width()) << name;
    ASSERT_EQ(got.height(), want.height()) << name;
    const std::size_t off = engine::testing::PixelsOff(got, want, 48), all = got.pixels().size() / 4;
    EXPECT_LT(off, all / 100) << name << ": " << off << " of " << all
                                       << " pixels differ (more than 1%); the picture is " << shot;
  }
}

TEST(DressupScreen, LandscapeLooksLikeTheReferencePictures) {
  ExpectLooksLikeReferences({{1280, 720, 0}, {1920, 1080, 0}, {1280, 720, kArabic}});
}

TEST(DressupScreen, UprightLooksLikeTheReferencePictures) {
  ExpectLooksLikeReferences({{720, 1280, 0}, {1080, 1920, 0}, {720, 1280, kArabic}});
}

// The social screens over the dress-up screen, signed out: the mailbox with its empty state, and
// one scoreboard with its ten places, your own place and the paging buttons.
TEST(DressupScreen, MailboxLooksLikeTheReferencePictures) {
  ExpectLooksLikeReferences({{720, 1280, 0}, {720, 1280, kArabic}}, "click Canvas/SocialButton\nframes 3\n", "-mailbox");
}

TEST(DressupScreen, ScoreboardLooksLikeTheReferencePictures) {
  ExpectLooksLikeReferences({{720, 1280, 0}, {720, 1280, kArabic}},
                            "click Canvas/SocialButton\nframes 3\ncall Canvas/Social/Screens/Board GameObject.SetActive true\nframes 3\n",
                            "-scoreboard");
}

}  // namespace
