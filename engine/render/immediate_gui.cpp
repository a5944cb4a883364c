/*
 * Collects text labels between draw phases and turns them into clipped quads when the render
 * system asks for draws. Label() appends to one process-wide source; its CollectDraws() moves the
 * batch to the drawn list, shapes each text and adds a quad. The source registers itself on first
 * use.
 */
#include "engine/render/immediate_gui.h"

#include <limits>

#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/text_layout.h"

namespace engine {

namespace {

struct GuiSource : IDrawSource {
  std::vector<GuiLabel> pending, drawn;

  void CollectDraws(DrawList& out) override {
    // The swap keeps this batch readable through lastDrawn() and hands the older vector's storage
    // back to pending for reuse.
    drawn.swap(pending);
    pending.clear();
    const float screenHeight = static_cast<float>(Screen::height());
    for (const GuiLabel& l : drawn) {
      TextStyle style;
      style.fontSize = 12;
      style.color = {1, 1, 1, 1};
      style.wrap = false;
      style.richText = false;
      style.boxWidth = l.rect.width;
      style.boxHeight = l.rect.height;
      auto shaped = TextLayout::Shape(l.text, style);
      if (!shaped || !shaped->texture) continue;
      // GUI rectangles count y down from the top; the draw list counts it up from the bottom.
      const float bottom = screenHeight - l.rect.y - l.rect.height;
      // With a 600 px high screen, a label at y 20 and height 50 gets bottom = 530, so its clip
      // spans 530 to 580 from below.
      DrawQuad q;
      q.texture = shaped->texture.get();
      q.rect = {l.rect.x + shaped->offset.x, bottom + shaped->offset.y, shaped->width, shaped->height};
      q.clip = {l.rect.x, bottom, l.rect.width, l.rect.height};
      out.Add(q);
    }
  }
  // Over every screen.
  int order() const override { return std::numeric_limits<int>::max(); }
};

GuiSource& Source() {
  static GuiSource* s = [] {
    auto* g = new GuiSource;  // lives for the process, like the render system
    RenderSystem::AddSource(g);
    return g;
  }();
  return *s;
}

}  // namespace

void ImmediateGui::Label(const Rect& rect, std::string text) { Source().pending.push_back({rect, std::move(text)}); }
const std::vector<GuiLabel>& ImmediateGui::pending() { return Source().pending; }
const std::vector<GuiLabel>& ImmediateGui::lastDrawn() { return Source().drawn; }
void ImmediateGui::Clear() {
  Source().pending.clear();
  Source().drawn.clear();
}

}  // namespace engine
