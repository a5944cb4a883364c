/*
 * Polls the remote settings on a timer and switches a panel by comparing one entry with the local
 * data version. Check sends the request and OnSettings handles the reply, which may come later, so
 * the two are joined by a handle instead of a raw pointer.
 */
#include "social/ui/custom_store_update_checker.h"

#include "db/database.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "social/iasscore.h"

namespace Loom::Social {

void CustomStoreUpdateChecker::Start() {
  if (check_onStart) Check();
  // The first repeat comes a full period after Start, and checkPeriod is read just this once.
  InvokeRepeating(checkPeriod, checkPeriod, [this] { Check(); });
}

void CustomStoreUpdateChecker::Check() {
  auto core = ASS::core;
  if (!core) return;
  engine::Handle<CustomStoreUpdateChecker> self(this);
  core->GetRemoteSettings([self](bool ok, const std::map<std::string, std::string>& settings) {
    // The reply may come after the checker's screen was destroyed.
    if (auto* checker = self.get()) checker->OnSettings(ok, settings);
  });
}

void CustomStoreUpdateChecker::OnSettings(bool ok, const std::map<std::string, std::string>& settings) {
  if (!ok) return;
  auto it = settings.find("last_db_version");
  if (it == settings.end()) {
    engine::Log::Info("CustomStore/ the remote settings name no last_db_version; update check skipped");
    return;
  }
  engine::GameObject* panel = updatePanel.get();
  if (!panel) return;
  // Compared as text: the setting must be spelled exactly as std::to_string prints the version,
  // and a lower remote version counts as a mismatch too.
  if (it->second == std::to_string(DB::Database::Instance()->version)) panel->SetActive(false);
  else if (!panel->activeSelf()) panel->SetActive(true);
}

void CustomStoreUpdateChecker::Reflect(engine::TypeBuilder<CustomStoreUpdateChecker>& t) {
  using U = CustomStoreUpdateChecker;
  t.Field("updatePanel", &U::updatePanel)
      .Field("checkPeriod", &U::checkPeriod)
      .Field("check_onStart", &U::check_onStart)
      .Method("Check", &U::Check);
}

}  // namespace Loom::Social
