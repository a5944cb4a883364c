// Registers the market model's types (records, data assets, rule objects, components) and
// adds the market members to Database's registered type. Call once at start-up, after the
// persistent-state types (it calls RegisterDbTypes itself, which is idempotent).
#pragma once

namespace Loom::MKT {
void RegisterMarketTypes();
}  // namespace Loom::MKT
