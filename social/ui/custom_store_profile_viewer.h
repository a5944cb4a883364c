// CustomStoreProfileViewer: another player's (or the own) public profile - picture, display
// name, username, presence, the games they play - with the relation actions that fit: add when
// neither friend, blocked nor oneself; message and block unless blocked or oneself; remove for a
// friend; unblock for a blocked user. While a friend request waits, "add" gives way: to
// `acceptRequest` when this player asked the viewer, to the `requestSent` note when the viewer
// asked (the reply's optional "request_received" / "request_sent"). The client fetches the profile (ShowUserProfile) and calls
// Render with its answer in ASS_CUSTOM::shownProfileUsername / shownProfileData. Each action
// announces its result with a banner and fetches the profile again. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace Loom::Social {

class CustomStoreProfileViewer : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreProfileViewer, engine::Component)

 public:
  engine::Handle<engine::GameObject> table, proto;
  std::string proto_title_path = "Title";
  std::string proto_info_path = "Info";
  std::string proto_image_path = "Image";
  engine::Handle<engine::GameObject> sendRequest, sendMessage, sendRemove, sendBlock, removeBlock;
  engine::Handle<engine::GameObject> acceptRequest, requestSent;
  engine::Handle<engine::GameObject> Image, Name, Username, Status;
  engine::EventList _isFriend, _isNotFriend, _isSelf, _isNotSelf, _isBlocked, _isNotBlocked, IfOnline, IfOffline;

  void Render();
  void AddFriend();
  void AcceptFriend();
  void RemoveFriend();
  void BlockUser();
  void RemoveBlock();
  void SendMsg();

  static void Reflect(engine::TypeBuilder<CustomStoreProfileViewer>& t);
};

}  // namespace Loom::Social
