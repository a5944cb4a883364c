// Messages by operation name, with at most one argument.
//
// Each component of the receiving objects that has an operation of that name gets it: the
// one-argument form when an argument is given and fits, else the form without arguments.
// Components without it are skipped silently. Disabled components receive messages too
// (being enabled is about per-frame work, not about being addressable).
#pragma once

#include <string_view>

#include "engine/reflect/value.h"

namespace engine {

class GameObject;

// The object's own components. Returns how many received it.
int SendMessage(GameObject& o, std::string_view method, const Value& arg = {});
// The object, then each ancestor.
int SendMessageUpwards(GameObject& o, std::string_view method, const Value& arg = {});
// The object and its descendants shown in hierarchy (hidden ones are skipped; the object
// itself receives it whatever its state).
int BroadcastMessage(GameObject& o, std::string_view method, const Value& arg = {});

}  // namespace engine
