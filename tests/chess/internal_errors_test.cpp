// SPDX-License-Identifier: GPL-3.0-or-later
// Inconsistencies that positions reached by legal moves cannot produce are
// raised in the error report and refused, never a stop of the program: the
// caller decides (the comparison bars stop the run with the report's line).
// Here they are forced by hand.

#include <gtest/gtest.h>

#include <functional>

#include "chess/board.h"
#include "chess/repair.h"
#include "chess/scanner.h"

namespace quillon {
namespace {

// Candidates on a1 and h1, which no knight move to f3 can come from.
void SetCornerCandidates(Board& board) {
  board.candidate_count = 2;
  board.candidates[0] = Square{1, 1};
  board.candidates[1] = Square{8, 1};
}

TEST(InternalErrorsTest, RaisedInTheReportAndRefused) {
  struct Case {
    const char* what;
    std::function<bool(Board&, ErrorReport&)> force;  // the result the caller sees
    const char* text;
    int first;
    int second;
  };
  const Case cases[] = {
      {"no king for the attack test",
       [](Board& board, ErrorReport& report) {
         board.SetCell(5, 1, Cell{});
         return board.IsKingAttacked(report, Colour::kWhite, false);
       },
       "Logic Error", 999, 5019},
      {"no king for the mate test",
       [](Board& board, ErrorReport& report) {
         board.SetCell(5, 8, Cell{});
         return board.IsMate(report, Colour::kBlack);
       },
       "Logic Error", 999, 5040},
      // The king in the initial position has no escape and no attacker.
      {"a mate test without a check",
       [](Board& board, ErrorReport& report) { return board.IsMate(report, Colour::kWhite); },
       "Logic Error", 999, 5050},
      {"an unknown piece kind",
       [](Board& board, ErrorReport& report) {
         board.ParseMove("e4");
         board.move.kind = static_cast<Piece>(9);
         return board.ResolveMove(report);
       },
       "Logic Error", 999, 5060},
      // Only the g1 knight reaches f3, so "Naf3" cannot resolve.
      {"a candidate trial that cannot resolve",
       [](Board& board, ErrorReport& report) {
         SetCornerCandidates(board);
         Square origin;
         return board.TryCandidates(report, "Nf3", origin);
       },
       "Logic", 666, 8324},
      {"a two-candidate repair that cannot resolve",
       [](Board& board, ErrorReport& report) {
         SetCornerCandidates(board);
         return RepairMove(report, board, MoveError::kAmbiguous, "Nf3");
       },
       "Logic", 666, 8324},
      {"a mate repair without a check sign",
       [](Board& board, ErrorReport& report) {
         return RepairMove(report, board, MoveError::kMateNotMarked, "Qh4");
       },
       "Logic Error", 999, 7777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorReport report;
    Board board;
    EXPECT_FALSE(c.force(board, report));
    ASSERT_TRUE(report.raised());
    EXPECT_EQ(report.code, "9---");
    EXPECT_EQ(report.text, c.text);
    EXPECT_EQ(report.message(), std::string("9---") + c.text);
    EXPECT_EQ(report.first_number, c.first);
    EXPECT_EQ(report.second_number, c.second);
  }
}

TEST(InternalErrorsTest, AMoveMeetingAnInconsistencyIsRefusedWithoutRepair) {
  // Without a Black king the check test of 1.e4 cannot be made.
  ErrorReport report;
  Board board;
  board.SetCell(5, 8, Cell{});
  const Cells before = board.placement();
  EXPECT_FALSE(InterpretMove(report, board, "e4"));
  EXPECT_TRUE(report.raised());
  EXPECT_EQ(report.second_number, 5019);
  EXPECT_TRUE(board.move.error);
  EXPECT_EQ(board.move.code, MoveError::kNone);  // no repair applies
  EXPECT_EQ(board.placement(), before);
  EXPECT_EQ(board.ply_count, 0);
}

TEST(InternalErrorsTest, TheFirstInconsistencyStands) {
  ErrorReport report;
  report.Raise("9---Logic Error", 999, 5019);
  report.Raise("9---Logic", 666, 8324);
  EXPECT_EQ(report.message(), "9---Logic Error");
  EXPECT_EQ(report.second_number, 5019);
  // The text keeps at most 255 characters.
  ErrorReport long_one;
  long_one.Raise("9---" + std::string(300, 'x'), 1, 2);
  EXPECT_EQ(long_one.text, std::string(255, 'x'));
}

TEST(InternalErrorsTest, WorkingBufferWithTheTextInPlace) {
  ErrorReport report;
  Board board;
  ScanRec rec;
  std::string buffer;
  rec.option_letters = "Hsh";
  rec.working_buffer = &buffer;
  rec.working_buffer_size = 100;
  rec.ply_count = -1;
  EXPECT_EQ(ScanMoves(report, board, "1.e4", rec), ScanStatus::kBufferMisused);
  EXPECT_EQ(rec.ply_count, -1);
  EXPECT_FALSE(report.raised());
}

TEST(InternalErrorsTest, AScanThatMeetsAnInconsistencyReportsIt) {
  // The scan resets the board, so no text reaches an inconsistency; one
  // raised before the scan stands in for it: the board refuses every move
  // once the report holds one.
  ErrorReport report;
  Board board;
  ScanRec rec;
  rec.option_letters = "AnnHsh";
  rec.ply_limit = 10;
  rec.ply_count = -1;
  report.Raise("9---Logic Error", 999, 5040);
  EXPECT_EQ(ScanMoves(report, board, "1.e4 e5", rec), ScanStatus::kBoardError);
  EXPECT_EQ(rec.ply_count, -1);
}

}  // namespace
}  // namespace quillon
