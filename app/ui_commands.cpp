// Script commands of the input and drawing layers: screenshot, and (with the screen-layout
// layer) click, drag, type, key and touch.
#include <cstdio>
#include <iostream>

#include "app/runner.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/data_folder.h"

#if DRESSUP_HAVE_RENDER
#include "engine/render/screen.h"
#include "engine/render/screenshot.h"
#endif
#if DRESSUP_HAVE_UI
#include "engine/ui/ui_automation.h"
#endif
#if DRESSUP_HAVE_EVENTS
#include "events/game_manager.h"
#endif

namespace dressup {

// The commands added depend on the build flags. One whose layer is compiled out never enters the
// table, so a script using it gets the "unknown command" error from ScriptCommands::Run.
void AddUiCommands(ScriptCommands& commands) {
#if DRESSUP_HAVE_RENDER
  commands.Add("screenshot", "screenshot FILE", [](ScriptContext& ctx, const std::string& a) {
    auto [file, rest] = SplitFirstToken(a);
    if (file.empty() || !rest.empty()) throw ScriptError("screenshot takes one file name");
    // Refuses ".." anywhere, even within a name such as "a..b.png". The empty name was ruled out
    // above, so file[0] is a real character.
    if (file.find("..") != std::string::npos || file[0] == '/')
      throw ScriptError("screenshot files go inside the data folder: no '..' or leading '/'");
    // Two flags, because the capture may fail to report at all or may report that nothing was
    // written; both end in the same error after the frame.
    bool done = false, ok = false;
    engine::Screenshot::Capture(file, [&](const std::filesystem::path&, bool written) {
      done = true;
      ok = written;
    });
    ctx.runFrames(1);  // drawn, then captured at the end of that frame
    if (!done || !ok) throw ScriptError("screenshot " + file + " was not written");
  });
  commands.Add("resize", "resize WIDTHxHEIGHT", [](ScriptContext& ctx, const std::string& a) {
    int w = 0, h = 0;
    char tail = 0;
    // The trailing %c matches only if something follows the height: "800x600" gives 2 conversions,
    // "800x600x" gives 3 and "800" gives 1, so only the exact form passes. A trailing space also
    // counts as a third.
    if (std::sscanf(a.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0)
      throw ScriptError("resize takes WIDTHxHEIGHT, both above 0");
    if (!engine::Screen::RequestSize(w, h)) throw ScriptError("resize: no window or frame to resize");
    ctx.runFrames(1);  // laid out and drawn at the new size
  });
#endif
#if DRESSUP_HAVE_UI
  // Captures nothing, so the handlers below can hold their own copy and stay valid after this
  // function returns.
  auto find = [](ScriptContext& ctx, const std::string& path) -> engine::GameObject& {
    if (path.empty()) throw ScriptError("expected an object path");
    engine::GameObject* o = ctx.scene.Find(path);
    if (!o) throw ScriptError("no object at path '" + path + "'");
    return *o;
  };
  commands.Add("click", "click PATH", [find](ScriptContext& ctx, const std::string& a) {
    auto [path, rest] = SplitFirstToken(a);
    if (!rest.empty()) throw ScriptError("click takes one path");
    engine::UiAutomation::Click(find(ctx, path));
  });
  commands.Add("drag", "drag FROM_PATH TO_PATH", [find](ScriptContext& ctx, const std::string& a) {
    auto [from, rest] = SplitFirstToken(a);
    // Either path may be quoted: `"A B" C` splits into A B and C. A missing second path leaves
    // `to` empty and is refused.
    auto [to, extra] = SplitFirstToken(rest);
    if (to.empty() || !extra.empty()) throw ScriptError("drag takes two paths");
    engine::UiAutomation::Drag(find(ctx, from), find(ctx, to));
  });
  commands.Add("type", "type TEXT", [](ScriptContext& ctx, const std::string& a) {
    // Not a verbatim command: blanks before the text are dropped, while quotes and trailing blanks
    // are typed.
    engine::UiAutomation::Type(a);
    ctx.runFrames(1);
  });
  commands.Add("key", "key NAME", [](ScriptContext& ctx, const std::string& a) {
    if (a.empty() || a.find(' ') != std::string::npos) throw ScriptError("key takes one key name");
    engine::UiAutomation::Key(a);
    ctx.runFrames(1);
  });
  commands.Add("touch", "touch FINGER began|moved|ended X Y", [](ScriptContext&, const std::string& a) {
    int finger = 0;
    char phase[16] = {};
    float x = 0, y = 0;
    char tail = 0;
    // %15s leaves room for the terminator in phase[16]. The space before %c skips trailing blanks,
    // so only a real fifth item makes the count 5.
    if (std::sscanf(a.c_str(), "%d %15s %f %f %c", &finger, phase, &x, &y, &tail) != 4)
      throw ScriptError("touch takes FINGER began|moved|ended X Y");
    std::string p = phase;
    int code = p == "began" ? 0 : p == "moved" ? 1 : p == "ended" ? 2 : -1;
    if (code < 0) throw ScriptError("touch phase is began, moved or ended");
    // Unlike type and key, this handler runs no frame itself.
    engine::UiAutomation::Touch(finger, code, {x, y});
  });
#endif
#if DRESSUP_HAVE_EVENTS
  // The rest of the line is the bullet, verbatim: spaces and quotes included.
  commands.Add("fire", "fire BULLET", [](ScriptContext&, const std::string& a) {
    // Only a truly empty rest is refused. With two spaces after the word, the bullet begins with a
    // space.
    if (a.empty()) throw ScriptError("fire needs a bullet");
    Loom::GMES::GameManager::Fire(a);
  }, /*verbatim=*/true);
#endif
  (void)commands;
}

}  // namespace dressup
