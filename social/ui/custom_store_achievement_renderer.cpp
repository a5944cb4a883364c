/*
 * Asks the social core for the achievements on every enable and turns the answer into table rows.
 * The callback only stores the list and raises a flag; the next Update does the drawing. Render
 * fills one hidden template per achievement and clones it, so the texts, marks and picture address
 * must be set before AddRow.
 */
#include "social/ui/custom_store_achievement_renderer.h"

#include "backend/kestrel_image_loader.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "social/ass_custom.h"
#include "social/iasscore.h"
#include "social/ui/social_table.h"

namespace Loom::Social {

void CustomStoreAchievementRenderer::OnEnable() { Reflesh(); }

// Without a core it returns before touching the loading screen, which would otherwise wait for an
// answer that cannot come.
void CustomStoreAchievementRenderer::Reflesh() {
  auto core = ASS::core;
  if (!core) return;
  if (auto* o = loadingScreen.get()) o->SetActive(true);
  engine::Handle<CustomStoreAchievementRenderer> self(this);
  core->LoadAchievements([self](const ASSList<ASSAchievement>& list) {
    if (auto* s = self.get()) s->OnAchievements(list);
  }, "");
}

void CustomStoreAchievementRenderer::OnAchievements(const ASSList<ASSAchievement>& list) {
  // A null list becomes an empty one, because Render dereferences it unchecked.
  achievements = list ? list : MakeList<ASSAchievement>();
  updated = true;
}

void CustomStoreAchievementRenderer::Update() {
  if (updated) Render();
}

void CustomStoreAchievementRenderer::Render() {
  if (auto* o = loadingScreen.get()) o->SetActive(false);
  updated = false;
  if (auto* p = proto.get()) p->SetActive(false);
  // Old rows go first, so rendering again does not double the list.
  ClearTable(table.get());
  rows_ = 0;
  // With no toggle assigned, locked and unlocked achievements are both listed.
  const bool onlyOpen = openOnly && openOnly->isOn();
  auto client = ASS_CUSTOM::Instance();
  const std::string gameId = client ? client->game_id : std::string();
  for (const ASSAchievement& a : *achievements) {
    if (onlyOpen && !a.open) continue;
    // The template is filled, then cloned: the clone carries the texts and marks.
    if (auto* t = proto_title.get()) t->SetText(ASS_CUSTOM::Translate(a.name));
    if (auto* t = proto_desc.get()) t->SetText(ASS_CUSTOM::Translate(a.description));
    if (auto* o = proto_locked.get()) o->SetActive(!a.open);
    if (auto* o = proto_unlocked.get()) o->SetActive(a.open);
    // Only the address is set on the template; loading is started on the clone below.
    if (auto* img = proto_image.get()) img->url = "games/" + gameId + "/achievements/" + a.id + "/icon.png";
    engine::GameObject* row = AddRow(proto.get(), table.get());
    // Without a row the remaining entries would fail the same way, so the loop ends and rows_
    // holds what was made.
    if (!row) break;
    ++rows_;
    if (auto* img = row->GetComponentInChildren<Kestrel::KestrelImageLoader>(true)) img->Load();
  }
  // Counts the rows made, so a filter that leaves nothing also brings up the notice.
  if (auto* n = notFound.get()) n->SetActive(rows_ == 0);
  if (onlyOpen && rows_ == 0) openOnly->SetIsOn(false);
}

void CustomStoreAchievementRenderer::Reflect(engine::TypeBuilder<CustomStoreAchievementRenderer>& t) {
  using A = CustomStoreAchievementRenderer;
  t.Field("openOnly", &A::openOnly)
      .Field("table", &A::table)
      .Field("proto", &A::proto)
      .Field("loadingScreen", &A::loadingScreen)
      .Field("notFound", &A::notFound)
      .Field("proto_title", &A::proto_title)
      .Field("proto_desc", &A::proto_desc)
      .Field("proto_locked", &A::proto_locked)
      .Field("proto_unlocked", &A::proto_unlocked)
      .Field("proto_image", &A::proto_image)
      .Method("Reflesh", &A::Reflesh)
      .Method("Render", &A::Render);
}

}  // namespace Loom::Social
