// BM_RefreshInventoryList/N: the inventory list refreshed after one change (an item bought,
// then sold again) in an inventory of N items. Entries that still show the same item are
// kept, so a refresh clones only the changed entry: the counter clones/refresh says so, and
// /5000 should cost at most 5.5x /1000 (the walk over the list is linear).
// BM_RefreshInventoryListFromScratch/N: the first fill of the list, for comparison.
// BM_DragFrame vs BM_StillFrameDrawn: one frame (pointer move, layout, draw on the offscreen
// renderer) of a list of 1000 entries with an entry dragged over it, against a frame of the
// same list with nothing dragged, drawn as well. The drag frame should cost at most 2x the
// still one. BM_StillFrame is the still frame as the game runs it, with its draw skipped
// because nothing changed: what a drag adds to an idle screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "db/database.h"
#include "engine/assets/assets.h"
#include "engine/core/register_types.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/ui/box_layout_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_types.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_automation.h"
#include "engine/ui/ui_system.h"
#include "market/bullets.h"
#include "market/inventory_controller.h"
#include "market/manager.h"
#include "market/ui/drop_zones.h"
#include "market/ui/item_widgets.h"
#include "market/ui/register_types.h"

namespace {

using namespace Loom::MKT;
using engine::GameObject;

MKT_Item* Def(const std::string& name) {
  if (MKT_Item* d = MKT_Item::Find(name)) return d;
  return engine::Assets::Create<MKT_Item>(name);
}

GameObject* Box(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
  GameObject* o = GameObject::Create(name, parent, engine::TypeInfoOf<engine::RectTransform>());
  auto* rt = engine::AsRect(*o);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({w, h});
  rt->SetAnchoredPosition({x, y});
  return o;
}

// One inventory list of `n` unique items on an 800x600 canvas, in a row of 8-pixel entries
// (the first hundred on screen).
struct Screen {
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<engine::ScopedScene> scoped;
  std::shared_ptr<InventoryDefault> player;
  MKT_InventoryDropZone* zone = nullptr;
  // Kept from the start: finding it by a walk of the whole tree in every frame would be the
  // benchmark's own cost, not the frame's.
  engine::EventSystem* events = nullptr;

  explicit Screen(int n, float entryWidth = 8) {
    scene = std::make_unique<engine::Scene>("bench");
    scoped = std::make_unique<engine::ScopedScene>(*scene);
    Loom::DB::Database::instance = std::make_shared<Loom::DB::Database>();
    auto& db = *Loom::DB::Database::Instance();
    db.market_manager_initialized = true;
    player = std::make_shared<InventoryDefault>();
    player->name = "Inventory";
    player->_inventory = engine::Assets::Create<MKT_Inventory>("bench-inv-" + std::to_string(n));
    player->inventoryController = engine::Assets::Create<MKT_StandartInventoryController>("bench-ic");
    for (int i = 0; i < n; ++i) player->_inventory->AppendUnique(std::make_shared<MKT_ItemUnique>(Def("B" + std::to_string(i))));
    db.MKT_inventories = {player};
    MKT_Manager::ready = true;

    GameObject* canvas = GameObject::Create("Canvas", nullptr, engine::TypeInfoOf<engine::RectTransform>());
    canvas->AddComponent<engine::Canvas>();
    events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    GameObject* menu = Box("Menu", canvas, 5, 595, 10, 10);
    auto* invMenu = menu->AddComponent<MKT_InventoryMenu>();
    invMenu->inventory_name = "Inventory";
    GameObject* proto = Box("Template", canvas, 0, 0, entryWidth, 40);
    proto->AddComponent<engine::Image>()->SetColor({0.9f, 0.8f, 0.9f, 1});
    proto->AddComponent<engine::CanvasGroup>();
    proto->AddComponent<Draggable>();
    auto* le = proto->AddComponent<engine::LayoutElement>();
    le->SetPreferredWidth(entryWidth);
    le->SetPreferredHeight(40);
    GameObject* name = Box("Name", proto, 0, 0, entryWidth, 10);
    name->AddComponent<ItemInfo_NameHeader>();
    proto->SetActive(false);
    GameObject* zoneObject = Box("List", canvas, 400, 300, 800, 100);
    zoneObject->AddComponent<engine::Image>();
    zoneObject->SetActive(false);
    GameObject* content = Box("Content", zoneObject, 400, 50, 800, 100);
    auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    zone = zoneObject->AddComponent<MKT_InventoryDropZone>();
    zone->target = content;
    zone->inventoryMenu = invMenu;
    zone->prototype = proto;
    zoneObject->SetActive(true);
    engine::RenderSystem::Install(*scene);
    for (int i = 0; i < 3; ++i) scene->Tick(1.0 / 60);
  }
  ~Screen() {
    scoped.reset();
    scene.reset();
    Loom::DB::Database::instance.reset();
  }
};

engine::sdl::SdlRenderer* Renderer() {
  static std::unique_ptr<engine::sdl::SdlRenderer> r = [] {
    engine::Screen::SetSize(800, 600);
    auto made = engine::sdl::SdlRenderer::CreateOffscreen(800, 600);
    engine::RenderSystem::SetRenderer(made.get());
    return made;
  }();
  return r.get();
}

void BM_RefreshInventoryList(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)));
  auto extra = std::make_shared<MKT_ItemUnique>(Def("Extra"));
  long clones = 0, refreshes = 0;
  for (auto _ : state) {
    // One change each way: the item comes in, the list refreshes; it goes out, again.
    s.player->_inventory->AppendUnique(extra);
    s.zone->Reflesh();
    clones += s.zone->clonedOnLastRefresh;
    s.player->Remove(extra);
    s.zone->Reflesh();
    clones += s.zone->clonedOnLastRefresh;
    refreshes += 2;
    s.scene->FlushDestroyed();
  }
  state.counters["clones/refresh"] = static_cast<double>(clones) / static_cast<double>(refreshes);
  state.counters["entries"] = static_cast<double>(s.zone->targetObject().childCount());
}
BENCHMARK(BM_RefreshInventoryList)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_RefreshInventoryListFromScratch(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const auto& c : s.zone->targetObject().children()) s.scene->Destroy(c.get());
    s.scene->FlushDestroyed();
    s.zone->Reflesh();
  }
  state.counters["clones/refresh"] = s.zone->clonedOnLastRefresh;
}
BENCHMARK(BM_RefreshInventoryListFromScratch)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Presses on an entry and moves the pointer far enough for a drag to begin, through the
// event system as the frame's pointer phase does.
void StartDrag(Screen& s) {
  GameObject* first = s.zone->targetObject().child(0);
  engine::UiSystem::UpdateLayout();
  engine::Vector2 at = engine::UiAutomation::ScreenCenter(*first);
  s.events->ProcessPointer({engine::PointerSample::Move, -1, 0, at});
  s.events->ProcessPointer({engine::PointerSample::Down, -1, 0, at});
  s.events->ProcessPointer({engine::PointerSample::Move, -1, 0, {at.x + 30, at.y}});
  s.scene->Tick(1.0 / 60);
}

void Hover(Screen& s, float x, float y) {
  engine::UiSystem::UpdateLayout();
  s.events->ProcessPointer({engine::PointerSample::Move, -1, 0, {x, y}});
}

void BM_DragFrame(benchmark::State& state) {
  Renderer();
  Screen s(1000);
  StartDrag(s);
  float x = 40;
  long moves = 0;
  engine::GameObject* gap = s.zone->targetObject().Find("Placeholder");
  int at = gap ? gap->GetSiblingIndex() : -1;
  for (auto _ : state) {
    // Back and forth over the list: the gap moves every frame.
    x = x > 760 ? 40 : x + 7;
    Hover(s, x, 300);
    s.scene->Tick(1.0 / 60);
    if (gap) {
      int now = gap->GetSiblingIndex();
      moves += now != at;
      at = now;
    }
  }
  // Proof that a drag was under way: the gap exists and moved in most frames.
  state.counters["gap_moves/frame"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

void BM_StillFrame(benchmark::State& state) {
  Renderer();
  Screen s(1000);
  float x = 40;
  for (auto _ : state) {
    // The pointer moves too (hovering), but nothing is dragged.
    x = x > 760 ? 40 : x + 7;
    Hover(s, x, 500);
    s.scene->Tick(1.0 / 60);
  }
}
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMicrosecond);

// The same still frame drawn: a frame where nothing changed skips its draw, a drag frame
// cannot (the entry follows the pointer), so this is the like-for-like frame to compare with.
void BM_StillFrameDrawn(benchmark::State& state) {
  Renderer();
  Screen s(1000);
  float x = 40;
  const auto drawnBefore = engine::RenderSystem::drawnFrames();
  for (auto _ : state) {
    x = x > 760 ? 40 : x + 7;
    Hover(s, x, 500);
    engine::RenderSystem::Invalidate();
    s.scene->Tick(1.0 / 60);
  }
  state.counters["drawn/frame"] = static_cast<double>(engine::RenderSystem::drawnFrames() - drawnBefore) /
                                  static_cast<double>(state.iterations());
}
BENCHMARK(BM_StillFrameDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetCaptureStacks(false);
  engine::RegisterEngineTypes();
  engine::RegisterUiTypes();
  RegisterMarketUiTypes();
  SetBulletTap([](const std::string&) {});
  const auto folder = std::filesystem::temp_directory_path() / ("bench_market_ui_" + std::to_string(getpid()));
  engine::DataFolder::Set(folder);
  std::filesystem::create_directories(folder / "assets");
  engine::Assets::SetRoot(folder / "assets");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove_all(folder);
  return 0;
}
