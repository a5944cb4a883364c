// CustomStoreMessageRenderer: the mailbox. One row per message, newest first (optionally only
// unread ones from others), each with the sender's picture and name, the text and its time;
// reading a message (its row, or Reply) marks it read on the service. The composer sends one
// text to the receivers chosen in the friend picker or given by another screen
// (OpenComposerFor). New messages arrive from the connection and redraw the list on the next
// frame. Main thread only, except the message subscription, which only posts to it.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "social/ass.h"

namespace engine {
class GameObject;
class InputField;
class Text;
class Toggle;
}  // namespace engine

namespace Loom::Social {

class ASS_CUSTOM;

class CustomStoreMessageRenderer : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreMessageRenderer, engine::Component)

 public:
  engine::Handle<engine::Toggle> unreadOnly;
  engine::Handle<engine::GameObject> table, proto, notFound;
  engine::Handle<engine::GameObject> friendSelector;
  engine::Handle<engine::GameObject> messageUI;
  engine::Handle<engine::Text> receiverList;
  engine::Handle<engine::InputField> messageField;
  bool ready = false;

  // The send button: picks receivers first when the composer is closed, else sends.
  void SendMessage2user();
  // Opens the composer for `users`.
  void SendMessage2user(const std::vector<ASSUser>& users);
  void CancelMessage();
  void ReadAll();
  void Render();

  // Shows the client's mailbox screen and opens its composer for `users` (profile, list rows).
  static void OpenComposerFor(const std::vector<ASSUser>& users);
  // Marks the message read (only when it is unread): the list entry, the unread count (messages
  // from others only, never below 0) and the service; `done` is told the service's answer.
  static void MarkRead(const ASSMessage& message, ASS::ResultCallback done);
  // Messages newest first (times read as seconds; unreadable ones count as 0).
  static std::vector<ASSMessage> Sorted(const std::vector<ASSMessage>& messages);

  const std::map<std::string, ASSUser>& receivers() const { return receivers_; }
  std::size_t rowCount() const { return rows_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<CustomStoreMessageRenderer>& t);

 private:
  void ShowText(const ASSMessage& message);
  bool updated = false;
  ASS::MessageCallback callback;
  ASS::MessageCallback::Id callbackId_ = 0;
  void KeepUnsent(const ASSUser& user, const std::string& text);

  std::map<std::string, ASSUser> receivers_;
  std::string unsent_;  // the refused text the composer was opened again with
  std::size_t rows_ = 0;
};

// The shown display name of a user: the cached name, else the username; made safe for a label.
std::string ShownName(const ASSUser& user);

}  // namespace Loom::Social
