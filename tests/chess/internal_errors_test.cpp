// Inconsistencies that positions reached by legal moves cannot produce end
// the run with a graded error line; here they are forced by hand.

#include <gtest/gtest.h>

#include "chess/board.h"
#include "chess/repair.h"
#include "chess/scanner.h"
#include "text/stderr_console.h"

namespace quillon {
namespace {

using ::testing::ExitedWithCode;
using testing::StderrConsole;

// Candidates on a1 and h1, which no knight move to f3 can come from.
void SetCornerCandidates(Board& board) {
  board.candidate_count = 2;
  board.candidates[0] = Square{1, 1};
  board.candidates[1] = Square{8, 1};
}

TEST(InternalErrorsTest, BoardInconsistencies) {
  EXPECT_EXIT(
      {
        StderrConsole console;
        ErrorReport report;
        Board board;
        board.At(5, 1) = Cell{};  // no White king
        board.IsKingAttacked(console, report, Colour::kWhite, false);
      },
      ExitedWithCode(0), "Terminating Error: Fatal Error: Logic Error #0999 5019");
  EXPECT_EXIT(
      {
        StderrConsole console;
        ErrorReport report;
        Board board;
        board.At(5, 8) = Cell{};
        board.IsMate(console, report, Colour::kBlack);
      },
      ExitedWithCode(0), "Fatal Error: Logic Error #0999 5040");
  // The king in the initial position has no escape and no attacker.
  EXPECT_EXIT(
      {
        StderrConsole console;
        ErrorReport report;
        Board board;
        board.IsMate(console, report, Colour::kWhite);
      },
      ExitedWithCode(0), "Fatal Error: Logic Error #0999 5050");
  EXPECT_EXIT(
      {
        StderrConsole console;
        ErrorReport report;
        Board board;
        board.ParseMove("e4");
        board.move.kind = static_cast<Piece>(9);
        board.ResolveMove(console, report);
      },
      ExitedWithCode(0), "Fatal Error: Logic Error #0999 5060");
}

TEST(InternalErrorsTest, CandidateTrialThatCannotResolve) {
  // Only the g1 knight reaches f3, so "Naf3" cannot resolve.
  EXPECT_EXIT(
      {
        StderrConsole console;
        ErrorReport report;
        Board board;
        board.candidate_count = 2;
        SetCornerCandidates(board);
        Square origin;
        board.TryCandidates(console, report, "Nf3", origin);
      },
      ExitedWithCode(0), "Fatal Error: Logic #0666 8324");
  EXPECT_EXIT(
      {
        StderrConsole console;
        ErrorReport report;
        Board board;
        board.candidate_count = 2;
        SetCornerCandidates(board);
        RepairMove(console, report, board, MoveError::kAmbiguous, "Nf3");
      },
      ExitedWithCode(0), "Fatal Error: Logic #0666 8324");
}

TEST(InternalErrorsTest, MateRepairWithoutCheckSign) {
  EXPECT_EXIT(
      {
        StderrConsole console;
        ErrorReport report;
        Board board;
        RepairMove(console, report, board, MoveError::kMateNotMarked, "Qh4");
      },
      ExitedWithCode(0), "Fatal Error: Logic Error #0999 7777");
}

TEST(InternalErrorsTest, WorkingBufferWithTheTextInPlace) {
  EXPECT_EXIT(
      {
        StderrConsole console;
        ErrorReport report;
        Board board;
        ScanRec rec;
        std::string buffer;
        rec.option_letters = "Hsh";
        rec.working_buffer = &buffer;
        rec.working_buffer_size = 100;
        ScanMoves(console, report, board, "1.e4", rec);
      },
      ExitedWithCode(0), "Terminating Error: pgmr err 7325");
}

}  // namespace
}  // namespace quillon
