/*
 * Draws the signed-in player's friends, requests and one conversation as plain text, and sends the
 * player's actions to the social client. Data flows one way: Render takes a fresh profile from the
 * client and rebuilds every text, so the panel keeps no copy of its own. Client events raise the
 * shared updated_ flag, which Update turns into a redraw while the panel is enabled. Actions read
 * the target from the user field through Who, and their callbacks reach the panel again through a
 * handle.
 */
#include "social/friends_panel.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "social/ass_custom.h"
#include "social/ass_reply.h"

namespace Loom::Social {

namespace {
// The user name stands alone when the display name is empty or just the placeholder made from it;
// otherwise both show, as in "Ayla Star (ayla)".
std::string Shown(const ASSUser& u) {
  const std::string n = u.name();
  return n.empty() || n == ASSUser::Placeholder(u.username) ? u.username : n + " (" + u.username + ")";
}
// Message times are text. One that does not parse or is out of range counts as 0, so it sorts
// ahead of messages with positive times.
double TimeOf(const ASSMessage& m) {
  try {
    return std::stod(m.time);
  } catch (const std::exception&) {
    return 0;
  }
}
}  // namespace

// Trims spaces and tabs at both ends. For a field of blanks only, the first erase gets npos and
// clears everything; in the second, npos + 1 wraps to 0, which is valid on an empty string.
std::string FriendsPanel::Who() const {
  std::string u = username.get() ? username->text() : std::string();
  u.erase(0, u.find_first_not_of(" \t"));
  u.erase(u.find_last_not_of(" \t") + 1);
  return u;
}

void FriendsPanel::Tell(const std::string& text) {
  if (auto* t = info.get()) t->SetText(ASS_CUSTOM::Translate(text));
}

// Raising the flag first makes the next Update redraw, which covers anything that changed while
// the panel was disabled and unsubscribed. A non-zero messageSub_ means the subscriptions already
// exist, so they are not added twice.
void FriendsPanel::OnEnable() {
  *updated_ = true;
  auto client = ASS_CUSTOM::Instance();
  if (!client || messageSub_) return;
  // Deliveries come on the connection's thread: only the shared flag is raised there.
  messageSub_ = client->messageCallbacks.Add([flag = updated_](const ASSMessage&) { flag->store(true); });
  profileSub_ = client->onProfileUpdate.Add([flag = updated_](bool) { flag->store(true); });
}

void FriendsPanel::Unsubscribe() {
  if (auto client = ASS_CUSTOM::Instance()) {
    if (messageSub_) client->messageCallbacks.Remove(messageSub_);
    if (profileSub_) client->onProfileUpdate.Remove(profileSub_);
  }
  // Zeroed ids make a second call harmless, as when OnDestroy follows OnDisable, and let OnEnable
  // subscribe again.
  messageSub_ = profileSub_ = 0;
}

void FriendsPanel::OnDisable() { Unsubscribe(); }
void FriendsPanel::OnDestroy() { Unsubscribe(); }

void FriendsPanel::Update() {
  // The flag is read and cleared in one step before drawing, so a delivery during Render raises it
  // again for the next frame, and several deliveries between frames cost one redraw.
  if (updated_->exchange(false)) Render();
}

void FriendsPanel::Open() {
  gameObject().SetActive(true);
  if (auto client = ASS_CUSTOM::Instance()) client->ChangeStatus(ASS_CUSTOM::PlayingPrefix() + " : Friends");
  Render();
}

void FriendsPanel::Close() { gameObject().SetActive(false); }

void FriendsPanel::Render() {
  auto client = ASS_CUSTOM::Instance();
  // Without a signed-in player the lists are emptied, so nothing of an earlier session stays on
  // screen.
  if (!client || !client->auth()) {
    if (auto* t = friendsList.get()) t->SetText("");
    if (auto* t = requestsList.get()) t->SetText("");
    if (auto* t = conversation.get()) t->SetText("");
    Tell("Sign in to see your friends");
    return;
  }
  const ASSProfile p = client->GetProfile();
  std::string friends;
  for (const auto& f : *p.friends) friends += (friends.empty() ? "" : "\n") + Shown(f);
  if (auto* t = friendsList.get())
    t->SetText(friends.empty() ? ASS_CUSTOM::Translate("No friends yet") : CleanDisplayName(friends));
  std::string requests;
  for (const auto& r : *p.friend_request) requests += (requests.empty() ? "" : "\n") + Shown(r);
  if (auto* t = requestsList.get())
    t->SetText(requests.empty() ? ASS_CUSTOM::Translate("No friend requests") : CleanDisplayName(requests));

  // The conversation with the named user; with no name, the one of the last message.
  std::string other = Who();
  // The last message may have gone either way; the other party is whichever end is not the player.
  if (other.empty())
    if (auto last = client->LastMessage())
      other = last->sender.username == p.username ? last->receiver.username : last->sender.username;
  std::vector<ASSMessage> talk;
  for (const auto& m : *p.messages)
    if ((m.sender.username == other && m.receiver.username == p.username) ||
        (m.sender.username == p.username && m.receiver.username == other))
      talk.push_back(m);
  // Stable, so messages with equal times, including unreadable ones counted as 0, keep their order
  // from the profile.
  std::stable_sort(talk.begin(), talk.end(), [](const auto& a, const auto& b) { return TimeOf(a) < TimeOf(b); });
  // Drops the oldest from the front: with 11 messages and a limit of 8, the first 3 go. A zero or
  // negative limit removes them all.
  if (static_cast<int>(talk.size()) > conversationLines)
    talk.erase(talk.begin(), talk.end() - std::max(conversationLines, 0));
  std::string lines;
  for (const auto& m : talk) {
    // The player's own lines start with "> "; an unread one from the other user ends with " *", as
    // in "Ayla : hello *".
    const bool mine = m.sender.username == p.username;
    lines += (lines.empty() ? "" : "\n") + std::string(mine ? "> " : "") + m.sender.name() + " : " +
             CleanDisplayName(m.message) + (!mine && m.status == "unread" ? " *" : "");
  }
  if (auto* t = conversation.get()) t->SetText(lines);
}

// Shared path of the five friend operations: op selects the IASSCORE method, and done or failed is
// the text told when its result arrives. Nothing is sent without a sign-in and a user name.
void FriendsPanel::Relation(const char* done, const char* failed,
                            void (IASSCORE::*op)(const std::string&, ASS::ResultCallback)) {
  auto client = ASS_CUSTOM::Instance();
  const std::string who = Who();
  if (!client || !client->auth()) return Tell("Sign in to see your friends");
  if (who.empty()) return Tell("Type a user name first");
  // The result may come after the panel is gone, so the callback holds a handle and checks it
  // instead of keeping this. It also keeps its own copy of who, so the outcome names the user
  // asked about even if the field has changed since.
  engine::Handle<FriendsPanel> self(this);
  std::string ok = done, bad = failed;
  (static_cast<IASSCORE&>(*client).*op)(who, [self, ok, bad, who](bool r) {
    if (auto* me = self.get()) me->Tell(ASS_CUSTOM::Translate(r ? ok : bad) + " : " + who);
  });
}

void FriendsPanel::AddFriend() {
  Relation("Friend request sent", "User not found or already sent request", &IASSCORE::FriendRequest);
}
void FriendsPanel::Accept() { Relation("Friend added", "No friend request from this user", &IASSCORE::FriendAccept); }
void FriendsPanel::Remove() { Relation("Friend removed", "Could not remove this friend", &IASSCORE::FriendRemove); }
void FriendsPanel::Block() { Relation("User blocked", "Could not block this user", &IASSCORE::FriendBlock); }
void FriendsPanel::Unblock() {
  Relation("User unblocked", "Could not unblock this user", &IASSCORE::FriendRemoveBlock);
}

void FriendsPanel::Send() {
  auto client = ASS_CUSTOM::Instance();
  const std::string who = Who();
  if (!client || !client->auth()) return Tell("Sign in to see your friends");
  if (who.empty()) return Tell("Type a user name first");
  const std::string text = message.get() ? message->text() : std::string();
  if (text.empty()) return Tell("Write a message first");
  engine::Handle<FriendsPanel> self(this);
  // The sent text is captured to compare with the field on success: if the player has begun
  // another message meanwhile, the two differ and the new text is kept.
  client->SendMessage(who, text, [self, who, text](bool ok) {
    auto* me = self.get();
    if (!me) return;
    me->Tell(ASS_CUSTOM::Translate(ok ? "Message Sent!" : "Message Send Fail") + " : " + who);
    // A message that did not go stays where the player wrote it.
    if (ok && me->message.get() && me->message->text() == text) me->message->SetText("");
  });
}

void FriendsPanel::ReadAll() {
  auto client = ASS_CUSTOM::Instance();
  if (!client || !client->auth()) return;
  const std::string who = Who();
  const ASSProfile p = client->GetProfile();
  engine::Handle<FriendsPanel> self(this);
  for (const auto& m : *p.messages) {
    // Skips messages already read and the player's own. With an empty user field the sender is not
    // filtered, so unread messages from all senders are marked.
    if (m.status != "unread" || m.sender.username == p.username || (!who.empty() && m.sender.username != who)) continue;
    // Lowered as each request goes out, before its result; the check keeps the count from going
    // below zero.
    if (client->unreadMessageCount > 0) --client->unreadMessageCount;
    client->ReadMessage(m.sender.username, m.id, [self](bool ok) {
      // Raises the flag rather than calling Render, so a batch of confirmations does not redraw
      // the panel once per message.
      if (auto* me = self.get(); me && ok) *me->updated_ = true;
    });
  }
}

// The quoted names are separate from the C++ identifiers, so renaming a member leaves its
// registered name unchanged until the string is edited too.
void FriendsPanel::Reflect(engine::TypeBuilder<FriendsPanel>& t) {
  t.Field("friendsList", &FriendsPanel::friendsList)
      .Field("requestsList", &FriendsPanel::requestsList)
      .Field("conversation", &FriendsPanel::conversation)
      .Field("info", &FriendsPanel::info)
      .Field("username", &FriendsPanel::username)
      .Field("message", &FriendsPanel::message)
      .Field("conversationLines", &FriendsPanel::conversationLines)
      .Method("Open", &FriendsPanel::Open)
      .Method("Close", &FriendsPanel::Close)
      .Method("Render", &FriendsPanel::Render)
      .Method("AddFriend", &FriendsPanel::AddFriend)
      .Method("Accept", &FriendsPanel::Accept)
      .Method("Remove", &FriendsPanel::Remove)
      .Method("Block", &FriendsPanel::Block)
      .Method("Unblock", &FriendsPanel::Unblock)
      .Method("Send", &FriendsPanel::Send)
      .Method("ReadAll", &FriendsPanel::ReadAll);
}

}  // namespace Loom::Social
