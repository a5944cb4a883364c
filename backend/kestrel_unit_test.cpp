// The backend client without a server: addresses, the cookie header, listener registries and
// the registered operations.
#include <gtest/gtest.h>

#include "backend/backend_address.h"
#include "backend/kestrel.h"
#include "backend/kestrel_hl.h"
#include "backend/register_types.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/reflect/registry.h"

namespace Loom::Kestrel {
namespace {

// GoogleTest builds a fresh fixture for each test, so cookies, fallbacks and listener registries
// start anew every time, while the type registry is shared by the whole process.
class KestrelUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterBackendTypes();
    engine::MainThread::Capture();
    auto* o = engine::GameObject::Create("Client");
    k = o->AddComponent<Kestrel>();  // no connection: an error, then it works offline
    k->httpURL = "http://127.0.0.1:8080";
  }
  engine::Scene scene;
  // Declared after scene because it is built from it; members are destroyed in reverse order, so
  // the scope ends while the scene still exists.
  engine::ScopedScene scoped{scene};
  Kestrel* k = nullptr;
};

TEST_F(KestrelUnit, ProcessURL) {
  EXPECT_EQ(k->ProcessURL("/a/b"), "http://127.0.0.1:8080/a/b");
  EXPECT_EQ(k->ProcessURL("a/b"), "http://127.0.0.1:8080/a/b");
  EXPECT_EQ(k->ProcessURL("http://other:1/x"), "http://other:1/x");
  EXPECT_EQ(k->ProcessURL("https://other/x"), "https://other/x");
}

TEST_F(KestrelUnit, HttpAddressesAreTheNodesInTurnUnlessTheRunNamesTheServer) {
  EXPECT_EQ(k->HttpAddresses(), std::vector<std::string>{"http://127.0.0.1:8080"});
  // Blanks and commas both separate entries, and runs of them or blanks at the ends yield no empty
  // address.
  k->fallbackHttpURLs = " http://10.0.0.12:8080,http://10.0.0.13:8080  http://127.0.0.1:8080 ";
  // The primary given again among the fallbacks is not a second node.
  EXPECT_EQ(k->HttpAddresses(),
            (std::vector<std::string>{"http://127.0.0.1:8080", "http://10.0.0.12:8080", "http://10.0.0.13:8080"}));
  EXPECT_EQ(k->CurrentHttpURL(), "http://127.0.0.1:8080");
  EXPECT_EQ(k->ProcessURL("/health"), "http://127.0.0.1:8080/health");
  // While an override is set the fallbacks drop out, leaving httpURL alone and not the override's
  // own address.
  BackendAddress::Override("http://example.org:9000");
  EXPECT_EQ(k->HttpAddresses(), std::vector<std::string>{"http://127.0.0.1:8080"});
  // The override is set through a static call and is not rebuilt with the fixture. The checks
  // above use EXPECT, so this line is reached even after a mismatch.
  BackendAddress::Override("");
}

TEST_F(KestrelUnit, CookieHeader) {
  engine::net::HttpRequest none;
  // With no cookies the header is left out altogether, not sent empty.
  k->ProcessHeaders(none);
  EXPECT_TRUE(none.headers.empty());
  k->Cookies["auth_key"] = "KEY";
  engine::net::HttpRequest one;
  k->ProcessHeaders(one);
  // ASSERT ends the test here on a mismatch, before headers[0] could index an empty vector.
  ASSERT_EQ(one.headers.size(), 1u);
  EXPECT_EQ(one.headers[0], (std::pair<std::string, std::string>{"Cookie", "auth_key=KEY; "}));
  k->Cookies["b"] = "2";
  k->Cookies["auth_key"] = "NEW";  // keeps its place
  engine::net::HttpRequest two;
  k->ProcessHeaders(two);
  EXPECT_EQ(two.headers[0].second, "auth_key=NEW; b=2; ");
}

TEST_F(KestrelUnit, RegistryKeysAndTrackers) {
  auto trackers = std::make_shared<ListenerTrackers>();
  // The kinds end at CHILD_DELETE = 3, so 4 names none: the caller's vector comes back with
  // nothing added.
  auto same = k->ON("/messages/", static_cast<LISTENER_TYPE>(4), nullptr, trackers);
  EXPECT_EQ(same, trackers);
  EXPECT_TRUE(trackers->empty());
  k->ON("/messages/", LISTENER_TYPE::CHILD_DELETE, nullptr, trackers);
  ASSERT_EQ(trackers->size(), 1u);
  auto map = k->EventCallbacks();
  // The key is the kind's name followed directly by the path. Checked first because operator[]
  // below would insert an empty entry for a missing key.
  ASSERT_TRUE(map.contains("CHILD_DELETE/messages/"));
  (*trackers)[0]->Clear();
  EXPECT_EQ(map["CHILD_DELETE/messages/"]->size(), 1u);
  auto next = k->ADD_LISTENER("/messages/", "CHILD_DELETE", [](const Json&) {});
  // The cleared callback still occupies slot 0, so the next one under the same key gets 1.
  EXPECT_EQ(next->index, 1);
  EXPECT_FALSE(next->success);
  auto fresh = k->ON("/x/", LISTENER_TYPE::VALUE, nullptr);
  // VALUE yields four trackers from one call, where CHILD_DELETE yielded one.
  EXPECT_EQ(fresh->size(), 4u);
}

TEST_F(KestrelUnit, SceneListsReachTheOperations) {
  // Found by the short name, although it is registered as Loom.Kestrel.KestrelHL.
  const auto* hl = engine::TypeRegistry::Get().Find("KestrelHL");
  ASSERT_NE(hl, nullptr);
  for (const char* m : {"Login", "Logout", "CheckAuth", "SaveProfileToDB"}) {
    bool found = false;
    for (const auto& info : hl->methods) found |= info.name == m;
    EXPECT_TRUE(found) << m;
  }
  for (const char* t : {"KestrelImageLoader", "KestrelImage", "KestrelGoogleLogin", "KestrelConnection", "Kestrel",
                        "KestrelRequest", "ListenerTracker"})
    EXPECT_NE(engine::TypeRegistry::Get().Find(t), nullptr) << t;
}

}  // namespace
}  // namespace Loom::Kestrel
