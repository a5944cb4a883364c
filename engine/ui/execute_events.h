// Delivery of one handler call: to every enabled component of an object that implements the
// handler, or to the nearest such object from a start object upwards. An exception in a
// handler is logged and delivery goes on.
#pragma once

#include <exception>

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace engine {

template <class H>
bool HasHandler(const GameObject& o) {
  for (const auto& c : o.components())
    if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
  return false;
}

// The nearest object from `start` upwards with an enabled H.
template <class H>
GameObject* GetEventHandler(GameObject* start) {
  for (GameObject* o = start; o; o = o->parent())
    if (HasHandler<H>(*o)) return o;
  return nullptr;
}

template <class H, class F>
bool Execute(GameObject* o, F&& call) {
  if (!o) return false;
  bool any = false;
  // By index: a handler may add components to its object.
  for (std::size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    H* h = dynamic_cast<H*>(c);
    if (!h || !c->isActiveAndEnabled()) continue;
    any = true;
    try {
      call(*h);
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  return any;
}

template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
  GameObject* o = GetEventHandler<H>(start);
  if (o) Execute<H>(o, call);
  return o;
}

}  // namespace engine
