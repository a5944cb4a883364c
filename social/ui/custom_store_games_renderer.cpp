/*
 * Draws the catalogue from a copy of the client's `games` and polls until there is one. A pass
 * either finds no catalogue, shows the loading screen and books the next pass, or fills the table
 * and decides on the not-found sign. The row handlers keep their own copies of the texts and
 * addresses, so they work after the copied catalogue is gone.
 */
#include "social/ui/custom_store_games_renderer.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/platform/device.h"
#include "social/ass_custom.h"
#include "social/ass_reply.h"
#include "social/ui/custom_store_text_view.h"
#include "social/ui/social_table.h"

namespace Loom::Social {

namespace {
using Json = ASS_CUSTOM::Json;

std::string Member(const Json& game, const char* key) { return MemberText(game, key).value_or(""); }
}  // namespace

void CustomStoreGamesRenderer::OnEnable() { Render(); }

void CustomStoreGamesRenderer::Render() {
  if (auto* p = proto.get()) p->SetActive(false);
  ClearTable(table.get());
  rows_ = 0;
  auto client = ASS_CUSTOM::Instance();
  Json games;
  if (client) {
    // Copied under the lock, so the lock is not held while the rows are built and they all come
    // from one state of the catalogue.
    std::lock_guard lock(client->recordsLock);
    games = client->games;
  }
  auto show = [](const engine::Handle<engine::GameObject>& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
  };
  // An empty object counts as arrived: it ends the polling and shows `notFound`.
  const bool waiting = !client || !games.is_object();
  show(loadingScreen, waiting);
  show(notFound, false);
  if (waiting) {
    // Drops a pass already booked, so that calling Render() several times while waiting leaves one
    // timer, not several.
    CancelInvoke();
    Invoke(1, [this] { Render(); });
    return;
  }
  for (auto it = games.begin(); it != games.end(); ++it) {
    const Json& g = it.value();
    // The checks run in this order so that the value is read only when it is there and a boolean;
    // an `active` of 1 or "true" is skipped.
    if (!g.is_object() || !g.contains("active") || !g["active"].is_boolean() || !g["active"].get<bool>()) continue;
    engine::GameObject* row = AddRow(proto.get(), table.get());
    if (!row) break;
    ++rows_;
    const std::string id = it.key();
    const std::string name = ASS_CUSTOM::Translate(Member(g, "name"));
    const std::string type = ASS_CUSTOM::Translate(Member(g, "type"));
    const std::string description = ASS_CUSTOM::Translate(Member(g, "description"));
    SetLabel(row, "Title", name);
    SetLabel(row, "Type", type);
    // A missing or non-numeric price counts as 0 and reads "Free"; 4.99 reads "4.99 $".
    const double price = g.contains("price") && g["price"].is_number() ? g["price"].get<double>() : 0;
    SetLabel(row, "Price", price != 0 ? fmt::format("{}", price) + " $" : ASS_CUSTOM::Translate("Free"));
    LoadPicture(row, "Image", "games/" + id + "/icon.png");
    OnPress(row, "", [name, type, description] {
      auto c = ASS_CUSTOM::Instance();
      engine::GameObject* viewer = c ? c->textViewer.get() : nullptr;
      if (!viewer) return;
      viewer->SetActive(true);
      if (auto* view = viewer->GetComponent<CustomStoreTextView>()) {
        view->SetCancel(ASS_CUSTOM::Translate("Close"));
        view->Set(name, type, description);
      }
    });
    const Json* links = g.contains("links") && g["links"].is_object() ? &g["links"] : nullptr;
    ShowChild(row, "Links", links != nullptr);
    if (!links) continue;
    for (const char* platform : {"PC", "Android", "iOS", "WEB"}) {
      const std::string path = std::string("Links/") + platform;
      const std::string address = MemberText(*links, platform).value_or("");
      // Each button is switched on or off by its own address: with only "PC" filled in, the other
      // three are hidden.
      ShowChild(row, path, !address.empty());
      if (!address.empty()) OnPress(row, path, [address] { engine::Device::Get().OpenURL(address); });
    }
  }
  show(notFound, rows_ == 0);
}

void CustomStoreGamesRenderer::Reflect(engine::TypeBuilder<CustomStoreGamesRenderer>& t) {
  t.Field("table", &CustomStoreGamesRenderer::table)
      .Field("proto", &CustomStoreGamesRenderer::proto)
      .Field("notFound", &CustomStoreGamesRenderer::notFound)
      .Field("loadingScreen", &CustomStoreGamesRenderer::loadingScreen)
      .Method("Render", &CustomStoreGamesRenderer::Render);
}

}  // namespace Loom::Social
