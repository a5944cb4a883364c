/*
 * Runs the migration chain against the fixture's database and checks which steps ran, where the
 * version ended and what was logged. Steps builds updates whose listeners append a label such as
 * "0->1" to ran, so ran shows both the selection and the order. Each test sets up a list, calls
 * RunVersionUpdates once per list and compares the results.
 */
#include "db/database_version_update.h"

#include <gtest/gtest.h>

#include "db/db_test_fixture.h"

namespace Loom::DB {
namespace {

using engine::CapturedLog;
using engine::LogType;

class VersionUpdateTest : public testing::DatabaseFixture {
 protected:
  // The listeners capture this, so the returned steps must not be invoked after the fixture is
  // gone. The label is captured by value and outlives the loop.
  std::vector<DatabaseVersionUpdate> Steps(std::initializer_list<std::pair<int, int>> steps) {
    std::vector<DatabaseVersionUpdate> out;
    for (auto [from, to] : steps) {
      DatabaseVersionUpdate u;
      u.previousVersion = from;
      u.updateVersion = to;
      out.push_back(std::move(u));
    }
    for (auto& u : out) {
      std::string label = std::to_string(u.previousVersion) + "->" + std::to_string(u.updateVersion);
      u.onUpdate.AddListener(std::function<void()>([this, label] { ran.push_back(label); }));
    }
    return out;
  }
  std::vector<std::string> ran;
};

struct ChainCase {
  const char* label;
  int start;
  std::vector<std::pair<int, int>> steps;
  std::vector<std::string> ran;
  int end;
};

TEST_F(VersionUpdateTest, ChainsApplyInVersionOrder) {
  const ChainCase cases[] = {
      {"out of order", 0, {{1, 2}, {0, 1}}, {"0->1", "1->2"}, 2},
      {"long chain", 0, {{2, 3}, {0, 1}, {1, 2}}, {"0->1", "1->2", "2->3"}, 3},
      {"nothing matches", 4, {{0, 1}, {1, 2}}, {}, 4},
      {"first match wins", 0, {{0, 5}, {0, 1}}, {"0->5"}, 5},
      {"skips versions", 0, {{0, 10}, {10, 11}}, {"0->10", "10->11"}, 11},
      {"empty list", 0, {}, {}, 0},
  };
  for (const auto& c : cases) {
    // The cases share one fixture object, so the database and ran must be reset or one case would
    // leak into the next.
    ResetDatabaseState();
    ran.clear();
    Database::Instance()->version = c.start;
    std::vector<DatabaseVersionUpdate> steps;
    for (auto [a, b] : c.steps) {
      // The listener holds the label and the fixture, not the step's address, so moving the step
      // out of the temporary list is harmless.
      auto one = Steps({{a, b}});
      steps.push_back(std::move(one[0]));
    }
    // Re-attach listeners after moving (labels stay with their step).
    ran.clear();
    CapturedLog log;
    RunVersionUpdates(steps);
    EXPECT_EQ(ran, c.ran) << c.label;
    EXPECT_EQ(Database::Instance()->version, c.end) << c.label;
    // Rebuilds the log line from the label: "0->10" splits at index 1 into "0" and "10", giving
    // "DatabaseVersionUpdate 0 -> 10".
    for (const auto& r : c.ran) {
      auto arrow = r.find("->");
      EXPECT_TRUE(
          log.Has(LogType::Info, {"DatabaseVersionUpdate " + r.substr(0, arrow) + " -> " + r.substr(arrow + 2)}))
          << c.label;
    }
  }
}

// 1->1 precedes 1->2 in the list, so it is the match at version 1 and 1->2 is not reached.
TEST_F(VersionUpdateTest, EqualVersionsEndTheChain) {
  auto steps = Steps({{0, 1}, {1, 1}, {1, 2}});
  CapturedLog log;
  RunVersionUpdates(steps);
  EXPECT_EQ(ran, std::vector<std::string>{"0->1"});
  EXPECT_EQ(Database::Instance()->version, 1);
  EXPECT_TRUE(log.Has(LogType::Error, {"DatabaseVersionUpdate Error : previousVersion and updateVersion is same"}));
}

TEST_F(VersionUpdateTest, ALoopStopsInsteadOfHanging) {
  auto steps = Steps({{0, 1}, {1, 0}});
  CapturedLog log;
  RunVersionUpdates(steps);
  EXPECT_EQ(ran.size(), 2u);
  EXPECT_TRUE(log.Has(LogType::Error, {"DatabaseVersionUpdate Error : the updates lead back to version"}));
}

TEST_F(VersionUpdateTest, AMigrationThatResetsTheDatabaseStillAdvancesTheNewOne) {
  auto steps = Steps({{0, 1}});
  // Replaces the instance in the middle of the step. The new version must land on the new object,
  // and Language still being 4 shows that this same object was kept.
  steps[0].onUpdate.AddListener(std::function<void()>([] {
    Database::instance.reset();
    Database::Instance()->Language = 4;
  }));
  RunVersionUpdates(steps);
  EXPECT_EQ(Database::Instance()->version, 1);
  EXPECT_EQ(Database::Instance()->Language, 4);
}

}  // namespace
}  // namespace Loom::DB
