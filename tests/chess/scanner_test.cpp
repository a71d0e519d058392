// SPDX-License-Identifier: GPL-3.0-or-later
#include "chess/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess_fixture.h"

namespace quillon {
namespace {

using testing::ChessBoard;

// The hash after each ply of exactly written moves.
std::vector<std::uint16_t> HashesOf(const char* moves) {
  std::vector<std::uint16_t> hashes;
  ChessBoard t;
  std::string all = moves;
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t end = std::min(all.find(' ', pos), all.size());
    EXPECT_TRUE(t.Play(all.substr(pos, end - pos))) << moves;
    hashes.push_back(t.board.PositionHash());
    pos = end + 1;
  }
  return hashes;
}

struct Scan {
  ChessBoard t;
  ScanRec rec;
  std::vector<std::uint16_t> hashes = std::vector<std::uint16_t>(400, 0);
  std::string buffer;

  explicit Scan(const char* options, int limit = 400, bool with_array = true) {
    rec.option_letters = options;
    rec.ply_limit = static_cast<std::int16_t>(limit);
    if (with_array) rec.hash_array = hashes;
  }
  void UseBuffer(std::uint16_t size) {
    buffer.reserve(size);
    rec.working_buffer = &buffer;
    rec.working_buffer_size = size;
  }
  bool Run(std::string_view text) {
    return ScanMoves(t.report, t.board, text, rec) == ScanStatus::kReplayed;
  }
  std::vector<std::uint16_t> First(int n) const {
    return std::vector<std::uint16_t>(hashes.begin(), hashes.begin() + n);
  }
};

TEST(ScanMovesTest, RecordsAHashPerPly) {
  Scan s("AnnHsh");
  ASSERT_TRUE(s.Run("1.e4 e5 2.Nf3 Nc6"));
  EXPECT_EQ(s.rec.ply_count, 4);
  EXPECT_EQ(s.First(4), HashesOf("e4 e5 Nf3 Nc6"));
  EXPECT_EQ(s.hashes[4], 0);
  EXPECT_TRUE(s.rec.option_letters.empty());
  const ScanOptions& on = s.rec.options;
  EXPECT_TRUE(on.blank_annotations && on.record_hashes);
  EXPECT_FALSE(on.cut_result || on.blank_carriage_returns || on.blank_move_numbers ||
               on.record_boards);
}

TEST(ScanMovesTest, StopsAtThePlyLimit) {
  Scan s("AnnHsh", 2);
  ASSERT_TRUE(s.Run("1.e4 e5 2.Nf3 Nc6"));
  EXPECT_EQ(s.rec.ply_count, 2);
  EXPECT_EQ(s.hashes[2], 0);
  // A limit of 0 still examines the first token.
  Scan zero("AnnHsh", 0);
  ASSERT_TRUE(zero.Run("1.e4 e5"));
  EXPECT_EQ(zero.rec.ply_count, 1);
}

TEST(ScanMovesTest, TokensAndTheMovesTheyHold) {
  struct Case {
    const char* text;
    const char* moves;  // the same game written exactly
  };
  const Case cases[] = {
      {"1.e4 e5", "e4 e5"},
      {"1.e4 1... e5", "e4 e5"},  // a bare move number holds no move
      {"1.e4 12... e5", "e4 e5"},
      {"e4 e5", "e4 e5"},
      {"1.e4 1...e5", "e4 e5"},
      {"1.e4 10 e5", "e4 e5"},  // a bare number ending in 0 neither
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.0-0", "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O"},
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.00", "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O"},
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O", "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O"},
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 0-0", "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O"},
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 00", "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O"},
      {"1.d4 d5 2.Nc3 Nc6 3.Bf4 Bf5 4.Qd2 Qd7 5.000", "d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 O-O-O"},
      {"1.d4 d5 2.Nc3 Nc6 3.Bf4 Bf5 4.Qd2 Qd7 5.0-0-0", "d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 O-O-O"},
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O+", nullptr},  // refused: no check
  };
  for (const Case& c : cases) {
    Scan s("Hsh");
    if (c.moves == nullptr) {
      EXPECT_FALSE(s.Run(c.text)) << c.text;
      continue;
    }
    ASSERT_TRUE(s.Run(c.text)) << c.text << ": " << s.rec.message;
    const std::vector<std::uint16_t> expected = HashesOf(c.moves);
    EXPECT_EQ(s.rec.ply_count, static_cast<int>(expected.size())) << c.text;
    EXPECT_EQ(s.First(static_cast<int>(expected.size())), expected) << c.text;
  }
}

TEST(ScanMovesTest, CastlingWithZerosAndACheckSign) {
  const char* setup = "1.f4 e5 2.fxe5 f6 3.exf6 Kf7 4.fxg7 Bxg7 5.Nh3 Nc6 6.e3 d6 7.Be2 d5 ";
  // Glued to its number, "0-0+" ends in "+": its move text is "-0+".
  Scan glued("Hsh");
  EXPECT_FALSE(glued.Run(std::string(setup) + "8.0-0+"));
  EXPECT_EQ(glued.rec.message, "Bad move: (8.8.0-0+)");
  Scan letters("Hsh");
  ASSERT_TRUE(letters.Run(std::string(setup) + "8.O-O+"));
  EXPECT_EQ(letters.rec.ply_count, 15);
  // Alone it begins with a digit too, so the same holds.
  Scan apart("Hsh");
  EXPECT_FALSE(apart.Run(std::string(setup) + "0-0+"));
  EXPECT_EQ(apart.rec.message, "Bad move: (8.0-0+)");
}

TEST(ScanMovesTest, EmptyTextPlaysNothing) {
  Scan s("Hsh", 400, false);
  s.rec.ply_count = 9;
  ASSERT_TRUE(s.Run(""));
  EXPECT_EQ(s.rec.ply_count, 0);
  EXPECT_EQ(s.rec.final_hash, HashesOf("Nf3 Nf6 Ng1 Ng8").back());  // the initial position
  Scan blanked("AnnHsh");
  ASSERT_TRUE(blanked.Run("{only a comment}"));
  EXPECT_EQ(blanked.rec.ply_count, 0);
}

TEST(ScanMovesTest, BlanksAnnotations) {
  Scan s("AnnHsh");
  s.UseBuffer(9000);
  ASSERT_TRUE(s.Run("1.e4 {best by test} e5 (1...c5) 2.Nf3 $1 Nc6"));
  EXPECT_EQ(s.rec.ply_count, 4);
  EXPECT_EQ(s.First(4), HashesOf("e4 e5 Nf3 Nc6"));
  EXPECT_EQ(s.buffer, "1.e4 e5 2.Nf3 Nc6");
  // Nested and mixed brackets share one depth.
  Scan nested("AnnHsh");
  nested.UseBuffer(9000);
  ASSERT_TRUE(nested.Run("1.e4 (1.d4 {a [b] c} d5) e5 [%clk 0:01] 2.Nf3 $14 $2"));
  EXPECT_EQ(nested.buffer, "1.e4 e5 2.Nf3");
  // The first closing bracket takes the depth below 0, so "(b" stays.
  Scan below("AnnHsh");
  below.UseBuffer(9000);
  EXPECT_FALSE(below.Run("1.e4 a) (b) e5"));
  EXPECT_EQ(below.buffer, "1.e4 a (b e5");
  EXPECT_EQ(below.rec.message, "Bad move: (1...a)");
}

TEST(ScanMovesTest, CutsTheResultWord) {
  Scan s("TrmHsh");
  ASSERT_TRUE(s.Run("1.e4 e5 1-0"));
  EXPECT_EQ(s.rec.ply_count, 2);
  // The search for the blank starts three characters before the end.
  Scan star("TrmHsh");
  ASSERT_TRUE(star.Run("e4 e5 *"));
  EXPECT_EQ(star.rec.ply_count, 1);
  Scan none("TrmHsh");
  none.rec.ply_count = 5;
  EXPECT_FALSE(none.Run("1-0"));
  EXPECT_EQ(none.rec.message, "No moves");
  EXPECT_EQ(none.rec.ply_count, 5);
  // An end index takes the place of the result cut.
  Scan cut("TrmHsh");
  cut.rec.end_index = 7;
  ASSERT_TRUE(cut.Run("1.e4 e5 2.Nf3 1-0"));
  EXPECT_EQ(cut.rec.ply_count, 2);
}

TEST(ScanMovesTest, CarriageReturnsAndMoveNumbers) {
  Scan car("CarHsh");
  ASSERT_TRUE(car.Run("1.e4\re5\r2.Nf3"));
  EXPECT_EQ(car.rec.ply_count, 3);
  Scan pur("PurHsh");
  pur.UseBuffer(100);
  ASSERT_TRUE(pur.Run("1. e4 e5 2. Nf3 Nc6 10...Bc4"));
  EXPECT_EQ(pur.buffer, "e4 e5 Nf3 Nc6 Bc4");
  EXPECT_EQ(pur.rec.ply_count, 5);
  // Castling written with zeros is not a move number, glued or apart.
  struct Case {
    const char* text;
    const char* cleaned;
  };
  const Case castlings[] = {
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.0-0", "e4 e5 Nf3 Nc6 Bc4 Bc5 0-0"},
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4. 0-0", "e4 e5 Nf3 Nc6 Bc4 Bc5 0-0"},
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.00", "e4 e5 Nf3 Nc6 Bc4 Bc5 00"},
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O Nf6 5.d3 5...00", "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6 d3 00"},
      {"1.d4 d5 2.Nc3 Nc6 3.Bf4 Bf5 4.Qd2 Qd7 5.0-0-0", "d4 d5 Nc3 Nc6 Bf4 Bf5 Qd2 Qd7 0-0-0"},
      {"1.e4 e5 100.Nf3", "e4 e5 Nf3"},  // a number with zeros stays a number
  };
  for (const Case& c : castlings) {
    Scan s("PurHsh");
    s.UseBuffer(100);
    EXPECT_TRUE(s.Run(c.text)) << c.text << ": " << s.rec.message;
    EXPECT_EQ(s.buffer, c.cleaned) << c.text;
  }
}

TEST(ScanMovesTest, EndIndexCutsInPlace) {
  const std::string text = "1.e4 e5 2.Nf3 Nc6";
  Scan s("Hsh");
  s.rec.end_index = 7;
  ASSERT_TRUE(s.Run(text));
  EXPECT_EQ(s.rec.ply_count, 2);
  EXPECT_EQ(s.rec.working_buffer, nullptr);
  Scan beyond("Hsh");
  beyond.rec.end_index = 200;  // beyond the end: nothing is cut
  ASSERT_TRUE(beyond.Run(text));
  EXPECT_EQ(beyond.rec.ply_count, 4);
}

TEST(ScanMovesTest, ShortWorkingBufferEndsAtALastBlank) {
  // 17 characters into a buffer of 12: the copy holds "1.e4 e5 2.N"
  // and the cut moves back to the blank after e5.
  Scan s("AnnHsh");
  s.UseBuffer(12);
  s.rec.end_index = 17;
  ASSERT_TRUE(s.Run("1.e4 e5 2.Nf3 Nc6"));
  EXPECT_EQ(s.rec.ply_count, 2);
  // Without the end index the half token is scanned and fails.
  Scan half("AnnHsh");
  half.UseBuffer(12);
  EXPECT_FALSE(half.Run("1.e4 e5 2.Nf3 Nc6"));
  EXPECT_EQ(half.rec.message, "Bad move: (2.2.N)");
  // A text that fits the buffer whole is not cut, however large the index.
  Scan fits("AnnHsh");
  fits.UseBuffer(100);
  fits.rec.end_index = 200;
  ASSERT_TRUE(fits.Run("1.e4 e5 2.Nf3 Nc6"));
  EXPECT_EQ(fits.rec.ply_count, 4);
  EXPECT_EQ(fits.buffer, "1.e4 e5 2.Nf3 Nc6");
}

TEST(ScanMovesTest, BadMoveKeepsThePlyCount) {
  Scan s("AnnHsh");
  ASSERT_TRUE(s.Run("1.d4 d5 2.c4"));
  EXPECT_EQ(s.rec.ply_count, 3);
  std::fill(s.hashes.begin(), s.hashes.end(), 0);
  EXPECT_FALSE(s.Run("1.e4 Ke3"));
  EXPECT_EQ(s.rec.message, "Bad move: (1...Ke3)");
  EXPECT_EQ(s.rec.ply_count, 3);
  EXPECT_EQ(s.hashes[0], HashesOf("e4")[0]);  // plies before the bad one are written
  EXPECT_EQ(s.hashes[1], 0);
  // Only the first eight characters of the token are shown.
  Scan longer("AnnHsh");
  EXPECT_FALSE(longer.Run("1.e4 e5 2.Nf3 Nc6 3.Qxf7+!?abc"));
  EXPECT_EQ(longer.rec.message, "Bad move: (3.3.Qxf7+!)");
  // The next scan starts again from the initial position.
  ASSERT_TRUE(s.Run("1.e4 e5"));
  EXPECT_EQ(s.rec.ply_count, 2);
  EXPECT_EQ(s.First(2), HashesOf("e4 e5"));
}

TEST(ScanMovesTest, OptionsPersistAndBoardsAreCopied) {
  Scan s("Brd", 400, false);
  std::vector<BoardBytes> boards(10);
  s.rec.board_array = boards;
  ASSERT_TRUE(s.Run("1.e4 e5"));
  ASSERT_EQ(s.rec.ply_count, 2);
  ChessBoard t;
  ASSERT_TRUE(t.Play("1.e4"));
  BoardBytes expected{};
  t.board.SnapshotBoard(true, expected);  // the marker on e3 removed
  EXPECT_EQ(boards[0], expected);
  EXPECT_EQ(boards[2], BoardBytes{});
  // Without an array only the final board is written; the flag persisted.
  s.rec.board_array = {};
  ASSERT_TRUE(s.Run("1.e4"));
  EXPECT_TRUE(s.rec.option_letters.empty());
  EXPECT_EQ(s.rec.final_board, expected);
  s.rec.option_letters = "Hsh";
  ASSERT_TRUE(s.Run("1.e4"));
  EXPECT_TRUE(s.rec.options.record_boards && s.rec.options.record_hashes);
  EXPECT_EQ(s.rec.final_hash, HashesOf("e4")[0]);
}

TEST(ScanMovesTest, RepairsSloppyMoves) {
  Scan s("AnnHsh");
  ASSERT_TRUE(
      s.Run("1.e4 d5 2.ed5 Qd5 3.Nc3 Qa5 4.d4 c6 5.Nf3 Bg4 6.h3 Bf3 7.Qf3 e6 8.Bd2 "
            "Nd7 9.000 Ngf6 10.g2g4 Bb4 11.a3 Ba3"));
  EXPECT_EQ(s.rec.ply_count, 22);
  EXPECT_EQ(s.First(22),
            HashesOf("e4 d5 exd5 Qxd5 Nc3 Qa5 d4 c6 Nf3 Bg4 h3 Bxf3 Qxf3 e6 Bd2 Nd7 O-O-O Ngf6 "
                     "g4 Bb4 a3 Bxa3"));
}

}  // namespace
}  // namespace quillon
