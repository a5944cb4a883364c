/*
 * Sends the typed text to the service and draws the users in its answer. Search() raises
 * `searching_` and the loading screen; OnResults() lowers both and, on success, replaces `data`,
 * which Render() turns into rows. As Render() takes its users from `data` alone, enabling the
 * panel shows the last results again without a new request.
 */
#include "social/ui/custom_store_friend_searcher.h"

#include "backend/kestrel_request.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/input_field.h"
#include "social/ass_custom.h"
#include "social/ass_reply.h"
#include "social/ui/social_table.h"

namespace Loom::Social {

void CustomStoreFriendSearcher::OnEnable() { Render(); }

void CustomStoreFriendSearcher::Search() {
  if (searching_) return;
  auto client = ASS_CUSTOM::Instance();
  if (!client) return;
  // Set only once a client is found: raised before that check, it would stay up with no reply to
  // lower it and block later searches.
  searching_ = true;
  if (auto* o = loadingScreen.get()) o->SetActive(true);
  engine::Handle<CustomStoreFriendSearcher> self(this);
  client->StoreRequest("/store-api/client/profile/search", Kestrel::Json{{"text", input ? input->text() : ""}},
                       [self](const Kestrel::KestrelRequest& r) {
                         if (auto* s = self.get()) s->OnResults(r);
                       });
}

void CustomStoreFriendSearcher::OnResults(const Kestrel::KestrelRequest& reply) {
  // Lowered before the reply is judged, so a failed search can be followed by another.
  searching_ = false;
  if (auto* o = loadingScreen.get()) o->SetActive(false);
  std::optional<Kestrel::Json> object;
  if (!reply.error()) object = ReplyObject(reply);
  if (!object) {
    engine::Log::Warning("CustomStore/ search failed : " + ReplyReason(reply));
    return;  // the last results stay
  }
  data = *object;
  Render();
}

void CustomStoreFriendSearcher::Render() {
  if (auto* p = proto.get()) p->SetActive(false);
  if (auto* n = notFound.get()) n->SetActive(true);
  ClearTable(table.get());
  rows_ = 0;
  if (!data.is_object()) return;
  for (auto it = data.begin(); it != data.end(); ++it) {
    const Kestrel::Json& user = it.value();
    if (!user.is_object()) continue;
    const std::string username = MemberText(user, "username").value_or("");
    // An entry needs a username, for its picture and profile; the name can be missing. Of {"a":
    // {"username": "ann"}, "b": {"name": "Bo"}, "c": 5} only the first gets a row, titled with its
    // username.
    if (username.empty()) continue;
    engine::GameObject* row = AddRow(proto.get(), table.get());
    if (!row) break;
    ++rows_;
    SetLabel(row, "Title", SafeName(MemberText(user, "name").value_or(username)));
    LoadPicture(row, "Image", "users/" + username + "/profile.png");
    OnPress(row, "", [username] {
      if (auto c = ASS_CUSTOM::Instance()) c->ShowUserProfile(username);
    });
  }
  if (auto* n = notFound.get()) n->SetActive(rows_ == 0);
}

void CustomStoreFriendSearcher::Reflect(engine::TypeBuilder<CustomStoreFriendSearcher>& t) {
  using F = CustomStoreFriendSearcher;
  t.Field("table", &F::table)
      .Field("proto", &F::proto)
      .Field("notFound", &F::notFound)
      .Field("loadingScreen", &F::loadingScreen)
      .Field("input", &F::input)
      .Method("Search", &F::Search)
      .Method("Render", &F::Render);
}

}  // namespace Loom::Social
