/*
 * Builds one table row per user from a snapshot of the client's profile and wires its buttons to
 * client calls. Nothing redraws from inside a callback: announced profile updates and the answers
 * to row buttons set one flag, and the next Update() turns it into a Render(). The update
 * subscription lives from OnEnable() to OnDisable(), with `ready` recording whether there is one
 * to remove. The username box works apart from the rows.
 */
#include "social/ui/custom_store_friend_list.h"

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/log/log.h"
#include "engine/ui/input_field.h"
#include "social/ass_custom.h"
#include "social/ui/custom_store_message_renderer.h"
#include "social/ui/social_banner.h"
#include "social/ui/social_table.h"

namespace Loom::Social {

namespace {

void OpenProfile(const std::string& username) {
  if (auto c = ASS_CUSTOM::Instance()) c->ShowUserProfile(username);
}

engine::InputField* Field(engine::GameObject* o) {
  if (!o) return nullptr;
  if (auto* f = o->GetComponent<engine::InputField>()) return f;
  return o->GetComponentInChildren<engine::InputField>(true);
}

}  // namespace

// Without a client `ready` stays false, so OnDisable() removes nothing and SearchUser() opens no
// profile.
void CustomStoreFriendList::OnEnable() {
  auto client = ASS_CUSTOM::Instance();
  ready = client != nullptr;
  if (ready) {
    engine::Handle<CustomStoreFriendList> self(this);
    // Profile updates are announced on the connection's thread.
    callbackId_ = client->AddOnProfileUpdate([self](bool) {
      engine::MainThread::Post([self] {
        if (auto* s = self.get()) s->updated = true;
      });
    });
  }
  Render();
}

void CustomStoreFriendList::OnDisable() {
  if (ready)
    if (auto client = ASS_CUSTOM::Instance()) client->RemoveOnProfileUpdate(callbackId_);
  ready = false;
}

void CustomStoreFriendList::Update() {
  if (updated) Render();
}

void CustomStoreFriendList::Render() {
  // Cleared before drawing, so a redraw asked for while the rows are built is kept for the next
  // Update().
  updated = false;
  if (auto* p = proto.get()) p->SetActive(false);
  // Shown first so that the early returns below leave it on; the last line corrects it once the
  // rows are counted.
  if (auto* n = notFound.get()) n->SetActive(true);
  ClearTable(table.get());
  rows_ = 0;
  auto client = ASS_CUSTOM::Instance();
  if (!client) return;
  const ASSProfile profile = client->GetProfile();
  if (profile.username.empty()) return;
  engine::Handle<CustomStoreFriendList> self(this);
  // Only sets the flag: drawing here would clear the table, and with it the row whose button may
  // still be handling the press.
  auto redraw = [self] {
    if (auto* s = self.get()) s->updated = true;
  };
  auto base = [&](const ASSUser& u) {
    engine::GameObject* row = AddRow(proto.get(), table.get());
    if (!row) return row;
    ++rows_;
    LoadPicture(row, "Image", "users/" + u.username + "/profile.png");
    // Copied because `u` belongs to the profile snapshot, which is gone by the time the player
    // presses the row.
    const std::string username = u.username;
    OnPress(row, "", [username] { OpenProfile(username); });
    return row;
  };
  for (const ASSUser& u : *profile.friend_request) {
    engine::GameObject* row = base(u);
    if (!row) break;
    const std::string username = u.username;
    SetLabel(row, "Title", ShownName(u));
    ShowChild(row, "RequestText", true);
    ShowChild(row, "FriendText", false);
    ShowChild(row, "Ignored", false);
    ShowChild(row, "Request", true);
    ShowChild(row, "Request/Ignore", true);
    OnPress(row, "Request/Accept", [username, redraw] {
      if (auto c = ASS_CUSTOM::Instance()) c->FriendAccept(username, [redraw](bool) { redraw(); });
    });
    OnPress(row, "Request/Ignore", [username, redraw] {
      auto c = ASS_CUSTOM::Instance();
      if (!c) return;
      // Ignoring a request is sent as a removal; the answer picks the banner, and the list is
      // redrawn either way.
      c->FriendRemove(username, [username, redraw](bool ok) {
        SocialBanner(ASS_CUSTOM::Translate(ok ? "Friend Request Ignored" : "Friend Request Ignoring failed"), username,
                     ok ? "success" : "error");
        redraw();
      });
    });
  }
  for (const ASSUser& u : *profile.friends) {
    engine::GameObject* row = base(u);
    if (!row) break;
    ShowChild(row, "FriendText", true);
    ShowChild(row, "RequestText", false);
    ShowChild(row, "Ignored", false);
    SetLabel(row, "Title", ShownName(u));
    ShowChild(row, "Request", false);
  }
  if (show_declined)
    for (const ASSUser& u : *profile.friend_request_declined) {
      engine::GameObject* row = base(u);
      if (!row) break;
      const std::string username = u.username;
      // The italic tags go around the name after ShownName() has treated it, so they are not
      // treated themselves.
      SetLabel(row, "Title", "<i>" + ShownName(u) + "</i>");
      ShowChild(row, "FriendText", false);
      ShowChild(row, "RequestText", false);
      ShowChild(row, "Request", true);
      ShowChild(row, "Ignored", true);
      ShowChild(row, "Request/Ignore", false);
      OnPress(row, "Request/Accept", [username, redraw] {
        auto c = ASS_CUSTOM::Instance();
        if (!c) return;
        c->FriendAccept(username, [username, redraw](bool ok) {
          redraw();
          engine::Log::Info("Accept " + username + " Result:" + (ok ? "True" : "False"));
        });
      });
    }
  if (auto* n = notFound.get()) n->SetActive(rows_ == 0);
}

// Two presses: the first only shows the box, the second reads it. With "ann" typed and a client
// there, the field is emptied, ann's profile opens and the box is hidden; with nothing typed it is
// just hidden.
void CustomStoreFriendList::SearchUser() {
  engine::GameObject* box = input.get();
  if (!box) return;
  if (!box->activeSelf()) {
    box->SetActive(true);
    return;
  }
  if (ready)
    if (engine::InputField* f = Field(box)) {
      const std::string username = f->text();
      f->SetText("");
      if (!username.empty()) OpenProfile(username);
    }
  box->SetActive(false);
}

void CustomStoreFriendList::Reflect(engine::TypeBuilder<CustomStoreFriendList>& t) {
  using F = CustomStoreFriendList;
  t.Field("table", &F::table)
      .Field("proto", &F::proto)
      .Field("notFound", &F::notFound)
      .Field("input", &F::input)
      .Field("show_declined", &F::show_declined)
      .Method("Render", &F::Render)
      .Method("SearchUser", &F::SearchUser);
}

}  // namespace Loom::Social
