// Row binders: small components on a list row that answer the "RefleshUsername" message the
// scoreboard sends a row with its user's name. One concept each:
//   CustomStoreUsernameToImage - the row's picture becomes that user's profile picture;
//   BroadcastProfile           - fetches the user's profile and passes it on ("RefleshProfile",
//                                the profile as JSON text) to its object and the children;
//   UsernameToSendMessage      - the row's button opens the composer for that user;
//   ProfileToFriendAdd         - with the profile BroadcastProfile passes on, the row's button
//                                opens a friend's profile or sends anyone else a friend request
//                                (go_isFriend / go_isNotFriend show which). On the signed-in
//                                player's own row both stay hidden: nobody befriends themself.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace Loom::Social {

class CustomStoreUsernameToImage : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreUsernameToImage, engine::Component)
 public:
  void RefleshUsername(const std::string& username);
  static void Reflect(engine::TypeBuilder<CustomStoreUsernameToImage>& t);
};

class BroadcastProfile : public engine::Component {
  DRESSUP_COMPONENT(BroadcastProfile, engine::Component)
 public:
  void RefleshUsername(const std::string& username);
  bool waiting() const { return waiting_; }
  static void Reflect(engine::TypeBuilder<BroadcastProfile>& t);

 private:
  bool waiting_ = false;
};

class UsernameToSendMessage : public engine::Component {
  DRESSUP_COMPONENT(UsernameToSendMessage, engine::Component)
 public:
  void RefleshUsername(const std::string& username);
  static void Reflect(engine::TypeBuilder<UsernameToSendMessage>& t);
};

class ProfileToFriendAdd : public engine::Component {
  DRESSUP_COMPONENT(ProfileToFriendAdd, engine::Component)
 public:
  engine::Handle<engine::GameObject> go_isFriend, go_isNotFriend;

  void RefleshUsername(const std::string& username);
  // `profileJson`: the reply of the profile request as JSON text (what BroadcastProfile sends).
  void RefleshProfile(const std::string& profileJson);
  // The list the row is in was drawn again: nothing is offered until this row's profile comes,
  // so a row left empty by a shorter page offers nothing for the user it showed before.
  void RefleshScoreboard();
  const std::string& username() const { return username_; }
  static void Reflect(engine::TypeBuilder<ProfileToFriendAdd>& t);

 private:
  std::string username_ = "admin";
};

}  // namespace Loom::Social
