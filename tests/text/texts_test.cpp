// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/strings.h"

namespace quillon {
namespace {

// Tabs and blanks are treated as in Squeeze, but the length may pass 255: the last row gives 300 +
// 1 + 300 = 601 characters.
TEST(SqueezeTextTest, Table) {
  struct Case {
    std::string text, expected;
  };
  const std::string long_words(300, 'w');
  const std::vector<Case> cases = {
      {"  [White \"A\"]\t\t1.e4  e5  ", "[White \"A\"] 1.e4 e5"},
      {"     ", ""},
      {"", ""},
      // Texts are not cut to the short-string capacity.
      {" " + long_words + "  " + long_words, long_words + " " + long_words},
  };
  for (const auto& k : cases) {
    std::string text = k.text;
    SqueezeText(text);
    EXPECT_EQ(text, k.expected);
  }
}

// Rows with a longer new text pass a work area, while several with a shorter or equal one do
// without. Only the first match changes: in "a\rb\r" the second "\r" stays as it is.
TEST(ReplaceFirstInTextTest, Table) {
  struct Case {
    std::string new_text, old_text, text;
    bool with_work;
    bool expected;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"\r\n", "\r", "a\rb\r", true, true, "a\r\nb\r"},
      {"-", "--", "a---b", false, true, "a--b"},
      {"", "x", "axb", false, true, "ab"},
      {"yz", "ab", "xaby", false, true, "xyzy"},
      {"q", "z", "axb", false, false, "axb"},
      {"q", "", "axb", true, false, "axb"},
      {"longer", "b", "abc", true, true, "alongerc"},
  };
  for (const auto& k : cases) {
    std::string text = k.text;
    // The work area starts empty, so the caller does not have to size it beforehand.
    std::string work;
    InternalError error;
    EXPECT_EQ(
        ReplaceFirstInText(k.new_text, k.old_text, text, k.with_work ? &work : nullptr, error),
        k.expected)
        << k.text;
    EXPECT_EQ(text, k.after) << k.text;
    // Finding nothing is a normal result: it returns false and leaves the error unset.
    EXPECT_FALSE(error) << k.text;
  }
}

// The match lies at index 1000, far beyond the short-string capacity, and the result has 1003
// characters.
TEST(ReplaceFirstInTextTest, LongTextIsNotCut) {
  std::string text(1000, 'a');
  text += "x";
  std::string work;
  InternalError error;
  EXPECT_TRUE(ReplaceFirstInText("xyz", "x", text, &work, error));
  EXPECT_EQ(text, std::string(1000, 'a') + "xyz");
}

// Growing the text requires the work area. Without one the call returns false, sets the error and
// leaves the text as it was, so callers should look at the error before reading false as "not
// found".
TEST(ReplaceFirstInTextTest, LongerReplacementWithoutWorkAreaIsAnInternalError) {
  std::string text = "abc";
  InternalError error;
  EXPECT_FALSE(ReplaceFirstInText("bb", "b", text, nullptr, error));
  EXPECT_EQ(error.message, "pgmr err 2846; 2nd nil");
  EXPECT_EQ(text, "abc");
}

// Both ends count from 0 and are included, so 1 to 3 of "abcdef" is "bcd". Ends outside the text
// are moved inside: -2 to 1 becomes 0 to 1 and gives "ab". A range that is reversed or wholly
// outside gives an empty string.
TEST(TextSliceTest, Table) {
  struct Case {
    std::string text;
    int from, to;
    std::string expected;
  };
  // All 400 characters are asked for, but the slice is a short string and stops at 255.
  const std::string long_text(400, 'k');
  const std::vector<Case> cases = {
      {"abcdef", 1, 3, "bcd"},
      {"abcdef", 0, 0, "a"},
      {"abcdef", 3, 2, ""},
      {"abcdef", 4, 99, "ef"},  // kept inside the text
      {"abcdef", -2, 1, "ab"},
      {"abcdef", 9, 12, ""},
      {"abcdef", -5, -1, ""},
      {"", 0, 3, ""},
      {long_text, 0, 399, std::string(255, 'k')},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(TextSlice(k.text, k.from, k.to), k.expected) << k.from << ".." << k.to;
  }
}

// The second argument is a length, not a last index. Too large a length gives the whole text, up
// to 255 characters, and a negative one counts as zero.
TEST(TextPrefixTest, Table) {
  EXPECT_EQ(TextPrefix("abcdef", 3), "abc");
  EXPECT_EQ(TextPrefix("abc", 10), "abc");
  EXPECT_EQ(TextPrefix("abc", 0), "");
  EXPECT_EQ(TextPrefix("abc", -1), "");
  EXPECT_EQ(TextPrefix(std::string(300, 'p'), 300), std::string(255, 'p'));
}

}  // namespace
}  // namespace quillon
