// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/bar_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace quillon {
namespace {

TEST(LastPlyTest, Cases) {
  struct Case {
    const char* text;
    int ply;
  };
  const Case cases[] = {
      {"1.e4 e5 2.Nf3 Nc6", 4},
      {"1.e4", 1},
      {"39.Ke1 Kf8 40.Kf2 Kg7", 80},
      {"39.Ke1 Kf8 40.Kf2", 79},
      // A last numbered token with nothing after it is White's move.
      {"39.a3 b6 40.", 79},
      {"1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 7.Bb3 d6 8.c3 O-O 9.h3", 17},
      {"e4 e5 Nf3", 0},
      {"", 0},
      {"x", 0},
      // Comments, variations and glyphs after the last move are not moves.
      {"1.e4 e5 {the end.}", 2},
      {"1.e4 e5 2.Nf3 {White resigns.}", 3},
      {"1.e4 e5 2.Nf3 $1 (2.f4 exf4 3.Nf3)", 3},
      {"1.e4 e5 2.Nf3 { unclosed 3.", 3},
      {"{Only a comment.}", 0},
      // A Black continuation after a comment is Black's move.
      {"40.Kf2 {forced} 40...Kg7", 80},
      {"40.Kf2 {forced} 40... Kg7", 80},
      // A period only at the very first character is not looked at.
      {".e4 e5", 0},
      {"0.e4", 0},
      // The number runs back to the previous blank only.
      {"1.e4 e5 2.Nf3 x2.Nc6", 0},
      {"100.Kg2 Kh8", 200},
      // A move number that ended a line keeps its move: the key holds a
      // blank after the period.
      {"26.Rg4 Bf8 27. Rd4", 53},
      {"26.Rg4 Bf8 27. Rd4 Bc5", 54},
      {"26.Rg4 Bf8 27. ", 53},
  };
  for (const Case& c : cases) EXPECT_EQ(LastPly(c.text), c.ply) << c.text;
}

TEST(BarColumnTest, Cases) {
  struct Case {
    int ply, longest, width, column;
  };
  const Case cases[] = {
      {19, 80, 71, 17},
      {39, 80, 71, 35},
      {59, 80, 71, 52},
      {79, 80, 71, 70},
      {41, 80, 71, 36},
      {48, 80, 71, 43},
      {80, 80, 71, 71},
      // Never below column 1.
      {1, 400, 71, 1},
      {0, 80, 71, 1},
      // Short games: one column per ply.
      {7, 20, 20, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BarColumn(c.ply, c.longest, c.width), c.column)
        << c.ply << " of " << c.longest << " on " << c.width;
  }
}

// Hash arrays that agree except at the listed plies.
struct Hashes {
  std::vector<std::uint16_t> upper;
  std::vector<std::uint16_t> lower;
};
Hashes DifferingAt(int plies, std::initializer_list<int> differing) {
  Hashes h;
  for (int d = 1; d <= plies; ++d) {
    h.upper.push_back(static_cast<std::uint16_t>(d));
    h.lower.push_back(static_cast<std::uint16_t>(d));
  }
  for (int d : differing) h.lower[static_cast<std::size_t>(d - 1)] ^= 0x8000;
  return h;
}

TEST(BuildBarsTest, EightyOverSixtyMacroC) {
  // Width 71; lower bar 53 columns; ticks 17, 35, 52 (70 is covered by the
  // length marks); window 36 to 43; length marks 54 to 71 on the upper bar.
  const PairBars bars = BuildBars(Macro::kC, 80, 60, {}, {});
  EXPECT_EQ(bars.upper, "----------------.-----------------.========--------.-******************");
  EXPECT_EQ(bars.lower, "----------------.-----------------.========--------.-                  ");
  EXPECT_EQ(TrailingMarks(bars.upper), 18);
  EXPECT_EQ(TrailingMarks(bars.lower), 0);
}

TEST(BuildBarsTest, EightyOverSixtyWithPositionDifferences) {
  // Plies 50 and 51 differ: columns 44 and 45 on both bars.
  const Hashes h = DifferingAt(60, {50, 51});
  const PairBars bars = BuildBars(Macro::kC, 80, 60, h.upper, h.lower);
  EXPECT_EQ(bars.upper, "----------------.-----------------.========**------.-******************");
  EXPECT_EQ(bars.lower, "----------------.-----------------.========**------.-                  ");
}

TEST(BuildBarsTest, LowerLongerMarksTheLowerBar) {
  const PairBars bars = BuildBars(Macro::kC, 60, 80, {}, {});
  EXPECT_EQ(bars.upper, "----------------.-----------------.========--------.-                  ");
  EXPECT_EQ(bars.lower, "----------------.-----------------.========--------.-******************");
}

TEST(BuildBarsTest, IdenticalTextsShowNoConflict) {
  const Hashes h = DifferingAt(80, {});
  const PairBars bars = BuildBars(Macro::kC, 80, 80, h.upper, h.lower);
  EXPECT_EQ(bars.upper, bars.lower);
  EXPECT_EQ(bars.upper.size(), 71u);
  EXPECT_EQ(bars.upper.find('*'), std::string::npos);
  EXPECT_EQ(bars.upper.find(' '), std::string::npos);
}

TEST(BuildBarsTest, TranspositionMarksOnlyDifferentPositions) {
  // 1.e4 e5 2.Nf3 Nc6 against 1.Nf3 Nc6 2.e4 e5: the positions differ after
  // plies 1 to 3 and meet again at ply 4; 40 plies each, macro B (window
  // on columns 33 to 40, covering the tick at 39).
  const Hashes h = DifferingAt(40, {1, 2, 3});
  const PairBars bars = BuildBars(Macro::kB, 40, 40, h.upper, h.lower);
  EXPECT_EQ(bars.upper, "***---------------.-------------========");
  EXPECT_EQ(bars.lower, "***---------------.-------------========");
}

TEST(BuildBarsTest, ThirtyOverNinety) {
  const PairBars bars = BuildBars(Macro::kC, 30, 90, {}, {});
  EXPECT_EQ(bars.upper, "--------------.---------" + std::string(47, ' '));
  EXPECT_EQ(bars.lower, "--------------.---------" + std::string(47, '*'));
  EXPECT_EQ(TrailingMarks(bars.lower), 47);
}

TEST(BuildBarsTest, LongGamesCompareTheFirstFourHundredPlies) {
  // 450 over 500 plies, positions differing at ply 400 (column 57); the
  // caller hands over 400 plies of hashes.
  const Hashes h = DifferingAt(kComparedPlies, {400});
  const PairBars bars = BuildBars(Macro::kD, 500, 450, h.upper, h.lower);
  ASSERT_EQ(bars.upper.size(), 71u);
  EXPECT_EQ(bars.upper[56], '*');
  EXPECT_EQ(bars.lower[56], '*');
  // Window 49 to 56 lands on columns 7 to 8.
  EXPECT_EQ(bars.upper.substr(6, 2), "==");
  // Ticks at columns 3 and 6; the one at 8 is under the window.
  EXPECT_EQ(bars.lower.substr(0, 9), "--.--.==-");
  // The lower bar has 64 columns, the upper bar's length marks start at 65.
  EXPECT_EQ(bars.upper.substr(64), "*******");
  EXPECT_EQ(bars.lower.substr(64), "       ");
}

TEST(BuildBarsTest, ShortGamesUseOneColumnPerPly) {
  // 20 plies over 12: width 20; the window of macro B (plies 33 to 40) is
  // beyond both games and does not show; the length marks cover the tick
  // at 19.
  const PairBars bars = BuildBars(Macro::kB, 20, 12, {}, {});
  EXPECT_EQ(bars.upper, "------------********");
  EXPECT_EQ(bars.lower, "------------        ");
}

TEST(BuildBarsTest, GameWithoutMoveNumber) {
  // The faulty game has no columns; the other is all length marks.
  const PairBars bars = BuildBars(Macro::kC, 0, 50, {}, {});
  EXPECT_EQ(bars.upper, std::string(50, ' '));
  EXPECT_EQ(bars.lower, std::string(50, '*'));
}

TEST(BuildBarsTest, AnyLengthsGiveBarsOfTheCommonWidth) {
  std::mt19937 random(3);
  for (int i = 0; i < 2000; ++i) {
    const int a = static_cast<int>(random() % 1200);
    const int b =
        a == 0 ? 1 + static_cast<int>(random() % 1200) : static_cast<int>(random() % 1200);
    const int compared = std::min({a, b, kComparedPlies});
    const Hashes h = DifferingAt(compared, {});
    const PairBars bars = BuildBars(static_cast<Macro>(random() % 5), a, b, h.upper, h.lower);
    const std::size_t width = static_cast<std::size_t>(std::min(std::max(a, b), kBarWidth));
    ASSERT_EQ(bars.upper.size(), width) << a << " " << b;
    ASSERT_EQ(bars.lower.size(), width) << a << " " << b;
  }
}

TEST(LastPlyTest, ArbitraryTextsGiveTheLastMoveNumber) {
  std::mt19937 random(4);
  const std::string alphabet = "0123456789. .eN";
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int c = 0; c < length; ++c) text += alphabet[random() % alphabet.size()];
    const int ply = LastPly(text);
    if (ply == 0) continue;
    // A length always belongs to the move number in front of the last period.
    const std::size_t period = text.rfind('.');
    ASSERT_NE(period, std::string::npos) << text;
    const std::size_t blank = text.rfind(' ', period);
    const std::size_t start = blank == std::string::npos ? 0 : blank + 1;
    EXPECT_EQ((ply + 1) / 2, std::stoll(text.substr(start, period - start))) << text;
  }
}

// Comments, variations, glyphs and blank runs in place of a blank leave the
// last ply as the plain text gives it.
TEST(LastPlyTest, AnnotationsBetweenWordsChangeNothing) {
  std::mt19937 random(9);
  const std::string alphabet = "0123456789...eN";
  const char* const separators[] = {" ",     "  ",       " {3.e4 x} ", " (4...Nf3 5.) ",
                                    " $12 ", " {a (b} ", " ( {) } ) "};
  int numbered = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string plain;
    std::string annotated = random() % 4 == 0 ? " {start.} " : "";
    const int words = 1 + static_cast<int>(random() % 6);
    for (int w = 0; w < words; ++w) {
      if (w > 0) {
        plain += ' ';
        annotated += separators[random() % std::size(separators)];
      }
      const int length = 1 + static_cast<int>(random() % 5);
      for (int c = 0; c < length; ++c) {
        const char letter = alphabet[random() % alphabet.size()];
        plain += letter;
        annotated += letter;
      }
    }
    if (random() % 4 == 0) annotated += " {end 9.} ";
    const int ply = LastPly(plain);
    ASSERT_EQ(LastPly(annotated), ply) << annotated;
    numbered += ply > 0;
  }
  EXPECT_GT(numbered, 1000);
}

TEST(TrailingMarksTest, Cases) {
  EXPECT_EQ(TrailingMarks(""), 0);
  EXPECT_EQ(TrailingMarks("--*-"), 0);
  EXPECT_EQ(TrailingMarks("--**"), 2);
  EXPECT_EQ(TrailingMarks("***"), 3);
  EXPECT_EQ(TrailingMarks("**  "), 0);
}

}  // namespace
}  // namespace quillon
