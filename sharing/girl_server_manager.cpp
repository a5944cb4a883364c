/*
 * Sends requests about published outfits to the backend and reports the outcome to the caller's
 * callback as a bool. A successful publish also starts a child process that draws the look; Update
 * later collects the child and uploads the picture, and OnDestroy ends those still running, with
 * renders_ as the list these steps share. Answers come after the calling method has returned, so
 * callbacks that write to the component reach it through a handle and test it first. The rest
 * searches for another player's profile, opens achievements for matching sets and copies the
 * profile's score into the inventory.
 */
#include "sharing/girl_server_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "avatar/girl_data.h"
#include "avatar/girl_viewer.h"
#include "avatar/outfit_code.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "market/inventory.h"
#include "market/item.h"
#include "market/item_instance.h"
#include "market/manager.h"
#include "social/ass_custom.h"

extern "C" char** environ;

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

// Calling an empty std::function throws, and the button forms in the header pass an empty one, so
// the result is dropped here instead.
void Call(const GirlServerManager::ResultFn& fn, bool result) {
  if (fn) fn(result);
}

}  // namespace

void GirlServerManager::LogFailure(const KestrelRequest& req) {
  Log::Error(req.text() + " " + req.error().value_or(""));
}

// The result concerns the publish alone: the thumbnail is started before the callback runs, but a
// failed drawing or upload never changes what the callback gets.
void GirlServerManager::SendCurrent(ResultFn callback) {
  auto* viewer = Avatar::GirlViewer::Instance();
  auto client = Client();
  if (!viewer || !viewer->current || !client) {
    // Client() has already logged a missing client, so only a missing look is reported here.
    if (!viewer || !viewer->current) Log::Warning("GirlServerManager: no outfit to send");
    Call(callback, false);
    return;
  }
  // The look as sent, for its thumbnail (the player may change it before the answer).
  const std::string code = Avatar::OutfitCode::Encode(*viewer->current).code;
  // If the component is gone when the answer comes, the handle gives null: the thumbnail is
  // skipped, but the callback still runs.
  engine::Handle<GirlServerManager> self(this);
  client->StoreRequest("/dressup/combine/send", Json{{"data", viewer->current->Serialize()}},
                       [self, callback, code](const KestrelRequest& req) {
                         const bool ok = !req.error();
                         if (!ok) LogFailure(req);
                         if (GirlServerManager* me = self.get(); ok && me && !code.empty()) {
                           const Json answer = req.json();
                           // The type is checked first because get<std::string>() throws on any
                           // other JSON type. An answer without a string id gets no thumbnail.
                           if (answer.is_object() && answer.contains("id") && answer["id"].is_string())
                             me->StartThumbnail(answer["id"].get<std::string>(), code);
                         }
                         Call(callback, ok);
                       });
}

// Starts the renderer and returns without waiting for it. For id "abc" the child is told to write
// thumbnails/abc.png in the data folder, and the Render entry carries that path to
// UploadThumbnail.
void GirlServerManager::StartThumbnail(const std::string& id, const std::string& code) {
  if (thumbnailRenderer.empty()) return;
  std::error_code ec;
  const auto folder = engine::DataFolder::Path() / "thumbnails";
  std::filesystem::create_directories(folder, ec);
  Render r{-1, id, (folder / (id + ".png")).string()};
  std::vector<std::string> args = {thumbnailRenderer, "--render-outfit", code, "--out", r.file, "--size", "256x256"};
  // argv points into the strings of args, so args must stay alive and unchanged until posix_spawn
  // returns. The null pointer marks the end of the list.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  // Descriptors 1 and 2 are standard output and standard error, so the child's messages do not mix
  // with the game's.
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawn returns the error number instead of setting errno, which is why strerror gets the
  // return value.
  const int failed = posix_spawn(&pid, thumbnailRenderer.c_str(), &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (failed) {
    Log::Warning("GirlServerManager: cannot start " + thumbnailRenderer + " for the thumbnail of " + id + ": " +
                 std::strerror(failed));
    return;
  }
  r.pid = pid;
  // Only started children enter the list, so no entry has pid -1. That matters in OnDestroy, as
  // kill and waitpid take -1 to mean more than one process.
  renders_.push_back(std::move(r));
}

void GirlServerManager::Update() {
  // The index advances only past a child still running, because erasing moves the next entry into
  // slot i. If the second of three has ended, i goes 0, 1 and stays 1 for the former third.
  for (std::size_t i = 0; i < renders_.size();) {
    int status = 0;
    // With WNOHANG this returns 0 at once while the child runs. Its pid means it has ended and is
    // now reaped; -1 is an error and counts as not drawn.
    const pid_t done = waitpid(renders_[i].pid, &status, WNOHANG);
    if (done == 0) {
      ++i;
      continue;
    }
    // Taken out before the erase destroys it. A reaped pid must leave the list, since the system
    // may give the number to another process that OnDestroy would then signal.
    Render r = std::move(renders_[i]);
    renders_.erase(renders_.begin() + static_cast<std::ptrdiff_t>(i));
    // WEXITSTATUS has a meaning only if WIFEXITED holds; a child ended by a signal has no exit
    // code and goes to the warning.
    if (done == r.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      UploadThumbnail(r);
    else
      Log::Warning("GirlServerManager: the thumbnail of " + r.id + " was not drawn");
  }
}

// Reads the picture into memory and deletes the file before looking for the client, so the file
// goes even when nothing is uploaded. A file that cannot be opened reads as empty and ends here.
void GirlServerManager::UploadThumbnail(const Render& r) {
  std::ifstream in(r.file, std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(in)), {});
  in.close();
  std::error_code ec;
  std::filesystem::remove(r.file, ec);
  auto client = ASS_CUSTOM::Instance();
  if (png.empty() || !client) return;
  engine::net::HttpForm form;
  form.AddField("id", r.id);
  form.AddFile("file", "thumbnail.png", std::move(png), "image/png");
  // The answer comes after r is gone from Update, so the callback keeps its own copy of the id.
  const std::string id = r.id;
  client->request("/dressup/combine/thumbnail", std::move(form), [id](const KestrelRequest& req) {
    if (req.error())
      LogFailure(req);
    else
      Log::Info("GirlServerManager: thumbnail of " + id + " uploaded");
  });
}

void GirlServerManager::OnDestroy() {
  for (const Render& r : renders_) {
    kill(r.pid, SIGTERM);
    // Without WNOHANG this blocks until the child has ended, which reaps it and ensures that it no
    // longer writes to the file removed next.
    waitpid(r.pid, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove(r.file, ec);
  }
  renders_.clear();
}

void GirlServerManager::Single(const std::string& path, ResultFn callback) {
  auto client = Client();
  if (!client) {
    Call(callback, false);
    return;
  }
  // The id is copied into the request now, so choosing another outfit before the answer does not
  // redirect it.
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
  // Both answers come after this function returns and each lambda holds its own copy of settle, so
  // the counters live in one shared object.
  auto state = std::make_shared<Pair>();
  // Two successes call back once: the first makes answered 1 and stays silent, the second makes it
  // 2 and says true. After one failure, a later success also reaches 2, but failed holds back the
  // true. Two failures call back twice.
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

// Each call is one try, and an unusable answer calls it again. Calls 1 to 10 send a request; the
// eleventh raises maxTry to 11, resets it to 0 and stops.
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
                         // An answer of an unexpected shape leaves the name empty and uses up a
                         // try just like the player's own name, so the limit covers both.
                         if (user.empty() || user == client->GetProfile().username) {
                           me->LoadRandomCombine();
                           return;
                         }
                         me->maxTry = 0;
                         // Set before the profile is opened, because the screen that opens on it
                         // reads this flag.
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
    // The dash closes the number: "k1-" is not found in "Tk10-a", while a bare "k1" would be.
    const std::string mark = "k" + std::to_string(n) + "-";
    if (!has("Top", mark) || !has("Bottom", mark) || !has("Shoes", mark)) continue;
    core->OpenAchievement("ach_firsttruecombine", {});
    // The client does not own itself through ASS::core (it holds no control block), so a weak
    // pointer to it is born expired; the answers look the client up again instead, and go
    // nowhere once it is gone or another one has taken its place.
    const Social::IASSCORE* asked = core.get();
    auto still = [asked]() -> std::shared_ptr<Social::IASSCORE> {
      auto c = Social::ASS::core;
      return c && c.get() == asked ? c : nullptr;
    };
    core->OpenAchievement("ach_truecombine" + std::to_string(n), [still](bool) {
      auto c = still();
      if (!c) return;
      c->LoadAchievements(
          [still](const Social::ASSList<Social::ASSAchievement>& list) {
            int count = 0;
            for (const auto& a : *list) {
              // "ach_firsttruecombine" does not contain this text, so only the numbered sets
              // count. With nine open, count ends at 9 and nothing happens; the tenth makes it 10
              // and opens the full collection.
              if (a.open && a.id.find("ach_truecombine") != std::string::npos) ++count;
              if (count > 9) {
                if (auto c2 = still()) c2->OpenAchievement("ach_fullcomplete", {});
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
  // A missing definition, a missing key in at() or a score that is not a number throws before the
  // inventory is touched, so the stack stays as it was and the reason is logged.
  try {
    MKT::MKT_Item* def = MKT::MKT_Item::Find("StylePoint");
    if (!def) throw std::runtime_error("no item definition StylePoint");
    auto type = def->GetAsType();
    Json profile;
    {
      // The profile is copied under the lock and the block ends there, so the lock is not held
      // during the inventory work.
      std::lock_guard lock(client->recordsLock);
      profile = client->jsonProfile;
    }
    const float score = profile.at("playing").at("dress-game").at("score").get<float>();
    // An equal count ends here, so repeated calls leave the stack alone. With 80 held and a score
    // of 12, the old stack is removed and a new one of 12 added.
    if (score == inv->Count(*type)) return;
    if (auto first = inv->GetItem(*type)) inv->Remove(first);
    inv->Add(std::make_shared<MKT::MKT_ItemCountable>(def, score));
  } catch (const std::exception& e) {
    Log::Info(std::string("SetSP2Inventory: ") + e.what());
  }
}

// The cast to Plain picks the overload without arguments where a method has two forms; the last
// three have one form and need no cast.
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
