/*
 * Draws the friend rows and keeps the shared selection in step with presses. Enabling the picker
 * empties the selection once a profile is there, while the plain Render() keeps it. A press on a
 * row goes through Press(), which changes `selected`, and the row's mark is then set from it.
 * Closing hands the result to the waiting callback and forgets it.
 */
#include "social/ui/custom_store_friend_selector.h"

#include "engine/core/game_object.h"
#include "social/ass_custom.h"
#include "social/ui/custom_store_message_renderer.h"
#include "social/ui/social_table.h"

namespace Loom::Social {

void CustomStoreFriendSelector::OnEnable() { Render(true); }

void CustomStoreFriendSelector::Render() { Render(false); }

void CustomStoreFriendSelector::Render(bool clear) {
  if (auto* p = proto.get()) p->SetActive(false);
  ClearTable(table.get());
  if (auto* n = notFound.get()) n->SetActive(true);
  auto client = ASS_CUSTOM::Instance();
  if (!client) return;
  const ASSProfile profile = client->GetProfile();
  if (profile.username.empty()) return;
  if (clear) selected = {};
  int rows = 0;
  engine::Handle<CustomStoreFriendSelector> self(this);
  for (const ASSUser& f : *profile.friends) {
    engine::GameObject* row = AddRow(proto.get(), table.get());
    if (!row) break;
    ++rows;
    SetLabel(row, "Title", ShownName(f));
    ShowChild(row, "Selected", selected.count(f.username) > 0);
    LoadPicture(row, "Image", "users/" + f.username + "/profile.png");
    engine::Handle<engine::GameObject> rowHandle(row);
    OnPress(row, "", [self, f, rowHandle] {
      auto* s = self.get();
      if (!s) return;
      s->Press(f);
      if (auto* r = rowHandle.get()) ShowChild(r, "Selected", selected.count(f.username) > 0);
    });
  }
  if (auto* n = notFound.get()) n->SetActive(rows == 0);
}

// In single mode with ann selected, pressing bob leaves only bob and redraws the table, since
// ann's mark must go off too. In multiple mode bob is added, and the row's handler updates bob's
// mark alone.
void CustomStoreFriendSelector::Press(const ASSUser& user) {
  if (selected.count(user.username)) {
    selected.erase(user.username);
    return;
  }
  if (!multiple) {
    selected = {{user.username, user}};
    Render(false);
    return;
  }
  selected[user.username] = user;
}

void CustomStoreFriendSelector::Close(bool result) {
  gameObject().SetActive(false);
  ASS::ResultCallback cb = callback;
  // Emptied before the call, so a callback that opens the picker again can set a new one without
  // losing it here. `selected` stays, as the mailbox's callback reads it.
  callback = {};
  cb(result);
}

void CustomStoreFriendSelector::Done() { Close(true); }
void CustomStoreFriendSelector::Cancel() { Close(false); }

void CustomStoreFriendSelector::Reflect(engine::TypeBuilder<CustomStoreFriendSelector>& t) {
  using F = CustomStoreFriendSelector;
  t.Field("table", &F::table)
      .Field("proto", &F::proto)
      .Field("notFound", &F::notFound)
      .Method("Render", static_cast<void (F::*)()>(&F::Render))
      .Method("Done", &F::Done)
      .Method("Cancel", &F::Cancel);
}

}  // namespace Loom::Social
