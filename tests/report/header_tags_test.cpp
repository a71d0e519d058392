// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/header_tags.h"

#include <gtest/gtest.h>

#include "report/report_json.h"

namespace quillon {
namespace {

// Checks how header text becomes tag pairs, how two lists of pairs are compared, and how bytes
// become JSON strings. Header lines end at carriage returns, and a line that is not a bracketed
// one-word name with a quoted value is skipped without disturbing the lines after it. The pairs
// from HeaderTagPairs feed PairValue and HeaderChanges, which both use nullopt for a tag that is
// not there.
TEST(HeaderTagsTest, PairsAreTheTagLinesOfTheHeader) {
  const std::vector<TagPair> pairs = HeaderTagPairs(
      "[Event \"St. Petersburg \\\"95\\\"\"]\r[White \"Lasker, Emanuel\"]\rplain line\r"
      "[Black \"\"]\r[Bad line\r[Two words \"x\"]\r[Round \"?\"]");
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0].name, "Event");
  EXPECT_EQ(pairs[0].value, "St. Petersburg \\\"95\\\"");
  EXPECT_EQ(pairs[1].value, "Lasker, Emanuel");
  EXPECT_EQ(pairs[2].value, "");
  EXPECT_EQ(pairs[3].value, "?");
  EXPECT_EQ(PairValue(pairs, "Black"), std::optional<std::string>(""));
  EXPECT_EQ(PairValue(pairs, "Site"), std::nullopt);
}

// Result is equal in both headers and is left out. The other changes follow the order of the new
// header, Site then Error, and the removed Annotator comes last.
TEST(HeaderTagsTest, ChangesNameEveryTagThatDiffers) {
  const auto before = HeaderTagPairs("[Site \"?\"]\r[Result \"1-0\"]\r[Annotator \"X\"]");
  const auto after =
      HeaderTagPairs("[Site \"Vienna AUT\"]\r[Result \"1-0\"]\r[Error \"conflict at move 34\"]");
  const std::vector<HeaderChange> changes = HeaderChanges(before, after);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].tag, "Site");
  EXPECT_EQ(changes[0].old_value, std::optional<std::string>("?"));
  EXPECT_EQ(changes[0].new_value, std::optional<std::string>("Vienna AUT"));
  EXPECT_EQ(changes[1].tag, "Error");
  EXPECT_EQ(changes[1].old_value, std::nullopt);
  EXPECT_EQ(changes[2].tag, "Annotator");
  EXPECT_EQ(changes[2].new_value, std::nullopt);
  EXPECT_TRUE(HeaderChanges(before, before).empty());
}

TEST(JsonStringTest, QuotesEscapesAndForeignBytes) {
  struct Case {
    std::string bytes;
    std::string json;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a \"b\" \\ c", "\"a \\\"b\\\" \\\\ c\""},
      {"line\rnext\ttab", "\"line\\u000dnext\\u0009tab\""},
      {"R\xc3\xa9ti", "\"R\xc3\xa9ti\""},
      // Latin-1 bytes stand for their Windows-1252 characters.
      {"R\xe9ti \xb4", "\"R\xc3\xa9ti \xc2\xb4\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json) << c.bytes;
}

}  // namespace
}  // namespace quillon
