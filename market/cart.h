// BuyRequest: one cart line. It names the very instances of the selling market's stock and
// of the buyer's currency stack; the saved form keeps those shared references.
#pragma once

#include <string>

#include "market/item_request.h"

namespace Loom::MKT {

struct BuyRequest {
  ItemRequest product;
  ItemRequest currency;
  std::string market;

  friend bool operator==(const BuyRequest& a, const BuyRequest& b) {
    return a.product == b.product && a.currency == b.currency && a.market == b.market;
  }
  static void Reflect(engine::TypeBuilder<BuyRequest>& t) {
    t.Field("product", &BuyRequest::product).Field("currency", &BuyRequest::currency).Field("market", &BuyRequest::market);
  }
};

}  // namespace Loom::MKT
