// The small social widgets: one panel at a time with its back stack (button, Escape), the
// placeholder parser, the animated score, the update checker against the remote settings, and
// the register and reset forms' field checks and their behaviour without a client.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "db/database.h"
#include "db/file_database_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/captured_log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/render/input_sink.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "social/client_register_types.h"
#include "social/testing/fake_core.h"
#include "social/ui/custom_store_alone_panel.h"
#include "social/ui/custom_store_register_ui.h"
#include "social/ui/custom_store_reset_password_ui.h"
#include "social/ui/custom_store_text_parser.h"
#include "social/ui/custom_store_update_checker.h"
#include "social/ui/score_tracker.h"

namespace Loom::Social {
namespace {

using engine::GameObject;
using ::testing::_;

// Fixture with a fresh scene for each test. The panel stack and the current panel are statics that
// outlive a scene, so they are emptied both before and after a test; otherwise panels of one test
// would turn up in the next one's stack.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSocialClientTypes();
    engine::Input::Reset();
    engine::UiSystem::Install(scene_);
    CustomStoreAlonePanel::prev().clear();
    CustomStoreAlonePanel::last = {};
  }
  void TearDown() override {
    CustomStoreAlonePanel::prev().clear();
    CustomStoreAlonePanel::last = {};
    // Drops the client a derived fixture may have installed, so that tests which count on having
    // none do not depend on the order they run in.
    ASS::core.reset();
  }
  // Time in these tests is the sum of the dt values, not real time: Frames(201, 0.01) is 2.01
  // simulated seconds.
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) scene_.Tick(dt);
  }
  // The object is switched off before the component is added, so a new panel does not count as
  // shown. The test's own SetActive(true) is the first showing, and the order of those calls
  // decides the stack.
  GameObject* Panel(const std::string& name) {
    GameObject* o = GameObject::Create(name);
    o->SetActive(false);
    o->AddComponent<CustomStoreAlonePanel>();
    return o;
  }

  // Members are built in declaration order and destroyed in reverse: use_ refers to scene_, so it
  // has to come second.
  engine::Scene scene_{"widget-test"};
  engine::ScopedScene use_{scene_};
};

// The names in the back stack from bottom to top. An entry whose object was destroyed reads
// "(gone)" instead of being followed.
std::vector<std::string> Stack() {
  std::vector<std::string> out;
  for (auto& h : CustomStoreAlonePanel::prev()) out.push_back(h ? h->name() : "(gone)");
  return out;
}

// Showing B hides A and stacks it, and showing C does the same to B, which gives A, B with C on
// screen. Back() on C then shows B and leaves A stacked, and GoBack() shows A and leaves the stack
// empty.
TEST_F(WidgetTest, AlonePanelShowsOneAndGoesBack) {
  GameObject *a = Panel("A"), *b = Panel("B"), *c = Panel("C");
  a->SetActive(true);
  b->SetActive(true);
  c->SetActive(true);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(Stack(), (std::vector<std::string>{"A", "B"}));
  c->GetComponent<CustomStoreAlonePanel>()->Back();
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(c->activeSelf());
  EXPECT_EQ(CustomStoreAlonePanel::last.get(), b->GetComponent<CustomStoreAlonePanel>());
  CustomStoreAlonePanel::GoBack();
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_TRUE(Stack().empty());
  CustomStoreAlonePanel::GoBack();  // nothing below: A stays
  EXPECT_TRUE(a->activeSelf());
}

// The expected stack step by step: A shown leaves it empty, B shown gives A, A shown again gives
// A, B, and B shown again moves A from the bottom to the top, giving B, A. B keeps its entry
// although it is the panel on screen.
TEST_F(WidgetTest, AlonePanelHoldsEachPanelOnce) {
  GameObject *a = Panel("A"), *b = Panel("B");
  for (GameObject* p : {a, b, a, b}) p->SetActive(true);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"B", "A"}));  // A moved to the top, not added twice
  EXPECT_TRUE(b->activeSelf());
}

// Closing C directly is not a step back: no panel is current afterwards and A and B stay stacked.
// B is then destroyed, so GoBack() has to pass over its dead entry and show A.
TEST_F(WidgetTest, AlonePanelClosedByHandForgetsItselfAndSkipsDestroyedPanels) {
  GameObject *a = Panel("A"), *b = Panel("B"), *c = Panel("C");
  a->SetActive(true);
  b->SetActive(true);
  c->SetActive(true);
  c->SetActive(false);  // a close button
  EXPECT_FALSE(CustomStoreAlonePanel::last);
  scene_.Destroy(b);
  // Destroy takes effect with the frame, so one has to pass before B is really gone.
  Frames(1);
  CustomStoreAlonePanel::GoBack();
  EXPECT_TRUE(a->activeSelf());
}

// With A and B stacked under C, the first press must show B and the second A. The key is released
// between them because a key still held down would not be a new press.
TEST_F(WidgetTest, EscapeAndTheBackKeyPopOnePanelPerPress) {
  GameObject *a = Panel("A"), *b = Panel("B"), *c = Panel("C");
  for (GameObject* p : {a, b, c}) p->SetActive(true);
  Frames(1);
  engine::Input::Sink().OnKey("Escape", true);
  Frames(1);
  engine::Input::Sink().OnKey("Escape", false);
  Frames(1);
  EXPECT_TRUE(b->activeSelf());  // not A: the panel shown by the press does not take it again
  EXPECT_FALSE(c->activeSelf());
  engine::Input::Sink().OnKey("Escape", true);
  Frames(1);
  engine::Input::Sink().OnKey("Escape", false);
  Frames(1);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
}

// The three names stand for the states a lookup can meet: still being fetched (the placeholder
// value), known, and present but empty. Only the known one is replaced; the others leave the text
// as it was.
TEST_F(WidgetTest, TextParserReplacesPlaceholdersOnceNamesArrive) {
  ASSUser::Username2Name.Set("tp_anna", ASSUser::Placeholder("tp_anna"));
  ASSUser::Username2Name.Set("tp_bo", "Bo Lind");
  ASSUser::Username2Name.Set("tp_cem", "");
  struct Case {
    std::string in, out;
  };
  // In the "price $5" case the match starts at the first "$", so the name looked up is "5 and
  // $tp_bo", which nobody has, and the whole text stays.
  const std::vector<Case> cases = {
      {"$tp_anna\u00ae", "$tp_anna\u00ae"},  // still being fetched: unchanged
      {"$tp_bo\u00ae", "Bo Lind"},
      {"From $tp_bo\u00ae to $tp_bo\u00ae!", "From Bo Lind to Bo Lind!"},
      {"$tp_bo\u00ae > $tp_anna\u00ae", "Bo Lind > $tp_anna\u00ae"},  // each placeholder on its own
      {"$tp_cem\u00ae", "$tp_cem\u00ae"},                            // known, never asked: kept
      {"$tp_nobody\u00ae", "$tp_nobody\u00ae"},
      {"$tp_bo\n\u00ae", "$tp_bo\n\u00ae"},  // a placeholder does not run over a line break
      {"price $5 and $tp_bo\u00ae", "price $5 and $tp_bo\u00ae"},  // the first "$" opens the match
      {"no placeholders", "no placeholders"},
      {"$tp_bo", "$tp_bo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CustomStoreTextParser::Parse(c.in), c.out);
  }
}

// The first frame lets the parser run while the name is still a placeholder. After it, 12 frames
// of 0.01 s stay below the 0.3 s period, and 25 more bring the total to 0.37 s, past it.
TEST_F(WidgetTest, TextParserRewritesItsLabelEveryThreeTenths) {
  ASSUser::Username2Name.Set("tp_dana", ASSUser::Placeholder("tp_dana"));
  GameObject* o = GameObject::Create("Label");
  auto* label = o->AddComponent<engine::Text>();
  label->SetText("Hi $tp_dana\u00ae");
  o->AddComponent<CustomStoreTextParser>();
  Frames(1);
  ASSUser::Username2Name.Set("tp_dana", "Dana");
  Frames(12, 0.01);  // 0.12 s: not yet
  EXPECT_EQ(label->text(), "Hi $tp_dana\u00ae");
  Frames(25, 0.01);
  EXPECT_EQ(label->text(), "Hi Dana");
}

// The listeners count into this struct by reference, so it must outlive the frames that can raise
// the events.
struct TrackerRig {
  GameObject* shown;
  engine::Text* target;
  ScoreTracker* tracker;
  int inc = 0, desc = 0, end = 0;
};

// The first check comes at 2 s and a count lasts 4 s: 2.01 s starts it, 2 s more reach about 60 of
// 120, and another 2.01 s finish it. The later drop to 90 is a normal change, so it raises one
// onDescStarted and one onEnd.
TEST_F(WidgetTest, ScoreTrackerCountsUpQuietlyThenDownWithEvents) {
  TrackerRig r{};
  GameObject* t = GameObject::Create("Target");
  r.target = t->AddComponent<engine::Text>();
  r.target->SetText("120");
  r.shown = GameObject::Create("Shown");
  // Kept inactive until the target and the listeners are set, so the tracker does not start
  // without them.
  r.shown->SetActive(false);
  r.shown->AddComponent<engine::Text>();
  r.tracker = r.shown->AddComponent<ScoreTracker>();
  r.tracker->targetText = r.target;
  r.tracker->onIncStarted.AddListener([&] { ++r.inc; });
  r.tracker->onDescStarted.AddListener([&] { ++r.desc; });
  r.tracker->onEnd.AddListener([&] { ++r.end; });
  r.shown->SetActive(true);
  auto shown = [&] { return r.shown->GetComponent<engine::Text>()->text(); };
  Frames(201, 0.01);  // the first check at 2 s
  EXPECT_TRUE(r.tracker->counting());
  Frames(200, 0.01);  // halfway through the count
  // 120 points over 4 s is 0.3 a frame at an even pace, so a tolerance of 2 allows for about six
  // frames either way.
  EXPECT_NEAR(std::stoi(shown()), 60, 2);
  Frames(201, 0.01);
  EXPECT_EQ(shown(), "120");
  EXPECT_FALSE(r.tracker->counting());
  EXPECT_EQ(r.inc + r.desc + r.end, 0);  // the first count is silent
  r.target->SetText("89.5");              // rounds to 90 (halves to even)
  // These 3 s are long enough for the next check to start the count down but too short for it to
  // end; the 5 s that follow complete it.
  Frames(300, 0.01);
  EXPECT_EQ(r.desc, 1);
  EXPECT_EQ(r.end, 0);
  Frames(500, 0.01);
  EXPECT_EQ(shown(), "90");
  EXPECT_EQ(r.desc, 1);
  EXPECT_EQ(r.inc, 0);
  EXPECT_EQ(r.end, 1);
}

// Checks fall at 2 s and 4 s, so 4.5 s hold exactly two. Neither starts a count, because the
// target's text is not a number, and the label keeps its "0". Once the target reads "7", the check
// at 6 s starts counting, and it is still under way at 6.5 s.
TEST_F(WidgetTest, ScoreTrackerWaitsWhileTheTargetIsNoNumber) {
  GameObject* t = GameObject::Create("Target");
  auto* target = t->AddComponent<engine::Text>();
  target->SetText("loading...");
  GameObject* s = GameObject::Create("Shown");
  s->SetActive(false);
  auto* label = s->AddComponent<engine::Text>();
  label->SetText("0");
  auto* tracker = s->AddComponent<ScoreTracker>();
  tracker->targetText = target;
  int checks = 0;
  tracker->onCheck.AddListener([&] { ++checks; });
  engine::CapturedLog log;
  s->SetActive(true);
  Frames(450, 0.01);
  EXPECT_EQ(checks, 2);
  EXPECT_FALSE(tracker->counting());
  EXPECT_EQ(label->text(), "0");
  EXPECT_TRUE(log.Has(engine::LogType::Warning, {"ScoreTracker", "loading..."}));
  target->SetText("7");
  Frames(200, 0.01);
  EXPECT_TRUE(tracker->counting());
}

// Adds what the update checker compares: a local database at version 7 and a mock client whose
// answers the test gives by hand.
class UpdateCheckerTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter does so for
    // tests within one process.
    folder_ = std::filesystem::temp_directory_path() /
              ("update_checker_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    engine::DataFolder::Set(folder_);
    engine::Preferences::Use(std::make_unique<engine::TestPreferences>());
    // The old instance goes before the sources are replaced, so the version 7 set below lands on a
    // fresh database and not on one left by an earlier test.
    DB::Database::instance.reset();
    DB::Database::sources() = {std::make_shared<DB::FileDatabaseSource>("/database.json")};
    DB::Database::Instance()->version = 7;
    // NiceMock keeps gMock from warning about client calls that a test sets no expectation for.
    core_ = std::make_shared<::testing::NiceMock<testing::FakeCore>>();
    ASS::core = core_;
  }
  void TearDown() override {
    WidgetTest::TearDown();
    DB::Database::instance.reset();
    // The error_code overload reports a failure instead of throwing, so a folder that cannot be
    // removed does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::filesystem::path folder_;
  std::shared_ptr<::testing::NiceMock<testing::FakeCore>> core_;
};

// Remote version 7 equals the local one and hides the panel, while any other text shows it. The
// steps build on each other: the failed request and the settings without a version are checked
// against the state left by the step before.
TEST_F(UpdateCheckerTest, PanelFollowsTheRemoteDataVersion) {
  GameObject* panel = GameObject::Create("UpdatePanel");
  GameObject* o = GameObject::Create("Checker");
  auto* checker = o->AddComponent<CustomStoreUpdateChecker>();
  checker->updatePanel = panel;
  checker->checkPeriod = 1;
  checker->check_onStart = true;
  std::vector<ASS::RemoteSettingsCallback> asked;
  // Stores each callback instead of answering, so the test chooses when a reply arrives and can
  // send one after the checker is gone.
  EXPECT_CALL(*core_, GetRemoteSettings(_)).WillRepeatedly([&](ASS::RemoteSettingsCallback cb) { asked.push_back(cb); });
  Frames(1);
  ASSERT_EQ(asked.size(), 1u);  // at once
  struct Step {
    bool ok;
    std::map<std::string, std::string> settings;
    bool shown;
  };
  const std::vector<Step> steps = {
      {true, {{"last_db_version", "7"}}, false},
      {true, {{"last_db_version", "8"}}, true},
      {false, {{"last_db_version", "7"}}, true},  // a failed request changes nothing
      {true, {{"other", "1"}}, true},             // nor do settings without the version
      {true, {{"last_db_version", "7"}}, false},
      {true, {{"last_db_version", "07"}}, true},  // compared as the saved number is written
  };
  for (const auto& s : steps) {
    // Every step answers the same first request, as no frame passes in the loop and so no new
    // request is made.
    asked.back()(s.ok, s.settings);
    EXPECT_EQ(panel->activeSelf(), s.shown);
  }
  // 61 frames of 1/60 s are just over the one-second checkPeriod, enough for exactly one more
  // request.
  Frames(61);
  EXPECT_EQ(asked.size(), 2u);  // then every checkPeriod
  // A reply that comes after the checker is gone is dropped.
  scene_.Destroy(o);
  // The last step, "07", left the panel shown. A handled reply of "7" would hide it, so a panel
  // still active after this frame proves the reply was dropped.
  Frames(1);
  asked.back()(true, {{"last_db_version", "7"}});
  EXPECT_TRUE(panel->activeSelf());
}

// Plain pointers into the scene's objects; the rig owns nothing and is valid only while the test's
// scene lives.
struct FormRig {
  CustomStoreRegisterUI* form;
  engine::InputField *email, *username, *password, *name;
  GameObject *emailTick, *usernameTick, *passwordTick, *nameTick;
  engine::Text* info;
};

// Builds a complete form: four input fields, a tick for each and one info label, all children of
// the object that carries the form component.
FormRig MakeForm() {
  FormRig r{};
  GameObject* root = GameObject::Create("Register");
  auto field = [&](const char* n) {
    GameObject* o = GameObject::Create(n, root);
    return o->AddComponent<engine::InputField>();
  };
  auto tick = [&](const char* n) { return GameObject::Create(n, root); };
  r.email = field("Email");
  r.username = field("Username");
  r.password = field("Password");
  r.name = field("Name");
  r.emailTick = tick("EmailOK");
  r.usernameTick = tick("UsernameOK");
  r.passwordTick = tick("PasswordOK");
  r.nameTick = tick("NameOK");
  r.info = GameObject::Create("Info", root)->AddComponent<engine::Text>();
  r.form = root->AddComponent<CustomStoreRegisterUI>();
  r.form->email = r.email;
  r.form->username = r.username;
  r.form->password = r.password;
  r.form->inGameName = r.name;
  r.form->email_check = r.emailTick;
  r.form->username_check = r.usernameTick;
  r.form->password_check = r.passwordTick;
  r.form->inGameName_check = r.nameTick;
  r.form->infoText = r.info;
  return r;
}

// Each tick follows its own field, but the label has room for one message. When several fields
// fail, the email message wins over the others, and the password message wins over the one for the
// name.
TEST_F(WidgetTest, RegisterFormMarksEachBadFieldAndSaysTheLastRule) {
  FormRig r = MakeForm();
  struct Case {
    std::string email, username, password, name;
    bool emailOk, usernameOk, passwordOk, nameOk;
    std::string info;
  };
  // The values sit on both sides of the length rules: the name "Anna" passes where "Ann" is too
  // short, and 40 letters go over the upper limit of 32.
  const std::vector<Case> cases = {
      {"anna@example.com", "anna", "secret", "Anna", true, true, true, true, ""},
      {"anna@example", "anna", "secret", "Anna", false, true, true, true, "Email is invalid"},
      {"anna@example.com", "an na", "secret", "Anna", true, false, true, true, "Username musnt contains space"},
      {"anna@example.com", "anna", "abc", "Ann", true, true, false, false, "Password length must greater then 4"},
      {"bad", "a/b", "abc", "Ann", false, false, false, false, "Email is invalid"},
      {"anna@example.com", "anna", "secret", std::string(40, 'n'), true, true, true, false, "Name length must less then 32"},
  };
  // One form runs through all cases, so ticks have to come back on as well as go off, and an old
  // message must be replaced.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.email + " " + c.username + " " + c.password + " " + c.name.substr(0, 8));
    r.email->SetText(c.email);
    r.username->SetText(c.username);
    r.password->SetText(c.password);
    r.name->SetText(c.name);
    EXPECT_EQ(r.form->Check(), c.info.empty());
    EXPECT_EQ(r.emailTick->activeSelf(), c.emailOk);
    EXPECT_EQ(r.usernameTick->activeSelf(), c.usernameOk);
    EXPECT_EQ(r.passwordTick->activeSelf(), c.passwordOk);
    EXPECT_EQ(r.nameTick->activeSelf(), c.nameOk);
    EXPECT_EQ(r.info->text(), c.info);
  }
}

// The base fixture installs no client, so each of the three calls must log one error and return
// without crashing.
TEST_F(WidgetTest, FormsWithoutTheClientSayItAndSendNothing) {
  FormRig r = MakeForm();
  engine::CapturedLog log;
  r.form->Register();
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"There is no ASS_CUSTOM Instance"}));
  GameObject* o = GameObject::Create("Reset");
  // Off until use and alert are assigned, because switching the form on is what hides them.
  o->SetActive(false);
  GameObject* use = GameObject::Create("Use", o);
  GameObject* alert = GameObject::Create("Alert", o);
  auto* reset = o->AddComponent<CustomStoreResetPasswordUI>();
  reset->use = use;
  reset->alert = alert;
  o->SetActive(true);
  EXPECT_FALSE(use->activeSelf());  // the second step waits for the key
  EXPECT_FALSE(alert->activeSelf());
  reset->SendKey();
  reset->ResetPassword();
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"Custom Store Component Not Found"}));
  // One error each from Register, SendKey and ResetPassword.
  EXPECT_EQ(log.Count(engine::LogType::Error), 3u);
}

}  // namespace
}  // namespace Loom::Social
