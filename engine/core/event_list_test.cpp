// Event lists (argument kinds, overloads, listeners), messages by name and calls by name.
#include "engine/core/event_list.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/messages.h"
#include "engine/core/scene.h"
#include "engine/reflect/invoke.h"

namespace engine {
namespace {

// Turns each call into one line of text in `got`, so a test can compare which overload ran, with
// what value and in what order.
class Receiver : public Component {
  DRESSUP_COMPONENT(Receiver, Component)

 public:
  std::vector<std::string> got;
  void Ping() { got.push_back("Ping()"); }
  void Take(bool b) { got.push_back(std::string("bool ") + (b ? "true" : "false")); }
  void Take(int i) { got.push_back("int " + std::to_string(i)); }
  void Take(float f) { got.push_back("float " + std::to_string(f)); }
  void Take(std::string s) { got.push_back("string " + s); }
  // A null object is written as "object null" rather than dereferenced.
  void Take(GameObject* o) { got.push_back("object " + (o ? o->name() : std::string("null"))); }
  void Refresh() { got.push_back("Refresh()"); }
  void Refresh(std::string s) { got.push_back("Refresh(" + s + ")"); }
  bool IsReady(int level) const { return level > 2; }
  bool ready = true;
  static void Reflect(TypeBuilder<Receiver>& t) {
    // An overloaded name has no single address, so every Take and Refresh needs a cast to choose
    // one signature; Ping and IsReady have one form and go in directly.
    t.Field("ready", &Receiver::ready)
        .Method("Ping", &Receiver::Ping)
        .Method("Take", static_cast<void (Receiver::*)(bool)>(&Receiver::Take))
        .Method("Take", static_cast<void (Receiver::*)(int)>(&Receiver::Take))
        .Method("Take", static_cast<void (Receiver::*)(float)>(&Receiver::Take))
        .Method("Take", static_cast<void (Receiver::*)(std::string)>(&Receiver::Take))
        .Method("Take", static_cast<void (Receiver::*)(GameObject*)>(&Receiver::Take))
        .Method("Refresh", static_cast<void (Receiver::*)()>(&Receiver::Refresh))
        .Method("Refresh", static_cast<void (Receiver::*)(std::string)>(&Receiver::Refresh))
        .Method("IsReady", &Receiver::IsReady);
  }
};

class EventListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The registry outlives the suite, so this lookup keeps a repeated run in the same process
    // from registering the type twice.
    if (!TypeRegistry::Get().Find("test.Receiver")) Register<Receiver>("test.Receiver");
  }
  Scene scene{"t"};
  // Objects created without a parent need a current scene. Declared after `scene`, so it is
  // destroyed before the scene it refers to.
  ScopedScene use{scene};
};

TEST_F(EventListTest, ArgumentKindsPickTheMatchingOverload) {
  auto* o = GameObject::Create("o");
  auto* r = o->AddComponent<Receiver>();
  EventList list;
  auto call = [&](ArgKind k, Value v) { list.calls.push_back({r, "Take", k, std::move(v)}); };
  list.calls.push_back({r, "Ping", ArgKind::None, {}});
  call(ArgKind::Bool, Value(true));
  call(ArgKind::Int, Value(3));
  // The value is given as a double and must arrive at the float overload; std::to_string then
  // prints six decimals, hence "float 2.500000".
  call(ArgKind::Float, Value(2.5));
  call(ArgKind::String, Value("hi"));
  // Stored as a plain Object pointer, while the overload takes a GameObject pointer, so the call
  // has to narrow it.
  call(ArgKind::Object, Value(static_cast<Object*>(o)));
  // Carries no value of its own: the 7 given to Invoke becomes the argument and picks the int
  // overload.
  list.calls.push_back({r, "Take", ArgKind::Dynamic, {}});
  list.AddListener([&](const Value& v) { r->got.push_back("listener " + v.ToString()); });
  // Calls run in list order and listeners after them. The calls with a fixed argument keep it and
  // ignore the 7.
  list.Invoke(Value(7));
  EXPECT_EQ(r->got, (std::vector<std::string>{"Ping()", "bool true", "int 3", "float 2.500000", "string hi",
                                               "object o", "int 7", "listener 7"}));
}

TEST_F(EventListTest, FailingCallsAreSkippedAndTheRestRun) {
  auto* o = GameObject::Create("o");
  auto* r = o->AddComponent<Receiver>();
  auto* gone = GameObject::Create("gone")->AddComponent<Receiver>();
  EventList list;
  // The target is alive when listed and destroyed below, so Invoke meets a call whose target is
  // gone.
  list.calls.push_back({gone, "Ping", ArgKind::None, {}});
  list.calls.push_back({r, "NoSuch", ArgKind::None, {}});
  list.calls.push_back({r, "Ping", ArgKind::Int, Value(1)});  // no one-argument Ping
  list.calls.push_back({r, "Ping", ArgKind::None, {}});
  scene.Destroy(&gone->gameObject());
  // Destroy only marks the object; the end of this tick removes it.
  scene.Tick(0.01);
  list.AddListener([] { throw std::runtime_error("listener fails"); });
  list.AddListener([&] { r->got.push_back("second listener"); });
  list.Invoke();
  // Of four calls only the last can run, and the throwing listener does not stop the one after it.
  EXPECT_EQ(r->got, (std::vector<std::string>{"Ping()", "second listener"}));
  list.RemoveAllListeners();
  EXPECT_EQ(list.calls.size(), 4u) << "the scene's calls stay";
  EventList copy = list;
  EXPECT_EQ(copy.calls.size(), 4u);
  // The first copy was taken with no listeners left and so shows nothing about them; one is added
  // before copying again.
  list.AddListener([] {});
  EventList copy2 = list;
  EXPECT_EQ(copy2.listenerCount(), 0u) << "code listeners are not copied";
}

TEST_F(EventListTest, MessagesReachOwnAncestorsAndShownDescendants) {
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", root);
  auto* leaf = GameObject::Create("leaf", mid);
  auto* hidden = GameObject::Create("hidden", mid);
  hidden->SetActive(false);
  Receiver* r[] = {root->AddComponent<Receiver>(), mid->AddComponent<Receiver>(), leaf->AddComponent<Receiver>(),
                   hidden->AddComponent<Receiver>()};
  r[1]->SetEnabled(false);  // disabled components still receive messages
  // Counts the receivers reached: root, mid and leaf make 3, and the hidden object is passed over.
  EXPECT_EQ(BroadcastMessage(*root, "Refresh", Value("x")), 3);
  // Climbs from leaf through mid to root, again 3, this time choosing the form without an
  // argument.
  EXPECT_EQ(SendMessageUpwards(*leaf, "Refresh"), 3);
  EXPECT_EQ(SendMessage(*leaf, "NotThere"), 0);
  EXPECT_EQ(r[0]->got, (std::vector<std::string>{"Refresh(x)", "Refresh()"}));
  EXPECT_EQ(r[1]->got, (std::vector<std::string>{"Refresh(x)", "Refresh()"}));
  EXPECT_EQ(r[2]->got, (std::vector<std::string>{"Refresh(x)", "Refresh()"}));
  EXPECT_TRUE(r[3]->got.empty());
  // An argument the one-argument form cannot take falls back to the form without one.
  SendMessage(*root, "Refresh", Value(5));
  EXPECT_EQ(r[0]->got.back(), "Refresh()");
}

TEST_F(EventListTest, CallsByNameSayWhyTheyFail) {
  auto* r = GameObject::Create("o")->AddComponent<Receiver>();
  Value three(3);
  EXPECT_TRUE(InvokeMethod(*r, "IsReady", std::span<const Value>(&three, 1)).AsBool());
  try {
    // An unknown name must throw; FAIL is reached only if the call returns normally.
    InvokeMethod(*r, "Launch", {});
    FAIL();
  } catch (const CallError& e) {
    EXPECT_STREQ(e.what(), "unknown operation test.Receiver.Launch");
  }
  try {
    Value v(std::string("x"));
    InvokeMethod(*r, "Ping", std::span<const Value>(&v, 1));
    FAIL();
  } catch (const CallError& e) {
    // Searches for a part of the message, which must name the argument types given and the
    // overloads that exist.
    EXPECT_NE(std::string(e.what()).find("no overload of test.Receiver.Ping takes (string); there are: Ping (  )"),
              std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(GetMember(*r, "ready").AsBool());
  SetMember(*r, "ready", Value(false));
  EXPECT_FALSE(r->ready);
  // Text is not coerced to a bool: the write throws instead.
  EXPECT_THROW(SetMember(*r, "ready", Value("no")), ConversionError);
  // Covers bool fields as well as methods returning bool; a method is listed with its parameter
  // types.
  auto names = r->type().BoolMemberNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "ready"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "IsReady ( int )"), names.end());
}

}  // namespace
}  // namespace engine
