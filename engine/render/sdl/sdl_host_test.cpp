// The headless host: offscreen video, the renderer wired to the draw phase and the
// screen, and SDL events arriving as game input (names, y flipped, wheel, touches).
#include "engine/render/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Writes each callback down as one line of text, so a test can compare the whole sequence, order
// included, in a single check.
struct Journal : IInputSink {
  std::vector<std::string> lines;
  void OnKey(const std::string& name, bool down) override { lines.push_back("key " + name + (down ? " down" : " up")); }
  void OnText(const std::string& utf8) override { lines.push_back("text " + utf8); }
  void OnMouseMove(Vector2 p) override { lines.push_back("move " + Str(p)); }
  void OnMouseButton(int button, bool down, Vector2 p) override {
    lines.push_back("button " + std::to_string(button) + (down ? " down " : " up ") + Str(p));
  }
  void OnWheel(Vector2 d) override { lines.push_back("wheel " + Str(d)); }
  void OnTouch(int finger, int phase, Vector2 p) override {
    lines.push_back("touch " + std::to_string(finger) + " " + std::to_string(phase) + " " + Str(p));
  }
  void OnQuit() override { lines.push_back("quit"); }
  // Rounds to whole pixels, so small float errors in the scaling cannot fail a comparison.
  static std::string Str(Vector2 p) {
    return std::to_string(static_cast<int>(std::lround(p.x))) + "," +
           std::to_string(static_cast<int>(std::lround(p.y)));
  }
};

TEST(SdlHost, ResizingKeepsTheFrameDrawableAtAnySize) {
  auto host = SdlHost::Open(true, 320, 200, "test");
  ASSERT_TRUE(host);
  struct Case {
    int w, h, wantW, wantH;
  };
  // Covers the smallest size, a cut from 8000 to 4096, sides of 0 and -5 raised to 1, and an
  // ordinary size that passes unchanged.
  for (auto c : {Case{1, 1, 1, 1}, Case{8000, 8000, SdlHost::kMaxSide, SdlHost::kMaxSide}, Case{0, -5, 1, 1},
                 Case{640, 360, 640, 360}}) {
    // Goes through Screen on purpose, to exercise the callback Open() installs as well as
    // Resize().
    ASSERT_TRUE(Screen::RequestSize(c.w, c.h));
    EXPECT_EQ(host->width(), c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(host->height(), c.wantH) << c.w << "x" << c.h;
    EXPECT_EQ(Screen::width(), c.wantW);
    EXPECT_EQ(Screen::height(), c.wantH);
    // The frame still draws and reads back at the size it has.
    host->renderer().BeginFrame({1, 0, 0, 1});
    host->renderer().EndFrame();
    // Reading after EndFrame() works because the offscreen surface keeps its picture once
    // presented.
    auto pixels = host->renderer().ReadPixels();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width(), c.wantW);
  }
  host->Close();
  // Close() removed the callback, so the request is refused rather than reaching a closed host.
  EXPECT_FALSE(Screen::RequestSize(100, 100)) << "a closed host takes no requests";
}

TEST(SdlHost, HeadlessOpensWithARendererOfTheGivenSize) {
  auto host = SdlHost::Open(true, 320, 200, "test");
  ASSERT_TRUE(host);
  EXPECT_TRUE(host->headless());
  // Either driver will do, since Open() falls back from one to the other; with no driver at all
  // the name is empty and this fails.
  EXPECT_TRUE(host->videoDriver() == "offscreen" || host->videoDriver() == "dummy") << host->videoDriver();
  EXPECT_EQ(host->width(), 320);
  EXPECT_EQ(host->height(), 200);
  EXPECT_EQ(host->renderer().width(), 320);
  EXPECT_EQ(Screen::width(), 320);
  EXPECT_EQ(Screen::height(), 200);
  EXPECT_GT(host->dpi(), 0);
  EXPECT_EQ(Screen::dpi(), host->dpi());
  // Compares addresses: RenderSystem must point at this very renderer, not a copy.
  EXPECT_EQ(RenderSystem::renderer(), &host->renderer());
  host->Close();
  EXPECT_EQ(RenderSystem::renderer(), nullptr);
  host->Close();  // twice is fine
}

TEST(SdlHost, TranslatesEventsIntoGameInput) {
  auto host = SdlHost::Open(true, 320, 200, "test");
  ASSERT_TRUE(host);
  Journal j;
  host->PumpEvents(j);  // whatever start-up queued
  j.lines.clear();

  // SDL copies the event into its queue, so the same e can be refilled after each push. A result
  // of 1 means queued; 0 would mean an event filter dropped it.
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_BACKQUOTE;
  push(e);
  e.key.repeat = 1;  // a held console key does not toggle again
  push(e);
  // repeat is still 1 from the push before, which is what makes this Backspace a held one.
  e.key.keysym.sym = SDLK_BACKSPACE;  // a held Backspace keeps deleting
  push(e);
  // SDL_Event is a union, so it is cleared between kinds to keep old key fields from showing up as
  // data of the next event.
  e = {};
  e.type = SDL_KEYUP;
  e.key.keysym.sym = SDLK_RETURN;
  push(e);
  e = {};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, "é", sizeof e.text.text);
  push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  // Expected as 200 - 1 - 0 = 199.
  e.button.y = 0;  // top row
  push(e);
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 20;
  // Expected as 200 - 1 - 199 = 0.
  e.motion.y = 199;  // bottom row
  push(e);
  e = {};
  e.type = SDL_MOUSEWHEEL;
  // PumpEvents() reads the precise fields, so this value is the one that reaches the sink.
  e.wheel.preciseY = 2;
  e.wheel.y = 2;
  push(e);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 3;
  // Expected as 0.5 * 320 = 160 across and (1 - 0.25) * 200 = 150 up, with phase 0 for a finger
  // going down.
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  push(e);
  e = {};
  e.type = SDL_QUIT;
  push(e);

  host->PumpEvents(j);
  // Ten events went in and nine lines come out: the repeated BackQuote is the one dropped.
  const std::vector<std::string> expected{
      "key BackQuote down", "key Backspace down", "key Return up",     "text é", "button 0 down 10,199",
      "move 20,0",          "wheel 0,2",          "touch 3 0 160,150", "quit"};
  EXPECT_EQ(j.lines, expected);
}

}  // namespace
}  // namespace engine
