// Broken move texts of every kind are scanned without harm: the scan either
// plays a prefix of legal moves or reports a bad move, and never loses a
// king or stops the run.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "chess/scanner.h"
#include "chess_fixture.h"

namespace quillon {
namespace {

using testing::ChessBoard;

int KingsOf(const Board& board, Colour colour) {
  int kings = 0;
  for (const Cell& cell : board.cells) kings += cell.kind == Piece::kKing && cell.colour == colour;
  return kings;
}

// Tokens that are near misses of real moves, so the scan gets deep into
// games: real moves, sloppy forms, coordinates and plain noise.
std::string RandomToken(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "e4",  "e5",  "d4",   "d5",    "Nf3",   "Nc6",  "Bb5",    "a6",    "Ba4",  "Nf6", "O-O",
      "Be7", "Re1", "b5",   "Bb3",   "d6",    "c3",   "0-0",    "00",    "o-o",  "000", "exd5",
      "ed5", "ed",  "e2e4", "g1f3",  "Ng1f3", "Qh5",  "Qxf7",   "Qh4",   "Kf2",  "Ke2", "f3",
      "g4",  "Nd2", "Nbd2", "Qxf7#", "Qh4+",  "e8=Q", "exd6ep", "h8Q",   "{",    "}",   "(",
      ")",   "[",   "]",    "$1",    "1-0",   "*",    "12.",    "12...", "10",   "..",  ".",
      "+",   "#",   "x",    "=",     "\r",    "Z",    "0-0+",   "O-O-O", "Rxh8", "Kxe8"};
  std::string token;
  switch (random() % 4) {
    case 0: {
      // Plain noise, any byte but the terminator.
      const int length = 1 + static_cast<int>(random() % 10);
      for (int i = 0; i < length; ++i) token.push_back(static_cast<char>(1 + random() % 255));
      break;
    }
    case 1:
      token = std::to_string(random() % 60) + "." + pieces[random() % pieces.size()];
      break;
    default:
      token = pieces[random() % pieces.size()];
  }
  return token;
}

TEST(ScanRobustnessTest, RandomTextsNeverHarmTheBoard) {
  std::mt19937 random(4711);
  ChessBoard t;
  ScanRec rec;
  std::string buffer;
  buffer.reserve(200);
  std::vector<std::uint16_t> hashes(400);
  int played_somewhere = 0;
  for (int round = 0; round < 3000; ++round) {
    // A real opening, some of its tokens damaged or replaced, then noise.
    static const char* const kOpening[] = {"1.e4",  "e5",  "2.Nf3", "Nc6", "3.Bb5", "a6",
                                           "4.Ba4", "Nf6", "5.O-O", "Be7", "6.Re1", "b5",
                                           "7.Bb3", "d6",  "8.c3",  "O-O"};
    std::string text;
    for (const char* move : kOpening) {
      std::string token = move;
      const unsigned damage = static_cast<unsigned>(random() % 16);
      if (damage == 0) token = RandomToken(random);
      if (damage == 1) token.erase(random() % token.size(), 1);
      if (damage == 2) token.insert(random() % token.size(), 1, "x+#=O0o.{("[random() % 10]);
      if (!text.empty()) text.push_back(random() % 20 == 0 ? '\t' : ' ');
      text += token;
    }
    const int tokens = static_cast<int>(random() % 20);
    for (int i = 0; i < tokens; ++i) {
      text.push_back(' ');
      text += RandomToken(random);
    }
    const std::string original = text;
    // Vary the request: options, buffer, limits and cuts.
    const unsigned mode = static_cast<unsigned>(round % 4);
    rec.option_letters = mode == 0 ? "AnnHsh" : mode == 1 ? "TrmCarAnnPurHsh" : "";
    rec.working_buffer = mode == 2 ? nullptr : &buffer;
    rec.working_buffer_size = static_cast<std::uint16_t>(mode == 3 ? 40 : 200);
    if (mode >= 2) {
      rec.trm = rec.car = rec.pur = false;
      rec.ann = mode == 3;  // mode 2 scans the text in place
    }
    rec.ply_limit = static_cast<std::int16_t>(random() % 50);
    rec.end_index = static_cast<std::int16_t>(random() % 3 == 0 ? random() % 300 : 0);
    rec.hash_array = hashes;
    rec.ply_count = -1;
    const bool ok = ScanMoves(t.console, t.report, t.board, text, rec);
    ASSERT_EQ(text, original);
    ASSERT_EQ(KingsOf(t.board, Colour::kWhite), 1) << text;
    ASSERT_EQ(KingsOf(t.board, Colour::kBlack), 1) << text;
    if (ok) {
      ASSERT_GE(rec.ply_count, 0);
      ASSERT_EQ(t.board.ply_count, rec.ply_count) << text;
      played_somewhere += rec.ply_count > 2;
    } else {
      ASSERT_EQ(rec.ply_count, -1);
      ASSERT_FALSE(rec.message.empty());
    }
  }
  EXPECT_GT(played_somewhere, 100);
}

}  // namespace
}  // namespace quillon
