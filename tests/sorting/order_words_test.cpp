// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/order_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sorting/sort.h"

namespace quillon {
namespace {

// The order of two keys as their rows of order words give it: the first
// differing word decides, an ended key settles equality.
int WordOrder(const KeyString& a, const KeyString& b) {
  for (std::size_t depth = 0;; depth += kOrderWordChars) {
    const std::uint64_t x = OrderWord(a, depth);
    const std::uint64_t y = OrderWord(b, depth);
    if (x != y) return x < y ? -1 : 1;
    if ((x & 0xFF) < kOrderWordGoesOn) return 0;
  }
}

int Sign(int order) { return (order > 0) - (order < 0); }

TEST(OrderWordTest, WordsOrderKeysAsCompareKeyStringsDoes) {
  // Bytes around the folded letters and the bit tricks' edges: "`" and "{"
  // next to "a" and "z", "@" and "[" next to "A" and "Z", bytes above 127
  // whose low seven bits are letters, NUL, CR and blank.
  const std::string edges = std::string("aAzZ`{@[\r \0\x7F\x80\xC1\xD0\xE1\xFA\xFF", 18);
  // Stored texts with CRs, so the game-text keys read line breaks as blanks.
  const std::vector<std::string> texts = {"1.e4 e5\r2.Nf3 Nc6\r3.Bb5 a6",
                                          "1.E4 E5 2.NF3 NC6 3.BB5 A6", "1.e4 e5 2.Nf3\rNc6",
                                          std::string("a\rz\0\r", 5)};
  std::vector<KeyString> keys = {"",
                                 "a",
                                 "A",
                                 "ab",
                                 "aB",
                                 "abcdefg",
                                 "ABCDEFG",
                                 "abcdefgh",
                                 "abcdefG",
                                 "ABCDEFGHIJKLMN",
                                 "abcdefghijklmn",
                                 "abcdefghijklm",
                                 std::string("abcdefg\0", 8),
                                 std::string("\0", 1),
                                 "\r",
                                 " ",
                                 "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6",
                                 "1.e4 e5\r2.Nf3 Nc6\r3.Bb5 a6"};
  for (const char c : edges) {
    keys.emplace_back(std::string(1, c));
    keys.emplace_back("abcdef" + std::string(1, c));
    keys.emplace_back("abcdefg" + std::string(1, c) + "x");
  }
  const std::vector<GameText> game_texts(texts.begin(), texts.end());
  for (const GameText& text : game_texts) {
    for (std::size_t from = 0; from < text.size(); from += 3) {
      keys.push_back(KeyString::InGameText(text, from, text.size() - from));
      keys.push_back(KeyString::InGameText(text, 0, text.size() - from));
    }
  }
  for (const KeyString& a : keys) {
    for (const KeyString& b : keys) {
      if (a.empty() || b.empty()) {
        EXPECT_EQ(Sign(WordOrder(a, b)), (b.empty() ? 0 : -1) + (a.empty() ? 0 : 1));
        continue;
      }
      EXPECT_EQ(Sign(WordOrder(a, b)), Sign(CompareKeyStrings(a, b)))
          << testing::PrintToString(a.str()) << " vs " << testing::PrintToString(b.str());
    }
  }
}

TEST(OrderWordTest, HoldsSevenCharactersAndTheCountLeft) {
  EXPECT_EQ(OrderWord("", 0), 0u);
  EXPECT_EQ(OrderWord("ab", 2), 0u) << "nothing left";
  EXPECT_EQ(OrderWord("ab", 0), 0x4142000000000002u);
  EXPECT_EQ(OrderWord("abcdefgh", 0), 0x4142434445464708u);
  EXPECT_EQ(OrderWord("abcdefgh", 7), 0x4800000000000001u);
  EXPECT_EQ(OrderWord("a\rb", 0), 0x410D420000000003u) << "a CR of a key of its own stays";
  const GameText text = "a\rb";
  EXPECT_EQ(OrderWord(KeyString::InGameText(text, 0, 3), 0), 0x4120420000000003u);
}

}  // namespace
}  // namespace quillon
