#include "avatar/girl_outfit_keeper.h"

#include <nlohmann/json.hpp>

#include "avatar/girl_data_child_selector.h"
#include "avatar/girl_viewer.h"
#include "avatar/html_color.h"
#include "db/database.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "vars/v_string_value.h"

namespace Loom::Avatar {

namespace {

bool IsPart(std::string_view key) {
  for (std::string_view p : GirlData::PartNames())
    if (p == key) return true;
  return false;
}

}  // namespace

std::shared_ptr<GirlData> RestoreOutfit(const std::string& text, const KnownLooks& known,
                                        std::vector<std::string>& warnings) {
  const auto doc = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("dic") || !doc["dic"].is_object()) return nullptr;
  auto out = std::make_shared<GirlData>();
  std::vector<std::string> fallBack;  // parts whose stored value this avatar cannot show
  for (const auto& [key, value] : doc["dic"].items()) {
    if (!value.is_string()) {
      warnings.push_back("Stored outfit: " + key + " is not a text; dropped");
      if (IsPart(key)) fallBack.push_back(key);
      continue;
    }
    const std::string v = value.get<std::string>();
    if (IsPart(key)) {
      auto it = known.find(key);
      // A part with no selector on this avatar keeps what was stored: nothing can show it
      // either way, and the outfit stays as the player left it for another screen.
      if (it != known.end() && !it->second.contains(v)) {
        warnings.push_back("Stored outfit: " + key + " names unknown look " + v + "; the part's default is shown");
        out->dic[key] = "";  // keeps its place; the default comes below
        fallBack.push_back(key);
        continue;
      }
      out->dic[key] = v;
    } else if (key.size() > 6 && key.ends_with("_color") && IsPart(std::string_view(key).substr(0, key.size() - 6))) {
      if (!ParseHtmlColor(v)) {
        warnings.push_back("Stored outfit: colour " + key + " = " + v + " does not read; dropped");
        continue;
      }
      out->dic[key] = v;
    } else {
      warnings.push_back("Stored outfit: " + key + " is no part of the avatar; dropped");
    }
  }
  // Defaults as the default outfit gives them, Hair from the body just restored.
  if (!fallBack.empty()) {
    GirlData body;
    if (const std::string* b = out->dic.find("Body"); b && !b->empty()) body.dic["Body"] = *b;
    auto defaults = GirlData::Default(body.dic.empty() ? nullptr : &body);
    for (const std::string& part : fallBack) out->dic[part] = defaults->Get(part);
  }
  for (const std::string& part : out->FillMissingParts())
    warnings.push_back("Stored outfit: " + part + " was missing; the part's default is shown");
  return out;
}

void GirlOutfitKeeper::Awake() {
  engine::Handle<GirlOutfitKeeper> self(this);
  saveSubscription_ = DB::Database::beforeSave.Add([self] {
    if (GirlOutfitKeeper* k = self.get()) k->Store();
  });
}

void GirlOutfitKeeper::OnDestroy() {
  if (saveSubscription_) DB::Database::beforeSave.Remove(saveSubscription_);
  saveSubscription_ = 0;
}

// After every Awake: the viewer has built its default outfit by now, and the stored state was
// loaded when the first component asked for it.
void GirlOutfitKeeper::Start() { Restore(); }

void GirlOutfitKeeper::Store() {
  GirlViewer* viewer = GirlViewer::Instance();
  VAR::V_StringValue* var = storage.get();
  if (!viewer || !viewer->current || !var) return;
  var->Value = viewer->current->Serialize();
}

bool GirlOutfitKeeper::Restore() {
  GirlViewer* viewer = GirlViewer::Instance();
  VAR::V_StringValue* var = storage.get();
  if (!var) {
    engine::Log::Warning("GirlOutfitKeeper: no storage variable; the look is not kept");
    return false;
  }
  if (!viewer || var->Value.empty()) return false;
  std::vector<std::string> warnings;
  auto outfit = RestoreOutfit(var->Value, Known(), warnings);
  for (const auto& w : warnings) engine::Log::Warning(w);
  if (!outfit) {
    // Left in the variable until the next save replaces it, so a look from a newer build is
    // not thrown away by merely starting this one.
    engine::Log::Warning("GirlOutfitKeeper: the stored outfit is not a saved outfit; the default look is shown: " +
                         var->Value.substr(0, 200));
    return false;
  }
  viewer->current = outfit;
  viewer->ClearHistory();
  viewer->showCache = false;
  viewer->Reflesh();
  engine::Log::Info("GirlOutfitKeeper: restored the stored look");
  return true;
}

KnownLooks GirlOutfitKeeper::Known() const {
  KnownLooks known;
  for (GirlDataChildSelector* s : gameObject().GetComponentsInChildren<GirlDataChildSelector>(/*includeHidden=*/true)) {
    auto& names = known[s->property];
    for (const auto& child : s->gameObject().children()) names.insert(child->name());
  }
  return known;
}

void GirlOutfitKeeper::Reflect(engine::TypeBuilder<GirlOutfitKeeper>& t) {
  t.Field("storage", &GirlOutfitKeeper::storage)
      .Method("Store", &GirlOutfitKeeper::Store)
      .Method("Restore", &GirlOutfitKeeper::Restore);
}

}  // namespace Loom::Avatar
