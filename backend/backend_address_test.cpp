// The run's backend address: which texts are addresses, and the realtime address of each.
#include "backend/backend_address.h"

#include <gtest/gtest.h>

namespace Loom::Kestrel {
namespace {

// Each row checks IsValid, but RealtimeURL is checked only where an expected address is given, so
// the result for a rejected base stays unspecified.
TEST(BackendAddress, ValidAddressesAndTheirRealtimeForm) {
  struct Case {
    const char* base;
    bool valid;
    const char* realtime;
  };
  // The second row's trailing slash must go before the path is appended, or the result would
  // contain "443//socket.io".
  const Case cases[] = {
      {"http://127.0.0.1:8080", true, "ws://127.0.0.1:8080/socket.io/?EIO=3&transport=websocket"},
      {"https://play.example:443/", true, "wss://play.example:443/socket.io/?EIO=3&transport=websocket"},
      {"http://host", true, "ws://host/socket.io/?EIO=3&transport=websocket"},
      {"http://", false, nullptr},
      {"http://:80", false, nullptr},
      {"ftp://host", false, nullptr},
      {"host:8080", false, nullptr},
      {"http://user@host", false, nullptr},
      {"http://ho st", false, nullptr},
      {"", false, nullptr},
  };
  for (const auto& c : cases) {
    // Adds the base to failure messages, since the rows share the same expectations.
    SCOPED_TRACE(c.base);
    EXPECT_EQ(BackendAddress::IsValid(c.base), c.valid);
    if (c.realtime) {
      EXPECT_EQ(BackendAddress::RealtimeURL(c.base), c.realtime);
    }
  }
}

}  // namespace
}  // namespace Loom::Kestrel
