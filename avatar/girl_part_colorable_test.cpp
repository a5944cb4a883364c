// Colourable pieces: default tint, colours from the outfit, unreadable colours.
#include "avatar/girl_part_colorable.h"

#include <gtest/gtest.h>

#include "avatar/avatar_test_util.h"
#include "avatar/girl_viewer.h"

namespace Loom::Avatar {
namespace {

struct ColorableTest : ::testing::Test, testing::SceneFixture {
  GirlPartColorable* Piece(const char* name, engine::GameObject* parent, engine::Color tint) {
    auto* o = engine::GameObject::Create(name, parent);
    o->SetActive(false);  // so the tint is set before the piece wakes
    o->AddComponent<engine::SpriteRenderer>()->color = tint;
    auto* c = o->AddComponent<GirlPartColorable>();
    c->Propery = "Hair";
    // Activation runs Awake, which finds the renderer and reads its colour, so both must be in
    // place before this line.
    o->SetActive(true);
    return c;
  }
};

TEST_F(ColorableTest, TakesItsTintAsDefaultAndFollowsTheOutfit) {
  auto* p = Piece("Hair1", nullptr, {0.5f, 0.25f, 0, 1});
  EXPECT_TRUE(p->awaken);
  EXPECT_EQ(p->default_color, (engine::Color{0.5f, 0.25f, 0, 1}));
  auto d = GirlData::Default();
  d->Set("Hair_color", "#FF0000FF");
  p->RefleshData(d);
  // The text reads as red, green, blue, alpha in pairs of hex digits: FF becomes 1 and 00 becomes
  // 0.
  EXPECT_EQ(p->GetColor(), (engine::Color{1, 0, 0, 1}));
  p->RefleshData(GirlData::Default());  // no entry: its own tint again
  EXPECT_EQ(p->GetColor(), p->default_color);
}

TEST_F(ColorableTest, UnreadableColourShowsTheDefaultAndWarnsOnce) {
  testing::LogRecorder log;
  auto* p = Piece("Hair1", nullptr, {0.5f, 0.5f, 0.5f, 1});
  auto d = GirlData::Default();
  d->Set("Hair_color", "#12");
  // Blue is neither the default tint nor the outfit's colour, so the piece matches its default
  // below only if the refresh really resets it.
  p->SetColor({0, 0, 1, 1});
  p->RefleshData(d);
  p->RefleshData(d);
  EXPECT_EQ(p->GetColor(), p->default_color);
  EXPECT_EQ(log.Count("warning: GirlPartColorable Hair: unreadable colour '#12', default tint shown"), 1);
}

TEST_F(ColorableTest, APieceNeverCreatedIsLeftAlone) {
  auto* o = engine::GameObject::Create("Sleeping");
  o->SetActive(false);
  auto* r = o->AddComponent<engine::SpriteRenderer>();
  r->color = {0, 1, 0, 1};
  auto* c = o->AddComponent<GirlPartColorable>();
  // Awake has not run on this inactive object and default_color is still white, so the reset has
  // to leave the renderer's green alone.
  c->ResetColor();
  EXPECT_FALSE(c->awaken);
  EXPECT_EQ(r->color, (engine::Color{0, 1, 0, 1}));
}

TEST_F(ColorableTest, GetColorablesListsShownPiecesOfThePartInSceneOrder) {
  auto* root = engine::GameObject::Create("Root");
  auto* a = Piece("A", root, {1, 1, 1, 1});
  auto* b = Piece("B", root, {1, 1, 1, 1});
  auto* hidden = Piece("C", root, {1, 1, 1, 1});
  // Hidden after it woke, so C is left out for its visibility alone, whereas D below is shown but
  // belongs to another part. D gets its part after creation, which works because the search reads
  // Propery at the time of the call.
  hidden->gameObject().SetActive(false);
  Piece("D", root, {1, 1, 1, 1})->Propery = "Top";
  EXPECT_EQ(GirlPartColorable::GetColorables("Hair"), (std::vector<GirlPartColorable*>{a, b}));
}

TEST_F(ColorableTest, RedesignPutsEveryPieceBackToItsTint) {
  auto* p = Piece("Hair1", nullptr, {0.2f, 0.2f, 0.2f, 1});
  auto* hidden = Piece("Hair2", nullptr, {0.3f, 0.3f, 0.3f, 1});
  // The hidden piece has already woken and so has a tint of its own to return to; it is dyed first
  // and hidden afterwards.
  hidden->SetColor({1, 0, 0, 1});
  hidden->gameObject().SetActive(false);
  p->SetColor({1, 0, 0, 1});
  // Neither piece is a child of Viewer, so the reset has to reach them through the scene and not
  // through the viewer's own objects.
  auto* viewer = engine::GameObject::Create("Viewer")->AddComponent<GirlViewer>();
  viewer->Redesign();
  EXPECT_EQ(p->GetColor(), p->default_color);
  EXPECT_EQ(hidden->GetColor(), hidden->default_color);
}

}  // namespace
}  // namespace Loom::Avatar
