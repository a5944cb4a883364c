// Registers the persistent-state types (Database, KestrelProfile, DatabaseVersionUpdate, the
// source status enumeration). Call once at start-up after the engine's types and before any
// module that builds on these (market adds its members to Database then).
#pragma once

namespace Loom::DB {
void RegisterDbTypes();
}  // namespace Loom::DB
