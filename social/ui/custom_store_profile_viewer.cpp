/*
 * Draws the profile held in the statics of ASS_CUSTOM and sends the relation requests made from
 * it. Render first checks that the data is complete, then fills the labels, switches the action
 * buttons, fires the state events and builds one table row per game. The friend and block actions
 * go through Act, which sends the request, shows a banner and asks the client for the profile
 * again. SendMsg stands apart: it opens the message composer and sends no relation request.
 */
#include "social/ui/custom_store_profile_viewer.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "social/ass_custom.h"
#include "social/ass_reply.h"
#include "social/ui/custom_store_message_renderer.h"
#include "social/ui/social_banner.h"
#include "social/ui/social_table.h"
#include "social/ui/time_util.h"

namespace Loom::Social {

namespace {

using Json = ASS_CUSTOM::Json;

// Accepts a flag sent as a boolean, a number or text. Any non-zero number is true, but of the
// strings only "true" is, so the text "1" gives false, as do null, arrays and objects.
bool AsBool(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) return v.get<std::string>() == "true";
  return false;
}

void Show(const engine::Handle<engine::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->SetActive(on);
}

// One relation request for the shown user, its banner, then the profile again.
void Act(void (ASS_CUSTOM::*request)(const std::string&, ASS::ResultCallback), const char* okTitle,
         const char* failTitle, const char* failText) {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return;
  // Copied because the shown profile may be another one by the time the answer arrives; the banner
  // and the refresh belong to the user the request was about. The message pointers are captured as
  // they are, so callers must pass strings that outlive the request, as the literals below do.
  const std::string username = ASS_CUSTOM::shownProfileUsername;
  ((*client).*request)(username, [username, okTitle, failTitle, failText](bool ok) {
    if (ok) SocialBanner(ASS_CUSTOM::Translate(okTitle), username, "success");
    else SocialBanner(ASS_CUSTOM::Translate(failTitle), ASS_CUSTOM::Translate(failText), "error");
    // The client is looked up again since it may have gone in the meantime. The profile is fetched
    // after a failure too, because a refused request can mean that the buttons were out of date.
    if (auto c = ASS_CUSTOM::Instance()) c->ShowUserProfile(username);
  });
}

}  // namespace

// Works from whatever the statics hold now. When something required is missing it logs and leaves
// before touching the view, so the earlier content stays. In the events, one's own profile counts
// as neither friend nor blocked, whatever the data says.
void CustomStoreProfileViewer::Render() {
  const Json& data = ASS_CUSTOM::shownProfileData;
  const std::string& username = ASS_CUSTOM::shownProfileUsername;
  auto has = [&](const char* key) { return data.is_object() && data.contains(key); };
  auto client = ASS_CUSTOM::Instance();
  // Stops at the first problem, so data lacking both "block" and "games" reports only "block". The
  // order matters: `client` is tested before GetProfile is called on it, and the reads below rely
  // on the keys checked here. Data that is not an object fails at the first test.
  const char* problem = !has("block")    ? "block data not found"
                        : !has("friend") ? "friend data not found"
                        : !client        ? "ASS_CUSTOM.Instance not found"
                        : client->GetProfile().username.empty() ? "ASS_CUSTOM.Instance.assProfile not found"
                        : !has("name")   ? "name data not found"
                        : !has("status") ? "status data not found"
                        : !has("games")  ? "games data not found"
                                         : nullptr;
  if (problem) {
    engine::Log::Warning(std::string("CustomStore/ ") + problem);
    return;
  }
  const bool blocked = AsBool(data["block"]);
  const bool isFriend = AsBool(data["friend"]);
  const bool self = username == client->GetProfile().username;
  // Optional: a server without them shows "add" as before.
  const bool asked = has("request_sent") && AsBool(data["request_sent"]);
  // Both request flags can be true at once, when each player has asked the other.
  const bool askedBy = has("request_received") && AsBool(data["request_received"]);
  // The common condition for the three request states; being blocked, a friend or oneself rules
  // them all out.
  const bool stranger = !blocked && !isFriend && !self;

  LoadPicture(Image.get(), "", "users/" + username + "/profile.png");
  SetLabel(Name.get(), "", SafeName(JsonText(data["name"]), 60));
  SetLabel(Username.get(), "", username);

  // At most one of these first three is on. With both flags set, `acceptRequest` wins, since
  // accepting settles the matter. On one's own profile all seven are off.
  Show(sendRequest, stranger && !asked && !askedBy);
  Show(acceptRequest, stranger && askedBy);
  Show(requestSent, stranger && asked && !askedBy);
  Show(sendMessage, !blocked && !self);
  Show(sendBlock, !blocked && !self);
  // A friend who is blocked shows only the unblock button; removing becomes possible again after
  // that.
  Show(sendRemove, isFriend && !blocked && !self);
  Show(removeBlock, blocked && !self);

  ((self || !isFriend) ? _isNotFriend : _isFriend).Invoke();
  (self ? _isSelf : _isNotSelf).Invoke();
  ((self || !blocked) ? _isNotBlocked : _isBlocked).Invoke();

  // The raw value is kept because the choice of event compares it before translation. Only the
  // exact text "offline" counts as offline; an empty or unknown status fires `IfOnline`.
  const std::string status = JsonText(data["status"]);
  SetLabel(Status.get(), "", ASS_CUSTOM::TranslateStatus(status));
  (status == "offline" ? IfOffline : IfOnline).Invoke();

  if (auto* p = proto.get()) p->SetActive(false);
  // Cleared before the games are looked at, so a player without a usable list gets an empty table
  // and not the rows of the profile shown before.
  ClearTable(table.get());
  const Json& games = data["games"];
  // The check at the top only asked whether the key exists; its value may still be null or an
  // array.
  if (!games.is_object()) return;
  Json catalogue;
  {
    // The catalogue is copied under the lock, so the row building, with its translations and
    // picture loads, runs without holding it.
    std::lock_guard lock(client->recordsLock);
    catalogue = client->games;
  }
  for (auto it = games.begin(); it != games.end(); ++it) {
    engine::GameObject* row = AddRow(proto.get(), table.get());
    // The same template and table are used for each row, so when one cannot be made the rest are
    // not tried.
    if (!row) break;
    const std::string id = it.key();
    // The id stands in for the name when the catalogue has no object for this game or the object
    // has no name: an unlisted "g12" is shown as "g12".
    std::string name = id;
    if (catalogue.is_object() && catalogue.contains(id) && catalogue[id].is_object())
      name = MemberText(catalogue[id], "name").value_or(id);
    SetLabel(row, proto_title_path, ASS_CUSTOM::Translate(name));
    // Taken from the player's own entry for the game, not from the catalogue. An entry that is not
    // an object counts as having no time, which leaves the info label empty.
    const std::string ptime = it.value().is_object() ? MemberText(it.value(), "ptime").value_or("") : "";
    // Without a readable time there is nothing to say (a parse message means nothing to a player).
    SetLabel(row, proto_info_path,
             TimeUtil::ReadSeconds(ptime) ? ASS_CUSTOM::Translate("Last seen : ") + TimeUtil::ParseTime(ptime) : "");
    LoadPicture(row, proto_image_path, "games/" + id + "/icon.png");
  }
}

// The callback brings back only a bool, so the failure text of this and the following actions has
// to name the possible causes together.
void CustomStoreProfileViewer::AddFriend() {
  Act(&ASS_CUSTOM::FriendRequest, "Friend Request Sent!", "Friend Request Send Failed!",
      "User not found or already sent request");
}
void CustomStoreProfileViewer::AcceptFriend() {
  Act(&ASS_CUSTOM::FriendAccept, "Friend Request Accepted!", "Friend Request Accept Failed!",
      "User not found or no request");
}
void CustomStoreProfileViewer::RemoveFriend() {
  Act(&ASS_CUSTOM::FriendRemove, "Friend Removed!", "Friend Remove Send Failed!", "User not found or not friend");
}
// The buttons are not changed here. They follow from the profile fetched afterwards: once it says
// "block" is true, Render swaps message and block for unblock.
void CustomStoreProfileViewer::BlockUser() {
  Act(&ASS_CUSTOM::FriendBlock, "User Blocked!", "User Block Send Failed!", "User not found");
}
void CustomStoreProfileViewer::RemoveBlock() {
  Act(&ASS_CUSTOM::FriendRemoveBlock, "Block removed!", "User Block remove failed!", "User not found or not blocked");
}

void CustomStoreProfileViewer::SendMsg() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return;
  const std::string username = ASS_CUSTOM::shownProfileUsername;
  // A friend's full record is used when the client has one. Otherwise a user made from the name
  // alone will do, which lets strangers be written to as well.
  ASSUser receiver = client->GetFriend(username).value_or(ASSUser(username));
  CustomStoreMessageRenderer::OpenComposerFor({receiver});
}

void CustomStoreProfileViewer::Reflect(engine::TypeBuilder<CustomStoreProfileViewer>& t) {
  using P = CustomStoreProfileViewer;
  // The registered names are plain strings, so renaming a member in C++ does not change the name
  // it is found by.
  t.Field("table", &P::table)
      .Field("proto", &P::proto)
      .Field("proto_title_path", &P::proto_title_path)
      .Field("proto_info_path", &P::proto_info_path)
      .Field("proto_image_path", &P::proto_image_path)
      .Field("sendRequest", &P::sendRequest)
      .Field("sendMessage", &P::sendMessage)
      .Field("sendRemove", &P::sendRemove)
      .Field("sendBlock", &P::sendBlock)
      .Field("removeBlock", &P::removeBlock)
      .Field("acceptRequest", &P::acceptRequest)
      .Field("requestSent", &P::requestSent)
      .Field("Image", &P::Image)
      .Field("Name", &P::Name)
      .Field("Username", &P::Username)
      .Field("Status", &P::Status)
      .Field("_isFriend", &P::_isFriend)
      .Field("_isNotFriend", &P::_isNotFriend)
      .Field("_isSelf", &P::_isSelf)
      .Field("_isNotSelf", &P::_isNotSelf)
      .Field("_isBlocked", &P::_isBlocked)
      .Field("_isNotBlocked", &P::_isNotBlocked)
      .Field("IfOnline", &P::IfOnline)
      .Field("IfOffline", &P::IfOffline)
      .Method("Render", &P::Render)
      .Method("AddFriend", &P::AddFriend)
      .Method("AcceptFriend", &P::AcceptFriend)
      .Method("RemoveFriend", &P::RemoveFriend)
      .Method("BlockUser", &P::BlockUser)
      .Method("RemoveBlock", &P::RemoveBlock)
      .Method("SendMsg", &P::SendMsg);
}

}  // namespace Loom::Social
