// Social screens, headless (SDL offscreen driver, software renderer, 800 x 600), each with the
// smaller size in the same run so the growth can be read off:
//   BM_ScoreboardPage/N  - a page of ten places from a board of N scores arrives and is drawn
//                          (the service pages the board; the screen gets ten) - 100 and 100000,
//                          target: /100000 at most 1.5 x /100;
//   BM_FriendListScroll/N - one frame of a friend list of N friends scrolling - 50 and 1000,
//                          target: /1000 at most 2 x /50 (60 frames a second).
// Run: SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./bench_social
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/ui/box_layout_group.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_types.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "social/ass_custom.h"
#include "social/client_register_types.h"
#include "social/ui/custom_store_friend_list.h"
#include "social/ui/custom_store_scoreboard_renderer.h"

using namespace engine;
using namespace Loom::Social;

namespace {

engine::sdl::SdlRenderer* Renderer() {
  static std::unique_ptr<engine::sdl::SdlRenderer> r = [] {
    Log::SetCaptureStacks(false);
    RegisterUiTypes();
    RegisterSocialClientTypes();
    Screen::SetSize(800, 600);
    auto made = engine::sdl::SdlRenderer::CreateOffscreen(800, 600);
    RenderSystem::SetRenderer(made.get());
    return made;
  }();
  return r.get();
}

GameObject* Ui(const std::string& name, GameObject* parent, Vector2 size = {100, 30}) {
  GameObject* o = GameObject::Create(name, parent, TypeInfoOf<RectTransform>());
  AsRect(*o)->SetSizeDelta(size);
  return o;
}
GameObject* Label(const std::string& name, GameObject* parent, Vector2 size = {100, 30}) {
  GameObject* o = Ui(name, parent, size);
  o->AddComponent<Text>()->SetFontSize(14);
  return o;
}

// A scene with a canvas and a client object that never connects, holding the player's records.
struct Stage {
  std::unique_ptr<Scene> scene = std::make_unique<Scene>("bench-social");
  std::unique_ptr<ScopedScene> scoped = std::make_unique<ScopedScene>(*scene);
  GameObject* canvas = nullptr;
  ASS_CUSTOM* client = nullptr;

  Stage() {
    canvas = GameObject::Create("Canvas", nullptr, TypeInfoOf<RectTransform>());
    canvas->AddComponent<Canvas>();
    GameObject* holder = GameObject::Create("Social");
    holder->SetActive(false);
    client = holder->AddComponent<ASS_CUSTOM>();
    client->autoInit = false;
    client->assProfile.username = "bench_me";
    ASS::core = std::shared_ptr<IASSCORE>(std::shared_ptr<void>(), static_cast<IASSCORE*>(client));
    RenderSystem::Install(*scene);
  }
  ~Stage() { ASS::core.reset(); }
};

void BM_ScoreboardPage(benchmark::State& state) {
  Renderer();
  const int n = static_cast<int>(state.range(0));
  // The service's board, best first.
  std::vector<ASSScore> all(n);
  for (int i = 0; i < n; ++i) {
    all[i].user.username = "player" + std::to_string(i + 1);
    all[i].ranking = i + 1;
    all[i].score = static_cast<float>(n - i);
  }
  Stage s;
  GameObject* screen = Ui("Board", s.canvas, {800, 600});
  screen->SetActive(false);
  Label("Title", screen);
  Label("Description", screen);
  GameObject* rows = Ui("Rows", screen, {780, 500});
  rows->AddComponent<VerticalLayoutGroup>();
  for (int r = 1; r <= 10; ++r) {
    GameObject* row = Ui(std::to_string(r), screen, {780, 40});
    row->SetParent(rows, false);
    row->AddComponent<Image>()->SetColor({0.9f, 0.9f, 0.95f, 1});
    row->AddComponent<Button>();
    row->AddComponent<HorizontalLayoutGroup>();
    Label("Rank", row, {80, 40});
    Label("Name", row, {400, 40});
    Label("Score", row, {200, 40});
  }
  GameObject* you = Ui("You", screen, {780, 40});
  Label("Rank", you);
  Label("Name", you);
  Label("Score", you);
  auto* board = screen->AddComponent<CustomStoreScoreboardRenderer>();
  board->pathIndex = "Rows/";
  screen->SetActive(true);
  // Ten pages in turn at both sizes, spread over the whole board: the same number of distinct
  // texts, so the label cache treats both alike and only the board's size differs.
  const int stride = std::max(1, n / 100);
  int page = 0;
  for (auto _ : state) {
    // What the service sends for one page.
    ASSScoreboard reply;
    reply.id = "likes";
    reply.name = "Most liked";
    const int first = (page++ % 10) * stride * 10;
    reply.top10 = MakeList(std::vector<ASSScore>(all.begin() + first, all.begin() + std::min(n, first + 10)));
    reply.yourScore = all[n / 2];
    board->OnBoard(reply, board->lastRequest());
    s.scene->Tick(1.0 / 60);
  }
  state.counters["quads"] = static_cast<double>(RenderSystem::lastFrame().size());
}
BENCHMARK(BM_ScoreboardPage)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FriendListScroll(benchmark::State& state) {
  Renderer();
  const int n = static_cast<int>(state.range(0));
  Stage s;
  std::vector<ASSUser> friends;
  for (int i = 0; i < n; ++i) {
    ASSUser u;
    u.username = "friend" + std::to_string(i);
    ASSUser::Username2Name.Set(u.username, "Friend number " + std::to_string(i));
    friends.push_back(u);
  }
  s.client->assProfile.friends = MakeList(std::move(friends));
  GameObject* screen = Ui("Friends", s.canvas, {400, 600});
  screen->SetActive(false);
  GameObject* view = Ui("Viewport", screen, {400, 600});
  view->AddComponent<Image>()->SetColor({1, 1, 1, 1});
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = Ui("Content", view, {400, 0});
  AsRect(*content)->SetPivot({0.5f, 1});
  content->AddComponent<VerticalLayoutGroup>();
  content->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
  scroll->content = AsRect(*content);
  GameObject* proto = Ui("Row", content, {400, 60});
  proto->AddComponent<Image>()->SetColor({0.95f, 0.9f, 0.95f, 1});
  proto->AddComponent<Button>();
  proto->AddComponent<LayoutElement>()->SetPreferredHeight(60);
  Label("Title", proto, {300, 60});
  Ui("Request", proto)->SetActive(false);
  auto* list = screen->AddComponent<CustomStoreFriendList>();
  list->table = content;
  list->proto = proto;
  screen->SetActive(true);
  for (int i = 0; i < 3; ++i) s.scene->Tick(1.0 / 60);  // lay out and shape once
  const float height = 60.0f * static_cast<float>(n) - 600;
  float y = 0;
  for (auto _ : state) {
    y += 7;
    if (y > height) y = 0;
    AsRect(*content)->SetAnchoredPosition({0, y});  // what a drag does to the content
    s.scene->Tick(1.0 / 60);
  }
  state.counters["rows"] = static_cast<double>(list->rowCount());
  state.counters["quads"] = static_cast<double>(RenderSystem::lastFrame().size());
}
BENCHMARK(BM_FriendListScroll)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
