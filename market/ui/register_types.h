// Registers the market screens' components. Call after the model's and the UI layer's types.
#pragma once

namespace Loom::MKT {
void RegisterMarketUiTypes();
}  // namespace Loom::MKT
