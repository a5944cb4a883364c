// Test fixture for the market screens: the model fixture plus an 800x600 canvas with an event
// system in the same scene, and builders for the panel and list trees a scene file would hold.
#pragma once

#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/box_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "market/market_test_fixture.h"
#include "market/ui/drop_zones.h"
#include "market/ui/item_widgets.h"
#include "market/ui/market_inventory_menu.h"
#include "market/ui/menus.h"
#include "market/ui/panels.h"

namespace Loom::MKT::testing {

class MarketUiFixture : public MarketFixture {
 public:
  void SetUp() override {
    MarketFixture::SetUp();
    engine::Screen::SetSize(800, 600);
    engine::Input::Reset();
    MakeManager();
    MKT_Manager::ready = true;
    canvas = engine::GameObject::Create("Canvas", nullptr, engine::TypeInfoOf<engine::RectTransform>());
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  }

  using Rect = engine::Rect;

  // A rectangle placed by its bottom-left corner.
  engine::GameObject* Box(const std::string& name, engine::GameObject* parent, Rect r = {0, 0, 100, 40}) {
    engine::GameObject* o = engine::GameObject::Create(name, parent ? parent : canvas,
                                                       engine::TypeInfoOf<engine::RectTransform>());
    auto* rt = static_cast<engine::RectTransform*>(&o->transform());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({r.width, r.height});
    rt->SetAnchoredPosition({r.x, r.y});
    return o;
  }
  engine::GameObject* Label(const std::string& path, engine::GameObject* root) {
    engine::GameObject* o = Path(path, root);
    o->AddComponent<engine::Text>();
    return o;
  }
  engine::GameObject* ButtonAtPath(const std::string& path, engine::GameObject* root) {
    engine::GameObject* o = Path(path, root);
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::Button>();
    return o;
  }
  // Creates the objects along a "/"-path that do not exist yet; returns the last.
  engine::GameObject* Path(const std::string& path, engine::GameObject* root) {
    engine::GameObject* at = root;
    std::size_t b = 0;
    while (b <= path.size()) {
      std::size_t e = path.find('/', b);
      if (e == std::string::npos) e = path.size();
      std::string part = path.substr(b, e - b);
      engine::GameObject* next = at->Find(part);
      at = next ? next : Box(part, at);
      b = e + 1;
    }
    return at;
  }

  // The children every count panel reads: a count group with slider and input, labels, an
  // accept button and the price switches.
  template <class P>
  P* CountPanel(const std::string& name) {
    engine::GameObject* root = Box(name, nullptr, {0, 0, 400, 300});
    root->SetActive(false);
    auto* p = root->AddComponent<P>();
    Path("Body/Input", root);
    auto* slider = Path("Body/Input/Slider", root)->AddComponent<engine::Slider>();
    engine::GameObject* count = Path("Body/Input/Count", root);
    auto* field = count->AddComponent<engine::InputField>();
    field->textComponent = Label("Text", count)->GetComponent<engine::Text>();
    // Wired as the scene files wire them.
    slider->onValueChanged.calls.push_back({p, "OnSliderUpdate", engine::ArgKind::Dynamic, {}});
    field->onValueChanged.calls.push_back({p, "OnInputUpdate", engine::ArgKind::None, {}});
    for (const char* l : {"Header/Text", "Body/Item/Name", "Body/InputPrice/Text", "Body/Price/Name", "Body/From",
                          "Body/To"})
      Label(l, root);
    Path("Body/Item/Image", root)->AddComponent<engine::Image>();
    Path("Body/Price/Image", root)->AddComponent<engine::Image>();
    for (const char* b : {"Accept", "Body/InputPrice/Next", "Body/InputPrice/Back", "Body/Item/Back", "Body/Item/Next"})
      ButtonAtPath(b, root);
    return p;
  }

  static std::string LabelText(engine::GameObject& root, const std::string& path) {
    engine::GameObject* o = root.Find(path);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<missing>";
  }
  static bool Shown(engine::GameObject& root, const std::string& path) {
    engine::GameObject* o = root.Find(path);
    return o && o->activeSelf();
  }

  void Frame() { engine::Scene::Current()->Tick(1.0 / 60); }

  engine::GameObject* canvas = nullptr;
};

}  // namespace Loom::MKT::testing
