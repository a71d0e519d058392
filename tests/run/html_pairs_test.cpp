// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/html_pairs.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

const std::string kRuyLopez =
    "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 7.Bb3 d6 8.c3 O-O 9.h3 Nb8 "
    "10.d4 Nbd7 11.c4 c6 12.cxb5 axb5 13.Nc3 Bb7 14.Bg5 b4 15.Nb1 h6 16.Bh4 c5 17.dxe5 Nxe4 "
    "18.Bxe7 Qxe7 19.exd6 Qf6 20.Nbd2 Nxd6 21.Nc4 Nxc4 22.Bxc4 Nb6";

TEST(HtmlPairsTest, MarksAndPartingPosition) {
  PairComparer comparer;
  // Identical games: equal bars, the window marked, no "*", no parting.
  HtmlPair same = comparer.Compare(Macro::kB, kRuyLopez, kRuyLopez);
  EXPECT_FALSE(same.faulty);
  EXPECT_EQ(same.parting_ply, 0);
  EXPECT_EQ(same.upper_marks, same.lower_marks);
  ASSERT_EQ(same.upper_marks.size(), 44u);
  EXPECT_EQ(same.upper_marks.find('*'), std::string::npos);
  EXPECT_EQ(same.upper_marks.substr(32, 8), "========");
  EXPECT_EQ(same.upper_marks[18], kPlyTick);
  EXPECT_EQ(same.upper_marks[17], kPlySame);
  EXPECT_EQ(same.upper_bar.size(), 44u + 3u);  // the console bar and "22b"
  EXPECT_EQ(same.upper_bar.substr(44), "22b");

  // One move differs at 21w; the positions differ from there.
  std::string other = kRuyLopez.substr(0, kRuyLopez.find("21.Nc4")) + "21.Qe2 Rfe8";
  HtmlPair parted = comparer.Compare(Macro::kB, kRuyLopez, other);
  EXPECT_FALSE(parted.faulty);
  EXPECT_EQ(parted.parting_ply, 41);
  EXPECT_EQ(parted.upper_marks.size(), 44u);
  EXPECT_EQ(parted.lower_marks.size(), 42u);
  EXPECT_EQ(parted.upper_marks.substr(40), "****");
  EXPECT_EQ(parted.lower_marks.substr(40), "**");
  EXPECT_EQ(parted.upper_marks.substr(32, 8), "========");
  EXPECT_EQ(parted.upper_move.text, "Nd2-c4");
  EXPECT_EQ(parted.lower_move.text, "Qd1-e2");
  EXPECT_EQ(parted.upper_move.from, 8 + 3);    // d2
  EXPECT_EQ(parted.upper_move.to, 3 * 8 + 2);  // c4
  // The board before 21w: White's knight on d2, Black's on d6, kings castled.
  EXPECT_EQ(parted.board[1 * 8 + 3], 'N');
  EXPECT_EQ(parted.board[5 * 8 + 3], 'n');
  EXPECT_EQ(parted.board[0 * 8 + 6], 'K');
  EXPECT_EQ(parted.board[7 * 8 + 6], 'k');
  EXPECT_EQ(parted.board[0 * 8 + 4], 'R');  // 6.Re1
  EXPECT_EQ(parted.board[0 * 8 + 5], ' ');
}

TEST(HtmlPairsTest, LongerGamePartsWhereTheShorterEnds) {
  PairComparer comparer;
  const std::string shorter = kRuyLopez.substr(0, kRuyLopez.find(" 22.Bxc4"));
  HtmlPair pair = comparer.Compare(Macro::kB, shorter, kRuyLopez);
  EXPECT_FALSE(pair.faulty);
  EXPECT_EQ(pair.parting_ply, 43);
  EXPECT_EQ(pair.upper_move.text, "");
  EXPECT_EQ(pair.lower_move.text, "Bb3xc4");
  EXPECT_EQ(pair.lower_marks.substr(42), "**");
  EXPECT_EQ(pair.upper_marks.find('*'), std::string::npos);
}

TEST(HtmlPairsTest, TranspositionAndUnreadableGames) {
  PairComparer comparer;
  // Same position after two moves each, reached in another order.
  HtmlPair transposed =
      comparer.Compare(Macro::kB, "1.e4 e5 2.Nf3 Nc6 3.Bb5", "1.Nf3 Nc6 2.e4 e5 3.Bb5");
  EXPECT_EQ(transposed.upper_marks, "***--");
  EXPECT_EQ(transposed.parting_ply, 1);
  EXPECT_EQ(transposed.board[8 + 4], 'P');  // the initial position: e2 pawn
  EXPECT_EQ(transposed.upper_move.text, "e2-e4");
  EXPECT_EQ(transposed.lower_move.text, "Ng1-f3");

  HtmlPair castles = comparer.Compare(Macro::kB, "1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O",
                                      "1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.c3");
  EXPECT_EQ(castles.upper_move.text, "O-O");
  EXPECT_EQ(castles.upper_move.from, 4);
  EXPECT_EQ(castles.upper_move.to, 6);

  HtmlPair bad = comparer.Compare(Macro::kC, "1.e4 e5 2.Qxf7", "1.e4 e5 2.Nf3");
  EXPECT_TRUE(bad.faulty);
  EXPECT_EQ(bad.parting_ply, 0);
  EXPECT_EQ(bad.upper_marks, "---");

  HtmlPair no_numbers = comparer.Compare(Macro::kC, "e4 e5", "1.e4 e5");
  EXPECT_TRUE(no_numbers.faulty);
  EXPECT_EQ(no_numbers.upper_marks, "");
  EXPECT_EQ(no_numbers.lower_marks, "**");
}

// A knight dance of `moves` moves; from move `other_from` on, White's
// knight goes to c3 and back instead.
std::string Dance(int moves, int other_from) {
  std::string text;
  for (int n = 1; n <= moves; ++n) {
    const bool out = n % 2 == 1;
    const bool other = n >= other_from;
    text += std::to_string(n) + "." + (out ? (other ? "Nc3" : "Nf3") : (other ? "Nb1" : "Ng1")) +
            (out ? " Nf6 " : " Ng8 ");
  }
  return text;
}

TEST(HtmlPairsTest, LongGamesAreComparedInFullShortOnesOver400Plies) {
  PairComparer comparer;
  // Games of old size (at most 8999 characters) are compared over their
  // first 400 plies, as the console's bars compare them.
  const std::string short_a = Dance(225, 1000);
  const std::string short_b = Dance(225, 221);
  ASSERT_LE(short_b.size(), 8999u);
  HtmlPair capped = comparer.Compare(Macro::kB, short_a, short_b);
  EXPECT_FALSE(capped.faulty);
  EXPECT_EQ(capped.parting_ply, 0);
  EXPECT_EQ(capped.upper_marks.find('*'), std::string::npos);
  // Two longer games are compared in full.
  const std::string long_a = Dance(800, 10000);
  const std::string long_b = Dance(800, 551);
  ASSERT_GT(long_b.size(), 8999u);
  HtmlPair full = comparer.Compare(Macro::kB, long_a, long_b);
  EXPECT_FALSE(full.faulty);
  EXPECT_EQ(full.parting_ply, 1101);
  EXPECT_EQ(full.upper_move.text, "Ng1-f3");
  EXPECT_EQ(full.lower_move.text, "Nb1-c3");
  EXPECT_EQ(full.upper_marks.size(), 1600u);
  EXPECT_EQ(full.upper_marks[1100], kPlyParted);
  EXPECT_EQ(full.upper_marks[1099], kPlySame);
}

}  // namespace
}  // namespace quillon
