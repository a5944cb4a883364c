// Row binders: small components on a list row that answer the "RefleshUsername" message the
// scoreboard sends a row with its user's name. One concept each:
//   CustomStoreUsernameToImage - the row's picture becomes that user's profile picture;
//   BroadcastProfile           - fetches the user's profile and passes it on ("RefleshProfile",
//                                the profile as JSON text) to its object and the children;
//   UsernameToSendMessage      - the row's button opens the composer for that user.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"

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

}  // namespace Loom::Social
