#include "engine/ui/ui_system.h"

#include <algorithm>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/orientation_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/world_rect_fitter.h"

namespace engine {

namespace {

struct State {
  std::vector<Scene*> installed;
  std::vector<Canvas*> canvases;
  std::vector<LayoutGroup*> groups;
  std::vector<Handle<RectTransform>> dirty, processing;
  std::uint64_t runs = 0;
  LayoutDirection direction = LayoutDirection::LeftToRight;
};
State& S() {
  static auto* s = new State;  // hooks may run while tests tear down statics
  return *s;
}

// Lives in the scene's hooks: when the scene goes, so does its entry in `installed`.
struct InstallMark {
  Scene* scene;
  ~InstallMark() { std::erase(S().installed, scene); }
};

RectTransform* ParentRect(RectTransform& rt) {
  GameObject* p = rt.gameObject().parent();
  return p ? AsRect(*p) : nullptr;
}

GameObject* RaycastNode(RectTransform& rt, Vector2 p) {
  if (CanvasGroup* g = rt.group(); g && !g->blocksRaycasts) return nullptr;
  if (rt.mask() && !rt.CachedContains(p)) return nullptr;
  // Nothing in this subtree is under the point: skip it whole.
  if (!rt.SubtreeMayContain(p)) return nullptr;
  const auto& kids = rt.gameObject().children();
  auto visit = [&](std::size_t i) -> GameObject* {
    GameObject& c = *kids[i];
    if (!c.activeInHierarchy()) return nullptr;
    RectTransform* crt = AsRect(c);
    return crt ? RaycastNode(*crt, p) : nullptr;
  };
  if (const auto* near = rt.ChildrenNear(p)) {
    for (std::size_t k = near->size(); k-- > 0;)  // later siblings are on top
      if (GameObject* hit = visit((*near)[k])) return hit;
  } else {
    for (std::size_t i = kids.size(); i-- > 0;)
      if (GameObject* hit = visit(i)) return hit;
  }
  if (Graphic* g = rt.graphic(); g && g->raycastTarget && rt.CachedContains(p)) return &rt.gameObject();
  return nullptr;
}

}  // namespace

class UiLayoutPass {
 public:
  static void Process(RectTransform& rt, bool forced) {
    const bool recompute = forced || rt.selfDirty_;
    const bool moveOnly = recompute && !forced && rt.moveOnly_;
    rt.selfDirty_ = rt.childDirty_ = rt.moveOnly_ = false;
    bool forceChildren = recompute;
    if (recompute) {
      const Frame before = Frame::Of(rt);
      if (moveOnly && Moved(rt, before)) return;
      if (rt.fitter_) static_cast<ContentSizeFitter*>(rt.fitter_)->Apply();
      rt.SyncLocalPosition();
      rt.RefreshWorldCache(ParentRect(rt));
      if (rt.layoutController_) static_cast<LayoutGroup*>(rt.layoutController_)->ApplyLayout();
      if (rt.graphic_) rt.graphic_->OnRectChanged();
      // A layout group that only re-placed its children (a child shown, hidden, moved or
      // resized) while its own place and size stayed: the children it moved are marked and
      // redone below, the others stand where they stood. In a long list where one gap moves,
      // that is a few entries instead of all of them. A forced pass (a parent moved, the
      // layout direction flipped) still redoes everything.
      if (!forced && rt.layoutController_ && before == Frame::Of(rt)) forceChildren = false;
    }
    for (const auto& child : rt.gameObject().children()) {
      RectTransform* c = AsRect(*child);
      if (c && (forceChildren || c->selfDirty_ || c->childDirty_)) Process(*c, forceChildren);
    }
  }

 private:
  // What a child's placement reads from its parent.
  struct Frame {
    Affine world;
    float rotation, scale;
    Rect rect;
    static Frame Of(const RectTransform& rt) { return {rt.world_, rt.worldRotation_, rt.worldScale_, rt.rect()}; }
    bool operator==(const Frame& o) const {
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          if (world.m[r][c] != o.world.m[r][c]) return false;
      return world.t.x == o.world.t.x && world.t.y == o.world.t.y && world.t.z == o.world.t.z &&
             rotation == o.rotation && scale == o.scale && rect == o.rect;
    }
    // Equal but for the translation.
    bool SameButPlace(const Frame& o) const {
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          if (world.m[r][c] != o.world.m[r][c]) return false;
      return rotation == o.rotation && scale == o.scale && rect == o.rect;
    }
  };

  // The rectangle only moved (a scroll dragging its content): its size, rotation and scale
  // stayed, so the children keep their places relative to it and only their world values
  // follow. A list of a thousand rows then costs a walk, not a layout of every row. False,
  // with nothing skipped yet, when the move turned out to change more than the place.
  static bool Moved(RectTransform& rt, const Frame& before) {
    rt.SyncLocalPosition();
    rt.RefreshWorldCache(ParentRect(rt));
    if (!before.SameButPlace(Frame::Of(rt))) return false;
    Follow(rt);
    return true;
  }
  static void Follow(RectTransform& parent) {
    for (const auto& child : parent.gameObject().children()) {
      RectTransform* c = AsRect(*child);
      if (!c) continue;
      // Changed itself as well: the full pass a moving parent would give it.
      if (c->selfDirty_) {
        Process(*c, true);
        continue;
      }
      c->childDirty_ = false;
      c->RefreshWorldPlace(parent);
      Follow(*c);
    }
  }
};

// RectTransform's private members are reached through this friend.
void UiSystem::UpdateLayout() {
  State& s = S();
  OrientationLayout::ApplyAll();
  for (Canvas* c : s.canvases)
    if (c->gameObject().parent() == nullptr) c->FitScreen();
  for (LayoutGroup* g : s.groups) g->CheckChildren();
  if (s.dirty.empty()) return;
  ++s.runs;
  s.processing.clear();
  std::swap(s.dirty, s.processing);
  for (auto& h : s.processing) {
    RectTransform* rt = h.get();
    if (!rt) continue;
    rt->inDirtyList_ = false;
    UiLayoutPass::Process(*rt, false);
  }
  s.processing.clear();
  WorldRectFitter::AfterLayout();
}

void UiSystem::Install(Scene& scene) {
  State& s = S();
  if (std::find(s.installed.begin(), s.installed.end(), &scene) != s.installed.end()) return;
  s.installed.push_back(&scene);
  std::shared_ptr<InstallMark> mark(new InstallMark{&scene});  // no temporary: its destructor would unmark
  scene.AddHook(FramePhase::Input, [mark] { Input::BeginFrame(); });
  scene.AddHook(FramePhase::Pointer, [] {
    if (EventSystem* es = EventSystem::current()) es->Process();
  });
  scene.AddHook(FramePhase::Layout, [] { UpdateLayout(); });
}

void UiSystem::SetLayoutDirection(LayoutDirection d) {
  State& s = S();
  if (d == s.direction) return;
  s.direction = d;
  // A root's recompute reaches every rectangle below it, hidden ones included.
  for (Canvas* c : s.canvases)
    if (RectTransform* rt = c->rectTransform()) rt->SetDirty();
}

LayoutDirection UiSystem::layoutDirection() { return S().direction; }

const std::vector<Canvas*>& UiSystem::canvases() { return S().canvases; }

GameObject* UiSystem::Raycast(Vector2 screen) {
  const auto& cs = S().canvases;
  for (std::size_t i = cs.size(); i-- > 0;) {
    Canvas* c = cs[i];
    RectTransform* rt = c->rectTransform();
    if (!rt || !c->gameObject().activeInHierarchy()) continue;
    if (GameObject* hit = RaycastNode(*rt, screen)) return hit;
  }
  return nullptr;
}

std::uint64_t UiSystem::layoutRuns() { return S().runs; }

void UiSystem::AddCanvas(Canvas* c) {
  auto& v = S().canvases;
  if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
  SortCanvases();
}
void UiSystem::RemoveCanvas(Canvas* c) { std::erase(S().canvases, c); }
void UiSystem::SortCanvases() {
  auto& v = S().canvases;
  std::stable_sort(v.begin(), v.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
}
void UiSystem::AddLayoutGroup(LayoutGroup* g) {
  auto& v = S().groups;
  if (std::find(v.begin(), v.end(), g) == v.end()) v.push_back(g);
}
void UiSystem::RemoveLayoutGroup(LayoutGroup* g) { std::erase(S().groups, g); }
void UiSystem::AddDirtyRoot(RectTransform* rt) { S().dirty.emplace_back(rt); }

}  // namespace engine
