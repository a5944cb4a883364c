/*
 * Checks the path helpers and the JSON walk and merge against small literal inputs, with the
 * failures that listeners depend on being thrown.
 */
#include "backend/kestrel_paths.h"

#include <gtest/gtest.h>

namespace Loom::Kestrel {
namespace {

TEST(KestrelPaths, Table) {
  EXPECT_EQ(Key2Token("a/b/c"), "a.b.c");
  EXPECT_EQ(Key2Token("/a//b/"), "a.b");
  EXPECT_EQ(Key2Token(""), "");
  EXPECT_EQ(Path2Name("/a/b/"), "b");
  EXPECT_EQ(Path2First("/a/b/"), "a");
  EXPECT_EQ(Path2Parent("/a/b/c/"), "/a/b/");
  EXPECT_EQ(Path2Parent("/a/"), "/");
  EXPECT_EQ(lastMemberOfArray({"x", "y", "z"}, 2), "y");
  EXPECT_THROW(lastMemberOfArray({"x"}, 2), std::out_of_range);
  // An empty path is one empty piece, so the second from the end is at 1 - 2 = -1.
  EXPECT_THROW(Path2Name(""), std::out_of_range);
}

TEST(KestrelPaths, SetMergesAndFailsOnMissingMembers) {
  Json node = {{"x", {{"y", 1}, {"z", 3}}}, {"k", 1}};
  SET(node, Json{{"x", {{"y", 2}}}});
  EXPECT_EQ(node, (Json{{"x", {{"y", 2}, {"z", 3}}}, {"k", 1}}));
  SET(node, Json{{"k", "replaced"}});
  EXPECT_EQ(node["k"], "replaced");
  EXPECT_ANY_THROW(SET(node, Json{{"missing", 1}}));
  // "k" holds a string by now, so recursing into it meets a target that is not an object.
  EXPECT_ANY_THROW(SET(node, Json{{"k", {{"deeper", 1}}}}));
}

TEST(KestrelPaths, NodeAtWalksSegmentsEvenWithDots) {
  Json mirror = {{"value", {{"a.b", {{"c", 1}}}, {"a", {{"b", 2}}}}}};
  EXPECT_EQ(NodeAt(mirror, "/a.b/c/"), 1);
  EXPECT_EQ(NodeAt(mirror, "/a/b/"), 2);
  // Comparing addresses shows that the node itself is returned and not a copy, which lets callers
  // edit the mirror through it.
  EXPECT_EQ(&NodeAt(mirror, "/"), &mirror["value"]);
  EXPECT_ANY_THROW(NodeAt(mirror, "/nope/"));
  // "/a/b/" holds the number 2, and a number has nothing below it.
  EXPECT_ANY_THROW(NodeAt(mirror, "/a/b/c/"));
}

}  // namespace
}  // namespace Loom::Kestrel
