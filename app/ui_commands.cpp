// Script commands of the input and drawing layers: screenshot, and (with the screen-layout
// layer) click, drag, type, key and touch.
#include <iostream>

#include "app/runner.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/data_folder.h"

#if DRESSUP_HAVE_RENDER
#include "engine/render/screenshot.h"
#endif

namespace dressup {

void AddUiCommands(ScriptCommands& commands) {
#if DRESSUP_HAVE_RENDER
  commands.Add("screenshot", "screenshot FILE", [](ScriptContext& ctx, const std::string& a) {
    auto [file, rest] = SplitFirstToken(a);
    if (file.empty() || !rest.empty()) throw ScriptError("screenshot takes one file name");
    if (file.find("..") != std::string::npos || file[0] == '/')
      throw ScriptError("screenshot files go inside the data folder: no '..' or leading '/'");
    bool done = false, ok = false;
    engine::Screenshot::Capture(file, [&](const std::filesystem::path&, bool written) {
      done = true;
      ok = written;
    });
    ctx.runFrames(1);  // drawn, then captured at the end of that frame
    if (!done || !ok) throw ScriptError("screenshot " + file + " was not written");
  });
#endif
  (void)commands;
}

}  // namespace dressup
