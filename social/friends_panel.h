// FriendsPanel: a small friends-and-messages panel opened from the account panel. It lists the
// player's friends and open friend requests, shows the conversation with the user named in its
// user field, and offers the friend requests (add, accept, remove, block, unblock) and sending a
// message. Every outcome is told in its info line; a message that could not be sent stays in the
// message field. It redraws on the next frame after a message or profile update (those arrive
// on the connection's thread and only raise a flag). Main thread only.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "social/ass.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace Loom::Social {

class FriendsPanel : public engine::Component {
  DRESSUP_COMPONENT(FriendsPanel, engine::Component)

 public:
  engine::Handle<engine::Text> friendsList;
  engine::Handle<engine::Text> requestsList;
  engine::Handle<engine::Text> conversation;
  engine::Handle<engine::Text> info;
  engine::Handle<engine::InputField> username;
  engine::Handle<engine::InputField> message;
  // Lines of the conversation shown (the newest).
  int conversationLines = 8;

  void Open();
  void Close();
  void Render();
  void AddFriend();
  void Accept();
  void Remove();
  void Block();
  void Unblock();
  void Send();
  // Marks the shown conversation's unread messages from the other user read.
  void ReadAll();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<FriendsPanel>& t);

 private:
  std::string Who() const;
  void Relation(const char* done, const char* failed, void (IASSCORE::*op)(const std::string&, ASS::ResultCallback));
  void Tell(const std::string& text);
  void Unsubscribe();

  // Shared with the subscriptions, so a delivery already under way when the panel goes still
  // writes into live memory.
  std::shared_ptr<std::atomic<bool>> updated_ = std::make_shared<std::atomic<bool>>(true);
  ASS::MessageCallback::Id messageSub_ = 0;
  ASS::ResultCallback::Id profileSub_ = 0;
};

}  // namespace Loom::Social
