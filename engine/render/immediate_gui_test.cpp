// Immediate-mode labels: drawn in the frame that asked for them, at their GUI rectangle
// (y down from the top), over every other source, and gone the frame after.
#include "engine/render/immediate_gui.h"

#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

TEST(ImmediateGui, ALabelIsDrawnInTheFrameThatAsksForItOnly) {
  ImmediateGui::Clear();
  Screen::SetSize(400, 300);
  ImmediateGui::Label({5, 1, 100, 30}, "# items list");
  ImmediateGui::Label({5, 20, 100, 30}, "Coin \u00a9 $");
  EXPECT_EQ(ImmediateGui::pending().size(), 2u);
  RenderSystem::DrawFrame();
  ASSERT_EQ(ImmediateGui::lastDrawn().size(), 2u);
  EXPECT_EQ(ImmediateGui::lastDrawn()[0], (GuiLabel{{5, 1, 100, 30}, "# items list"}));
  EXPECT_TRUE(ImmediateGui::pending().empty());
  const auto& quads = RenderSystem::lastFrame().quads();
  ASSERT_GE(quads.size(), 2u);
  const DrawQuad& first = quads[quads.size() - 2];  // the GUI draws last, in the order asked
  ASSERT_NE(first.texture, nullptr);
  // The rectangle 1 px below the top edge, 30 px high: y from 269 to 299 counted from below.
  EXPECT_EQ(first.clip, (Rect{5, 269, 100, 30}));
  EXPECT_GE(first.rect.x, 5);
  EXPECT_LE(first.rect.yMax(), 299.001f);
  EXPECT_GT(first.rect.y, 269);  // top-aligned: one 12 px line sits high in the 30 px box
  RenderSystem::DrawFrame();
  EXPECT_TRUE(ImmediateGui::lastDrawn().empty());
  ImmediateGui::Clear();
}

}  // namespace
}  // namespace engine
