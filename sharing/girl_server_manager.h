// GirlServerManager: the design screens' requests to the backend about published outfits
// ("combines"): publish the avatar's current look, load a selected outfit into the viewer's
// look-only slot with its like data, like, unlike and remove it, jump to a random other player
// who has published outfits, award the outfit-set achievements, and mirror the player's style
// points from the profile into the inventory.
//
// HTTP goes through the social client (ASS_CUSTOM::Instance(): store requests carry the login
// cookie); achievements through the social client interface (ASS::core). Every callback runs on
// the main thread. Failures are logged at error level as the answer's text, a blank and the
// error, and reported as false. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/kestrel_request.h"
#include "engine/core/component.h"
#include "social/ass.h"

namespace Loom::Sharing {

class GirlServerManager : public engine::Component {
  DRESSUP_COMPONENT(GirlServerManager, engine::Component)

 public:
  using Json = ::Loom::Kestrel::Json;
  using ResultFn = std::function<void(bool)>;

  // The outfit the operations below act on; set by the design screen.
  std::string selectedCombineId = "none";
  // The like data of the selected outfit, as answered by "/dressup/combine/get".
  Json combine_data;
  // Attempts made by the current random-profile search.
  std::int32_t maxTry = 0;

  // Set when a random search found a player: the design profile screen, opening on that
  // profile, shows one of that player's outfits and goes on browsing.
  static inline bool loadingRandom = false;

  void SendCurrent(ResultFn callback);
  void LikeSelected(ResultFn callback);
  void UnlikeSelected(ResultFn callback);
  void RemoveSelected(ResultFn callback);
  void LoadSelected(ResultFn callback);
  // The forms the scenes' buttons call: no callback.
  void SendCurrent() { SendCurrent(ResultFn{}); }
  void LikeSelected() { LikeSelected(ResultFn{}); }
  void UnlikeSelected() { UnlikeSelected(ResultFn{}); }
  void RemoveSelected() { RemoveSelected(ResultFn{}); }
  void LoadSelected() { LoadSelected(ResultFn{}); }
  void LoadRandomCombine();
  void CheckTrueCombine();
  void SetSP2Inventory();

  // The program that draws an outfit's thumbnail after publishing: the game's own binary
  // (`--render-outfit`, the screen's renderer, headless, in a process of its own so the frame
  // loop never waits for it). Empty: no thumbnails.
  static inline std::string thumbnailRenderer = "/proc/self/exe";

  // Collects finished thumbnail renders and uploads them.
  void Update() override;
  // Ends renders still running (they are this component's children).
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<GirlServerManager>& t);

 private:
  struct Render {
    int pid = -1;
    std::string id;    // the published outfit
    std::string file;  // where the picture is written
  };
  std::vector<Render> renders_;
  // Starts drawing the thumbnail of the outfit just published as `id`.
  void StartThumbnail(const std::string& id, const std::string& code);
  void UploadThumbnail(const Render& r);

  // One store request with {"id": selectedCombineId}; result = no HTTP error.
  void Single(const std::string& path, ResultFn callback);
  // The answer's text, a blank and the error, at error level.
  static void LogFailure(const ::Loom::Kestrel::KestrelRequest& req);
};

}  // namespace Loom::Sharing
