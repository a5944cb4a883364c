#include "sharing/girl_server_manager.h"

#include "avatar/girl_data.h"
#include "avatar/girl_viewer.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "market/inventory.h"
#include "market/item.h"
#include "market/item_instance.h"
#include "market/manager.h"
#include "social/ass_custom.h"

namespace Loom::Sharing {

using engine::Log;
using ::Loom::Kestrel::KestrelRequest;
using ::Loom::Social::ASS_CUSTOM;

namespace {

std::shared_ptr<ASS_CUSTOM> Client() {
  auto c = ASS_CUSTOM::Instance();
  if (!c) Log::Warning("Have not ASS_CUSTOM Instance");
  return c;
}

void Call(const GirlServerManager::ResultFn& fn, bool result) {
  if (fn) fn(result);
}

}  // namespace

void GirlServerManager::LogFailure(const KestrelRequest& req) {
  Log::Error(req.text() + " " + req.error().value_or(""));
}

void GirlServerManager::SendCurrent(ResultFn callback) {
  auto* viewer = Avatar::GirlViewer::Instance();
  auto client = Client();
  if (!viewer || !viewer->current || !client) {
    if (!viewer || !viewer->current) Log::Warning("GirlServerManager: no outfit to send");
    Call(callback, false);
    return;
  }
  client->StoreRequest("/dressup/combine/send", Json{{"data", viewer->current->Serialize()}},
                       [callback](const KestrelRequest& req) {
                         const bool ok = !req.error();
                         if (!ok) LogFailure(req);
                         Call(callback, ok);
                       });
}

void GirlServerManager::Single(const std::string& path, ResultFn callback) {
  auto client = Client();
  if (!client) {
    Call(callback, false);
    return;
  }
  client->StoreRequest(path, Json{{"id", selectedCombineId}}, [callback](const KestrelRequest& req) {
    const bool ok = !req.error();
    if (!ok) LogFailure(req);
    Call(callback, ok);
  });
}

void GirlServerManager::LikeSelected(ResultFn callback) { Single("/dressup/combine/like", std::move(callback)); }
void GirlServerManager::UnlikeSelected(ResultFn callback) { Single("/dressup/combine/unlike", std::move(callback)); }
void GirlServerManager::RemoveSelected(ResultFn callback) { Single("/dressup/combine/remove", std::move(callback)); }

void GirlServerManager::LoadSelected(ResultFn callback) {
  auto client = Client();
  if (!client) {
    Call(callback, false);
    return;
  }
  // Both requests at once; the later answer decides, and each failure says false at once.
  struct Pair {
    int answered = 0;
    bool failed = false;
  };
  auto state = std::make_shared<Pair>();
  auto settle = [state, callback](bool ok) {
    ++state->answered;
    if (!ok) {
      state->failed = true;
      Call(callback, false);
    } else if (state->answered == 2 && !state->failed) {
      Call(callback, true);
    }
  };
  // A handle: an answer after this component is gone writes nothing.
  engine::Handle<GirlServerManager> self(this);
  client->request("/dressup/data/combines/" + selectedCombineId + ".json", [settle](const KestrelRequest& req) {
    if (req.error()) {
      LogFailure(req);
      settle(false);
      return;
    }
    auto* viewer = Avatar::GirlViewer::Instance();
    if (!viewer) {
      Log::Error("GirlServerManager: no GirlViewer to show the outfit " + req.url());
      settle(false);
      return;
    }
    // An answer that is not an outfit leaves the viewer as it was.
    if (!viewer->LoadCache(req.text())) {
      Log::Error(req.text().substr(0, 200) + " is not an outfit");
      settle(false);
      return;
    }
    settle(true);
  });
  client->StoreRequest("/dressup/combine/get", Json{{"id", selectedCombineId}},
                       [self, settle](const KestrelRequest& req) {
                         if (req.error()) {
                           LogFailure(req);
                           settle(false);
                           return;
                         }
                         if (GirlServerManager* me = self.get()) me->combine_data = req.json();
                         settle(true);
                       });
}

void GirlServerManager::LoadRandomCombine() {
  if (++maxTry > 10) {
    maxTry = 0;
    Log::Info("GirlServerManager: no other player with outfits found");
    return;
  }
  auto client = Client();
  if (!client) return;
  engine::Handle<GirlServerManager> self(this);
  client->StoreRequest("/store-api/client/profile/random", Json{{"hasProperty", "/playing/dress-game/combines/"}},
                       [self](const KestrelRequest& req) {
                         GirlServerManager* me = self.get();
                         if (!me) return;
                         if (req.error()) {
                           LogFailure(req);
                           return;  // maxTry keeps its value
                         }
                         auto client = ASS_CUSTOM::Instance();
                         if (!client) return;
                         const Json answer = req.json();
                         const std::string user =
                             answer.is_object() && answer.contains("username") && answer["username"].is_string()
                                 ? answer["username"].get<std::string>()
                                 : std::string();
                         if (user.empty() || user == client->GetProfile().username) {
                           me->LoadRandomCombine();
                           return;
                         }
                         me->maxTry = 0;
                         loadingRandom = true;
                         if (auto* viewer = client->profileViewer.get()) viewer->SetActive(false);
                         client->ShowUserProfile(user);
                       });
}

void GirlServerManager::CheckTrueCombine() {
  auto core = Social::ASS::core;
  if (!core) {
    Log::Warning("Have not ASS_CUSTOM Instance");
    return;
  }
  auto* viewer = Avatar::GirlViewer::Instance();
  if (!viewer || !viewer->current) return;
  const auto& outfit = *viewer->current;
  auto has = [&outfit](const char* part, const std::string& mark) {
    return outfit.Has(part) && outfit.Get(part).find(mark) != std::string::npos;
  };
  for (int n = 1; n <= 10; ++n) {
    const std::string mark = "k" + std::to_string(n) + "-";
    if (!has("Top", mark) || !has("Bottom", mark) || !has("Shoes", mark)) continue;
    core->OpenAchievement("ach_firsttruecombine", {});
    std::weak_ptr<Social::IASSCORE> weak = core;
    core->OpenAchievement("ach_truecombine" + std::to_string(n), [weak](bool) {
      auto c = weak.lock();
      if (!c) return;
      c->LoadAchievements(
          [weak](const Social::ASSList<Social::ASSAchievement>& list) {
            int count = 0;
            for (const auto& a : *list) {
              if (a.open && a.id.find("ach_truecombine") != std::string::npos) ++count;
              if (count > 9) {
                if (auto c2 = weak.lock()) c2->OpenAchievement("ach_fullcomplete", {});
                return;
              }
            }
          },
          "");
    });
    return;  // only the first matching set counts
  }
}

void GirlServerManager::SetSP2Inventory() {
  auto inv = MKT::MKT_Manager::GetInventory("Inventory");
  auto client = ASS_CUSTOM::Instance();
  if (!inv || !client || !client->isLogged()) return;
  try {
    MKT::MKT_Item* def = MKT::MKT_Item::Find("StylePoint");
    if (!def) throw std::runtime_error("no item definition StylePoint");
    auto type = def->GetAsType();
    Json profile;
    {
      std::lock_guard lock(client->recordsLock);
      profile = client->jsonProfile;
    }
    const float score = profile.at("playing").at("dress-game").at("score").get<float>();
    if (score == inv->Count(*type)) return;
    if (auto first = inv->GetItem(*type)) inv->Remove(first);
    inv->Add(std::make_shared<MKT::MKT_ItemCountable>(def, score));
  } catch (const std::exception& e) {
    Log::Info(std::string("SetSP2Inventory: ") + e.what());
  }
}

void GirlServerManager::Reflect(engine::TypeBuilder<GirlServerManager>& t) {
  using G = GirlServerManager;
  using Plain = void (G::*)();
  t.Field("selectedCombineId", &G::selectedCombineId)
      .Field("maxTry", &G::maxTry)
      .Method("SendCurrent", static_cast<Plain>(&G::SendCurrent))
      .Method("LikeSelected", static_cast<Plain>(&G::LikeSelected))
      .Method("UnlikeSelected", static_cast<Plain>(&G::UnlikeSelected))
      .Method("RemoveSelected", static_cast<Plain>(&G::RemoveSelected))
      .Method("LoadSelected", static_cast<Plain>(&G::LoadSelected))
      .Method("LoadRandomCombine", &G::LoadRandomCombine)
      .Method("CheckTrueCombine", &G::CheckTrueCombine)
      .Method("SetSP2Inventory", &G::SetSP2Inventory);
}

}  // namespace Loom::Sharing
