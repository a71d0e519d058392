// SPDX-License-Identifier: GPL-3.0-or-later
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
  for (const Cell& cell : board.placement())
    kings += cell.kind == Piece::kKing && cell.colour == colour;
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
      rec.options.cut_result = rec.options.blank_carriage_returns = rec.options.blank_move_numbers =
          false;
      rec.options.blank_annotations = mode == 3;  // mode 2 scans the text in place
    }
    rec.ply_limit = static_cast<std::int16_t>(random() % 50);
    rec.end_index = static_cast<std::int16_t>(random() % 3 == 0 ? random() % 300 : 0);
    rec.hash_array = hashes;
    rec.ply_count = -1;
    const bool ok = ScanMoves(t.report, t.board, text, rec) == ScanStatus::kReplayed;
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

// Hostile texts under every request form: the scan must neither crash nor
// read outside the text, must hand the text back unchanged, and must either
// succeed or say why it did not.
TEST(ScanRobustnessTest, HostileTextsAreScannedSafely) {
  std::string high_bytes;
  for (int c = 128; c < 256; ++c) high_bytes.push_back(static_cast<char>(c));
  std::string nuls = "1.e4 e5";
  nuls += '\0';
  nuls += "2.Qxf7 Kxf7";
  std::string numbers;
  for (int n = 1; numbers.size() < 9000; ++n) numbers += std::to_string(n) + ". ";
  std::string results;
  while (results.size() < 9000) results += "1-0 0-1 1/2-1/2 * ";
  std::string long_moves = "1.e4 " + std::string(300, 'N') + "f3 e5";
  struct Case {
    std::string text;
    bool ok_with_ann;    // the outcome with "AnnHsh" as the comparison bars use it
    int plies_with_ann;  // when it succeeds
  };
  const Case cases[] = {
      {std::string(9000, 'a'), false, 0},
      {long_moves, false, 0},
      {std::string(9000, '{'), true, 0},
      {std::string(9000, '('), true, 0},
      {"1.e4 " + std::string(4000, '(') + "x" + std::string(4000, ')') + " e5", true, 2},
      {std::string(9000, '}') + " 1.e4", false, 0},  // closings leave "1.e4" behind blanks
      {std::string(9000, '$'), true, 0},
      {numbers, true, 0},
      {results, false, 0},
      {std::string(9000, '0'), true, 0},
      {std::string(9000, '.'), true, 0},
      {std::string(9000, ' '), true, 0},
      {high_bytes, false, 0},
      {"1.e4 " + high_bytes + " e5", false, 0},
      {nuls, true, 2},  // the text ends at its first NUL
      {std::string(9000, '\0'), true, 0},
      {std::string(9000, '\r'), false, 0},
      {std::string(9000, 'o'), false, 0},
      {std::string(9000, 'O'), false, 0},
      {std::string(9000, '-'), false, 0},
  };
  // Request forms: option words, working buffer size (0 = none), end index
  // (-1 = the text's length).
  struct Form {
    const char* options;
    std::uint16_t buffer_size;
    int end_index;
  };
  const Form forms[] = {{"AnnHsh", 9000, -1}, {"TrmCarAnnPurHsh", 9000, 0}, {"Hsh", 0, -1},
                        {"BrdHsh", 0, 0},     {"AnnHsh", 16, 32000},        {"CarAnn", 1, -1},
                        {"AnnHsh", 0, 5}};
  ChessBoard t;
  std::vector<std::uint16_t> hashes(400);
  std::vector<BoardBytes> boards(400);
  for (const Form& form : forms) {
    for (const Case& c : cases) {
      ScanRec rec;
      rec.option_letters = form.options;
      std::string buffer;
      if (form.buffer_size > 0) {
        buffer.reserve(form.buffer_size);
        rec.working_buffer = &buffer;
        rec.working_buffer_size = form.buffer_size;
      }
      rec.ply_limit = 400;
      rec.end_index = static_cast<std::int16_t>(
          form.end_index < 0 ? std::min<std::size_t>(c.text.size(), 32000) : form.end_index);
      rec.hash_array = hashes;
      rec.board_array = boards;
      rec.ply_count = -1;
      const std::string original = c.text;
      const bool ok = ScanMoves(t.report, t.board, c.text, rec) == ScanStatus::kReplayed;
      const std::string label = std::string(form.options) + " on " + c.text.substr(0, 20);
      ASSERT_EQ(c.text, original) << label;
      ASSERT_EQ(KingsOf(t.board, Colour::kWhite), 1) << label;
      ASSERT_EQ(KingsOf(t.board, Colour::kBlack), 1) << label;
      if (ok) {
        EXPECT_GE(rec.ply_count, 0) << label;
        EXPECT_EQ(t.board.ply_count, rec.ply_count) << label;
      } else {
        EXPECT_EQ(rec.ply_count, -1) << label;
        EXPECT_TRUE(rec.message == "No moves" || rec.message.starts_with("Bad move: ("))
            << label << ": " << rec.message;
        EXPECT_LE(rec.message.size(), kScanMessageLength) << label;
      }
      if (&form == &forms[0]) {
        EXPECT_EQ(ok, c.ok_with_ann) << label << ": " << rec.message;
        if (ok) {
          EXPECT_EQ(rec.ply_count, c.plies_with_ann) << label;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quillon
