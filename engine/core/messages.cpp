/*
 * Delivers a named call to components through reflection. SendMessage serves one object; the
 * upward and broadcast forms walk the parents or the shown children, call it on each object and
 * add up its counts. A std::exception from one receiver is logged there, so the walk goes on.
 */
#include "engine/core/messages.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/reflect/invoke.h"

namespace engine {

int SendMessage(GameObject& o, std::string_view method, const Value& arg) {
  int received = 0;
  // Index loop: a receiver may add components.
  for (std::size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    const TypeInfo& type = c->type();
    if (!type.HasMethod(method)) continue;
    const TypeInfo* owner = nullptr;
    const MethodInfo* m = nullptr;
    std::span<const Value> args;
    if (!arg.IsNone()) {
      m = ResolveOverload(type, method, std::span<const Value>(&arg, 1), &owner);
      if (m) args = std::span<const Value>(&arg, 1);
    }
    // Also the fallback when an argument was given but no overload takes it; args is still empty
    // then, as this form needs.
    if (!m) m = ResolveOverload(type, method, {}, &owner);
    if (!m) continue;
    // Counted before the call, so a receiver that throws is still included.
    ++received;
    try {
      m->invoke(AddressAs(*c, *owner), args);
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  return received;
}

int SendMessageUpwards(GameObject& o, std::string_view method, const Value& arg) {
  int n = 0;
  for (GameObject* p = &o; p; p = p->parent()) n += SendMessage(*p, method, arg);
  return n;
}

namespace {
int Broadcast(GameObject& o, std::string_view method, const Value& arg) {
  int n = SendMessage(o, method, arg);
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    GameObject* c = o.child(i);
    if (c->activeInHierarchy()) n += Broadcast(*c, method, arg);
  }
  return n;
}
}  // namespace

int BroadcastMessage(GameObject& o, std::string_view method, const Value& arg) { return Broadcast(o, method, arg); }

}  // namespace engine
