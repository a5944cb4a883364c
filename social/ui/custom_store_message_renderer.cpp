/*
 * Draws the mailbox, tracks which messages are read and sends new ones. A message from the
 * connection, or enabling the screen, raises `updated`, and Update() then rebuilds the table from
 * a profile snapshot. Pressing a row or its Reply goes through MarkRead(), which changes the
 * client's records at once and redraws when the service agrees. Sending takes two presses around
 * the shared friend picker: its callback fills `receivers_` and opens the composer, and the next
 * press sends to each receiver. A refused send comes back through KeepUnsent().
 */
#include "social/ui/custom_store_message_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "social/ass_custom.h"
#include "social/ui/custom_store_friend_selector.h"
#include "social/ui/custom_store_text_view.h"
#include "social/ui/social_banner.h"
#include "social/ui/social_table.h"
#include "social/ui/time_util.h"

namespace Loom::Social {

std::string ShownName(const ASSUser& user) {
  const std::string name = user.name();
  return SafeName(name.empty() ? user.username : name);
}

namespace {
double Seconds(const std::string& time) { return TimeUtil::ReadSeconds(time).value_or(0); }
}  // namespace

std::vector<ASSMessage> CustomStoreMessageRenderer::Sorted(const std::vector<ASSMessage>& messages) {
  std::vector<ASSMessage> out = messages;
  // Stable, so messages with equal times keep the order they came in. Times of 30, 0 and 50
  // seconds come out as 50, 30, 0, which puts unreadable times last.
  std::stable_sort(out.begin(), out.end(),
                   [](const ASSMessage& x, const ASSMessage& y) { return Seconds(x.time) > Seconds(y.time); });
  return out;
}

// The local entry and counter change at once, without waiting for the service. `done` travels with
// the request, so it is not called for a message that is already read or when there is no client.
void CustomStoreMessageRenderer::MarkRead(const ASSMessage& message, ASS::ResultCallback done) {
  if (message.status != "unread") return;  // nothing to send, the counter stays
  auto client = ASS_CUSTOM::Instance();
  if (!client) return;
  const std::string me = client->GetProfile().username;
  {
    std::lock_guard lock(client->recordsLock);
    // The list is copied, changed and swapped in as a whole, so a profile snapshot taken earlier
    // keeps its own list unchanged. An entry must match on id and sender together.
    std::vector<ASSMessage> list = *client->assProfile.messages;
    for (auto& m : list)
      if (m.id == message.id && m.sender.username == message.sender.username) m.status = "read";
    client->assProfile.messages = MakeList(std::move(list));
  }
  // The counter holds unread messages from others only.
  if (message.sender.username != me) {
    std::int32_t n = client->unreadMessageCount.load();
    // Retries when another thread changes the counter in between: if n was 2 and the counter is 3
    // by now, the exchange fails, n becomes 3 and 2 is stored. Stopping at 0 keeps the count from
    // going negative.
    while (n > 0 && !client->unreadMessageCount.compare_exchange_weak(n, n - 1)) {
    }
  }
  client->ReadMessage(message.sender.username, message.id, std::move(done));
}

void CustomStoreMessageRenderer::Awake() {
  engine::Handle<CustomStoreMessageRenderer> self(this);
  // Told on the connection's thread: only a flag for the next frame, set on the main thread.
  callback = ASS::MessageCallback([self](const ASSMessage&) {
    engine::Log::Info("new message coming");
    engine::MainThread::Post([self] {
      if (auto* s = self.get()) s->updated = true;
    });
  });
}

void CustomStoreMessageRenderer::OnEnable() {
  // Draws on the next Update(), which also picks up messages that came while the subscription was
  // off.
  updated = true;
  auto client = ASS_CUSTOM::Instance();
  if (!client) return;
  callbackId_ = client->messageCallbacks.Add([cb = callback](const ASSMessage& m) { cb(m); });
  ready = true;
}

void CustomStoreMessageRenderer::OnDisable() {
  if (ready)
    if (auto client = ASS_CUSTOM::Instance()) client->messageCallbacks.Remove(callbackId_);
  ready = false;
}

void CustomStoreMessageRenderer::Update() {
  if (updated) Render();
}

void CustomStoreMessageRenderer::Render() {
  updated = false;
  if (auto* p = proto.get()) p->SetActive(false);
  if (auto* n = notFound.get()) n->SetActive(true);
  ClearTable(table.get());
  rows_ = 0;
  auto client = ASS_CUSTOM::Instance();
  if (!client) return;
  const ASSProfile profile = client->GetProfile();
  if (profile.username.empty()) return;
  const bool onlyUnread = unreadOnly && unreadOnly->isOn();
  engine::Handle<CustomStoreMessageRenderer> self(this);
  for (const ASSMessage& m : Sorted(*profile.messages)) {
    const bool mine = m.sender.username == profile.username;
    // The filter also drops the player's own messages, even while their status is unread.
    if (onlyUnread && (m.status != "unread" || mine)) continue;
    engine::GameObject* row = AddRow(proto.get(), table.get());
    if (!row) break;
    ++rows_;
    if (mine) {
      SetLabel(row, "Title", ShownName(m.sender) + " > " + ShownName(m.receiver));
      ShowChild(row, "Lock", false);
      ShowChild(row, "Reply", false);
    } else {
      SetLabel(row, "Title", ShownName(m.sender) + " :");
      ShowChild(row, "Lock", m.status == "unread");
    }
    SetLabel(row, "Description", m.message);
    SetLabel(row, "Time", TimeUtil::ParseTime(m.time));
    LoadPicture(row, "Image", "users/" + m.sender.username + "/profile.png");
    const std::string sender = m.sender.username;
    OnPress(row, "Image", [sender] {
      if (auto c = ASS_CUSTOM::Instance()) c->ShowUserProfile(sender);
    });
    // Redraws only on success; otherwise the row keeps its lock until the next draw.
    auto again = [self](bool ok) {
      if (ok)
        if (auto* s = self.get()) s->Render();
    };
    OnPress(row, "Click", [self, m, again] {
      MarkRead(m, again);
      if (auto* s = self.get()) s->ShowText(m);
    });
    engine::Handle<engine::GameObject> rowHandle(row);
    // Presses the row's Click button instead of repeating its work, so both mark and open the
    // message the same way.
    OnPress(row, "Lock/Unread", [rowHandle] {
      if (auto* r = rowHandle.get())
        if (auto* click = r->Find("Click"))
          if (auto* b = click->GetComponent<engine::Button>()) b->Press();
    });
    OnPress(row, "Reply", [self, m, again] {
      MarkRead(m, again);
      if (auto* s = self.get()) s->SendMessage2user({m.sender});
    });
  }
  if (auto* n = notFound.get()) n->SetActive(rows_ == 0);
  // A filter that leaves no row turns itself off, so the next draw lists without it.
  if (onlyUnread && rows_ == 0) unreadOnly->SetIsOn(false);
}

void CustomStoreMessageRenderer::ShowText(const ASSMessage& m) {
  auto client = ASS_CUSTOM::Instance();
  engine::GameObject* viewer = client ? client->textViewer.get() : nullptr;
  if (!viewer) return;
  viewer->SetActive(true);
  auto* view = viewer->GetComponent<CustomStoreTextView>();
  if (!view) return;
  view->SetCancel(ASS_CUSTOM::Translate("Close"));
  const std::string time = TimeUtil::ParseTime(m.time);
  // Only messages from others get the callback and the Reply button, matching the rows.
  if (m.sender.username == client->GetProfile().username) {
    view->Set(ShownName(m.sender), time, m.message);
    return;
  }
  engine::Handle<CustomStoreMessageRenderer> self(this);
  ASSUser sender = m.sender;
  view->Set(ShownName(m.sender), time, m.message, [self, sender](bool ok) {
    if (ok)
      if (auto* s = self.get()) s->SendMessage2user({sender});
  });
  view->SetOK(ASS_CUSTOM::Translate("Reply"));
}

void CustomStoreMessageRenderer::SendMessage2user(const std::vector<ASSUser>& users) {
  // Replaces the earlier receivers. The message field is not touched, so a text already in it
  // stays.
  receivers_.clear();
  std::string list;
  for (const auto& u : users) {
    receivers_[u.username] = u;
    list += "\n" + ShownName(u);
  }
  if (auto* t = receiverList.get()) t->SetText(list);
  if (auto* o = messageUI.get()) o->SetActive(true);
}

void CustomStoreMessageRenderer::SendMessage2user() {
  engine::GameObject* composer = messageUI.get();
  if (!composer || !composer->activeSelf()) {
    CustomStoreFriendSelector::multiple = true;
    engine::Handle<CustomStoreMessageRenderer> self(this);
    CustomStoreFriendSelector::callback = ASS::ResultCallback([self](bool ok) {
      auto* s = self.get();
      // An OK with nobody selected counts as cancelled, so the composer does not open without
      // receivers.
      if (ok && s && !CustomStoreFriendSelector::selected.empty()) {
        std::vector<ASSUser> users;
        for (const auto& [name, user] : CustomStoreFriendSelector::selected) users.push_back(user);
        s->SendMessage2user(users);
      } else {
        engine::Log::Info("canceled");
      }
    });
    if (auto* picker = friendSelector.get()) picker->SetActive(true);
    return;
  }
  auto client = ASS_CUSTOM::Instance();
  // Text and receivers are copied first: CancelMessage() empties the field, and a refusal that
  // comes back during the loop reaches KeepUnsent(), which rewrites `receivers_`.
  const std::string text = messageField ? messageField->text() : std::string();
  const auto receivers = receivers_;
  // Closed before sending, so a refusal (which may come back at once) can open it again.
  CancelMessage();
  if (!client) return;
  engine::Handle<CustomStoreMessageRenderer> self(this);
  for (const auto& [username, user] : receivers)
    client->SendMessage(username, text, [self, username, user, text](bool ok) {
      SocialBanner(ASS_CUSTOM::Translate(ok ? "Message Sent!" : "Message Send Fail"),
                   ASS_CUSTOM::Translate("to : ") + username, ok ? "success" : "error");
      if (!ok)
        if (auto* s = self.get()) s->KeepUnsent(user, text);
    });
}

void CustomStoreMessageRenderer::KeepUnsent(const ASSUser& user, const std::string& text) {
  // A refused message goes back into the composer, addressed to whom it did not reach, so the
  // player's words are not lost; a message she has started since is left alone.
  engine::GameObject* composer = messageUI.get();
  engine::InputField* field = messageField.get();
  if (!composer || !field) return;
  std::vector<ASSUser> users;
  // An open composer is added to only while it still holds the refused text unchanged. If a text
  // to ann and bob is refused for both, ann's refusal opens the composer for ann, and bob's finds
  // the same text and makes the receivers ann and bob.
  if (composer->activeSelf()) {
    if (unsent_.empty() || field->text() != unsent_) return;
    for (const auto& [name, u] : receivers_) users.push_back(u);
  }
  users.push_back(user);
  SendMessage2user(users);
  field->SetText(text);
  unsent_ = text;
}

void CustomStoreMessageRenderer::CancelMessage() {
  // Forgotten together with the text, so a composer opened later is not taken for one holding a
  // refused message.
  unsent_.clear();
  if (auto* f = messageField.get()) f->SetText("");
  if (auto* o = messageUI.get()) o->SetActive(false);
}

void CustomStoreMessageRenderer::ReadAll() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return;
  engine::Handle<CustomStoreMessageRenderer> self(this);
  // Held here: each MarkRead swaps the client's list for a new one, which would free the list
  // this loop walks if only the client kept it.
  const auto messages = client->GetProfile().messages;
  // Messages already read fall out in MarkRead(), so requests go out for unread ones only; each
  // success redraws the list.
  for (const ASSMessage& m : *messages)
    MarkRead(m, [self](bool ok) {
      if (ok)
        if (auto* s = self.get()) s->Render();
    });
}

// Static, for screens that hold no mailbox themselves: the client's `messageRenderer` names the
// object. Without one, nothing opens and a warning is logged.
void CustomStoreMessageRenderer::OpenComposerFor(const std::vector<ASSUser>& users) {
  auto client = ASS_CUSTOM::Instance();
  engine::GameObject* screen = client ? client->messageRenderer.get() : nullptr;
  if (!screen) {
    engine::Log::Warning("CustomStore/ messageRenderer : not on this screen");
    return;
  }
  screen->SetActive(true);
  if (auto* r = screen->GetComponent<CustomStoreMessageRenderer>()) r->SendMessage2user(users);
}

void CustomStoreMessageRenderer::Reflect(engine::TypeBuilder<CustomStoreMessageRenderer>& t) {
  using M = CustomStoreMessageRenderer;
  // The cast below picks the SendMessage2user() without arguments; the bare name would be
  // ambiguous between the two overloads.
  t.Field("unreadOnly", &M::unreadOnly)
      .Field("table", &M::table)
      .Field("proto", &M::proto)
      .Field("notFound", &M::notFound)
      .Field("friendSelector", &M::friendSelector)
      .Field("messageUI", &M::messageUI)
      .Field("receiverList", &M::receiverList)
      .Field("messageField", &M::messageField)
      .Method("SendMessage2user", static_cast<void (M::*)()>(&M::SendMessage2user))
      .Method("CancelMessage", &M::CancelMessage)
      .Method("ReadAll", &M::ReadAll)
      .Method("Render", &M::Render);
}

}  // namespace Loom::Social
