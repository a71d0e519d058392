// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/comparison_bars.h"

#include <gtest/gtest.h>

#include "dialogue/dialogue.h"
#include "fuzzy/session.h"
#include "gametext/reader.h"
#include "sorting/key_entry.h"
#include "sorting/key_extraction.h"
#include "support/stderr_console.h"
#include "support/test_support.h"

namespace quillon {
namespace {

// A session over a table of games given by their move texts (key 2).
struct Pairs {
  IndexTable index;
  SortKeyTable keys;
  RunRec settings;
  std::mt19937 random{1};

  explicit Pairs(std::vector<std::string> move_texts) {
    for (std::string& text : move_texts) {
      auto record = std::make_unique<IndexRec>();
      record->game_number = static_cast<std::int16_t>(index.count() + 1);
      record->group_number = 1;
      record->key(2) = std::move(text);
      index.refs.push_back(std::move(record));
    }
  }
};

std::string Knights(int moves, const char* last_two = nullptr) {
  std::string text;
  for (int m = 1; m <= moves; ++m) {
    if (!text.empty()) text += ' ';
    const bool out = m % 2 == 1;
    if (last_two != nullptr && m > moves - 2) {
      text += std::to_string(m) + "." + (out ? "Nc3 Nc6" : "Nb1 Nb8");
    } else {
      text += std::to_string(m) + "." + (out ? "Nf3 Nf6" : "Ng1 Ng8");
    }
  }
  return text;
}

TEST(DrawPairTest, TranspositionMarksOnlyDifferentPositions) {
  Pairs p({"1.e4 e5 2.Nf3 Nc6 3.Bb5 a6", "1.Nf3 Nc6 2.e4 e5 3.Bb5 a6"});
  ScriptedConsole console;
  FuzzySession session(console, p.index, p.keys, p.settings, p.random, Macro::kC, 2);
  DrawPair(session, 1, 2, 1);
  // Six plies fill six columns; the positions differ after plies 1 to 3.
  EXPECT_EQ(console.transcript(), " ***---3b  1\n ***---3b  2\n");
}

TEST(DrawPairTest, CastlingAndTheWalkToTheSamePlacementMeetAgain) {
  // White castles in one game; in the other its king walks e1-f2-g1 and its
  // rook h1-f1 while Black's knight goes out and back.
  Pairs p({"1.e4 e5 2.f4 d6 3.Nf3 Nf6 4.Bc4 Be7 5.O-O Nc6 6.Qe2 Nb8 7.Qd1 Nc6",
           "1.e4 e5 2.f4 d6 3.Nf3 Nf6 4.Bc4 Be7 5.Kf2 Nc6 6.Rf1 Nb8 7.Kg1 Nc6"});
  ScriptedConsole console;
  FuzzySession session(console, p.index, p.keys, p.settings, p.random, Macro::kC, 2);
  DrawPair(session, 1, 2, 1);
  // Equal up to ply 8, different while the king and rook walk (plies 9 to
  // 12), equal again from ply 13, when the king reaches g1.
  EXPECT_EQ(console.transcript(), " --------****--7b  1\n --------****--7b  2\n");
}

TEST(DrawPairTest, ResourcesAreMadeOnceAndRecordTheRuleValues) {
  Pairs p({"1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4", "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7",
           "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O"});
  ScriptedConsole console;
  FuzzySession session(console, p.index, p.keys, p.settings, p.random, Macro::kC, 3);
  session.auto_mode = std::make_unique<AutoModeRec>();
  EXPECT_EQ(session.comparison, nullptr);
  DrawPair(session, 1, 2, 1);
  ASSERT_NE(session.comparison, nullptr);
  const ComparisonResources* first = session.comparison.get();
  DrawPair(session, 2, 3, 2);
  EXPECT_EQ(session.comparison.get(), first);
  EXPECT_EQ(console.transcript(),
            " -------   4w  1\n"
            " -------***5b  2\n"
            " ---------*5b  2\n"
            " --------- 5w  3\n");
  const AutoModeRec& r = *session.auto_mode;
  EXPECT_EQ(r.entry(1).ply_count, 7);
  EXPECT_EQ(r.entry(1).trailing_conflicts, 0);
  // Position 2's values come from the later pair, where it is the longer game.
  EXPECT_EQ(r.entry(2).ply_count, 10);
  EXPECT_EQ(r.entry(2).trailing_conflicts, 1);
  EXPECT_EQ(r.entry(3).ply_count, 9);
  EXPECT_EQ(r.entry(3).trailing_conflicts, 0);
}

TEST(DrawPairTest, PositionsBeyondEightShareTheLastEntries) {
  Pairs p({"1.e4 e5", "1.e4 e5 2.Nf3"});
  ScriptedConsole console;
  FuzzySession session(console, p.index, p.keys, p.settings, p.random, Macro::kC, 2);
  session.auto_mode = std::make_unique<AutoModeRec>();
  DrawPair(session, 1, 2, 12);
  EXPECT_EQ(session.auto_mode->entry(8).ply_count, 2);
  EXPECT_EQ(session.auto_mode->entry(9).ply_count, 3);
  EXPECT_EQ(session.auto_mode->entry(9).trailing_conflicts, 1);
}

TEST(DrawPairTest, GamesLongerThanFourHundredPlies) {
  // 420 plies each, differing only in the last four plies: the positions
  // are compared over the first 400, which agree.
  Pairs p({Knights(210), Knights(210, "last")});
  ScriptedConsole console;
  FuzzySession session(console, p.index, p.keys, p.settings, p.random, Macro::kD, 2);
  DrawPair(session, 1, 2, 1);
  const std::string& t = console.transcript();
  EXPECT_EQ(t.find('*'), std::string::npos) << t;
  EXPECT_EQ(t.find("errors"), std::string::npos) << t;
  EXPECT_NE(t.find("210b  1\n"), std::string::npos);
}

// Two games longer than the old 9000 characters are compared over all
// their plies: the replay keeps a hash for every ply of the game. One such
// game against a shorter text keeps the comparison of 400 plies.
TEST(DrawPairTest, LongGamesAreComparedOverAllTheirPlies) {
  // 2400 plies, differing only in the last four.
  const std::string long_a = Knights(1200);
  const std::string long_b = Knights(1200, "last");
  ASSERT_GT(long_a.size(), 9000u);
  struct Case {
    std::string upper, lower;
    bool marks;
  };
  const Case cases[] = {
      {long_a, long_b, true},
      {Knights(210), Knights(210, "last"), false},
  };
  for (const Case& c : cases) {
    Pairs p({c.upper, c.lower});
    ScriptedConsole console;
    FuzzySession session(console, p.index, p.keys, p.settings, p.random, Macro::kD, 2);
    DrawPair(session, 1, 2, 1);
    const std::string& t = console.transcript();
    EXPECT_EQ(t.find("errors"), std::string::npos) << t;
    // The last columns hold the differing plies.
    EXPECT_EQ(t.find('*') != std::string::npos, c.marks) << t;
    if (c.marks) {
      EXPECT_NE(t.find("*1200b  1\n"), std::string::npos) << t;
    }
  }
}

TEST(DrawPairTest, PairThatCannotBeReplayedWarns) {
  struct Case {
    const char* what;
    std::string upper;
    std::string lower;
    std::string bars;
  };
  const Case cases[] = {
      {"an impossible move", "1.e4 e5 2.Nf3 Nc6", "1.e4 e5 2.Ke3 Nc6", " ----2b  1\n ----2b  2\n"},
      {"a game without move numbers", "1.e4 e5 2.Nf3 Nc6", "e4 e5 Nf3 Nc6",
       " ****2b  1\n     0b  2\n"},
      // The last move number promises a fifth ply that is not there.
      {"fewer plies than the move numbers say", "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6",
       "1.e4 e5 2.Nf3 Nc6 3.", " -----*3b  1\n ----- 3w  2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pairs p({c.upper, c.lower});
    ScriptedConsole console({""});
    FuzzySession session(console, p.index, p.keys, p.settings, p.random, Macro::kC, 2);
    DrawPair(session, 1, 2, 1);
    EXPECT_EQ(console.transcript(),
              c.bars +
                  "\a\n A game (above/below) has notation or numbering errors.\n"
                  " Correct the file with MENDER.exe\n\n Press Enter to continue... \n");
  }
}

// A set drawn pair by pair reuses each game's replay for its next pair and
// shares it between copies; every pair must still show what it shows when
// drawn alone, with fresh resources.
TEST(DrawPairTest, ASetDrawnInOrderShowsWhatEachPairShowsAlone) {
  const std::vector<std::string> set = {
      Knights(210),
      // A bad move at ply 11 although the numbers promise 12 plies: faulty
      // against a longer game, fine against a game of 6 plies.
      "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Ke3 b5",
      "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6",
      "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6",  // a copy
      "1.Nf3 Nc6 2.e4 e5 3.Bb5 a6 4.Ba4",
      "1.Nf3 Nc6 2.e4 e5 3.Bb5 a6 4.Ba4",
      "e4 e5 Nf3",  // no move number
      "1.e4 e5 2.Nf3 {a comment} Nc6 3.Bb5 a6 4.Ba4 Nf6",
      Knights(210, "last"),
      Knights(210, "last"),
  };
  Pairs p(set);
  const int size = static_cast<int>(set.size());
  ScriptedConsole together(std::vector<std::string>(size, ""));
  FuzzySession session(together, p.index, p.keys, p.settings, p.random, Macro::kC, size);
  std::string alone;
  for (int position = 1; position < size; ++position) {
    DrawPair(session, position, position + 1, position);
    ScriptedConsole console({""});
    FuzzySession fresh(console, p.index, p.keys, p.settings, p.random, Macro::kC, size);
    DrawPair(fresh, position, position + 1, position);
    alone += console.transcript();
  }
  EXPECT_EQ(together.transcript(), alone);
  // The bad move shows against the long game only.
  EXPECT_NE(alone.find("notation or numbering errors"), std::string::npos);
}

TEST(DrawPairDeathTest, NoMoveNumberInEitherGameStops) {
  EXPECT_EXIT(
      {
        Pairs p({"e4 e5", "d4 d5"});
        testing::StderrConsole console;
        FuzzySession session(console, p.index, p.keys, p.settings, p.random, Macro::kC, 2);
        DrawPair(session, 1, 2, 1);
      },
      ::testing::ExitedWithCode(1), "Terminating Error: bad games - run thru MENDER.exe");
}

// The board's inconsistencies reach the bars as a report; the bars stop the
// run with its graded line, and a misused scan request with its own message.
TEST(DrawPairDeathTest, BoardInconsistenciesStopTheRun) {
  // Every inconsistency the board, the resolution and the repair can raise.
  for (const int number : {5019, 5030, 5040, 5050, 5060, 7777}) {
    EXPECT_EXIT(
        {
          testing::StderrConsole console;
          ErrorReport report;
          report.Raise("9---Logic Error", 999, number);
          StopForScan(console, ScanStatus::kBoardError, report);
        },
        ::testing::ExitedWithCode(1),
        "Terminating Error: Fatal Error: Logic Error #0999 " + std::to_string(number))
        << number;
  }
  EXPECT_EXIT(
      {
        testing::StderrConsole console;
        ErrorReport report;
        report.Raise("9---Logic", 666, 8324);
        StopForScan(console, ScanStatus::kBoardError, report);
      },
      ::testing::ExitedWithCode(1), "Terminating Error: Fatal Error: Logic #0666 8324");
  // Raised by the board itself: no White king for the attack test.
  EXPECT_EXIT(
      {
        testing::StderrConsole console;
        ErrorReport report;
        Board board;
        board.SetCell(5, 1, Cell{});
        board.IsKingAttacked(report, Colour::kWhite, false);
        StopForScan(console, ScanStatus::kBoardError, report);
      },
      ::testing::ExitedWithCode(1), "Terminating Error: Fatal Error: Logic Error #0999 5019");
}

TEST(DrawPairDeathTest, WorkingBufferWithTheTextInPlaceStops) {
  // A scan request without clean-ups that still carries the working buffer.
  EXPECT_EXIT(
      {
        Pairs p({"1.e4 e5", "1.e4 e5"});
        testing::StderrConsole console;
        FuzzySession session(console, p.index, p.keys, p.settings, p.random, Macro::kC, 2);
        session.comparison = std::make_unique<ComparisonResources>();
        session.comparison->scan.option_letters = "Hsh";
        DrawPair(session, 1, 2, 1);
      },
      ::testing::ExitedWithCode(1), "Terminating Error: pgmr err 7325");
}

// Every corpus game, as the macro keys hold it, replays against itself and
// against its neighbour in the file without a warning.
TEST(DrawPairTest, CorpusGamesReplayWithoutWarnings) {
  for (const char* file :
       {"Capablanca.pgn", "London1851.pgn", "WorldChamp1886.pgn", "tatamast22.pgn"}) {
    SCOPED_TRACE(file);
    // The reader reports the corpus's few broken games and waits for Enter.
    ScriptedConsole quiet(std::vector<std::string>(50, ""));
    GameTable games;
    std::string message;
    ASSERT_TRUE(
        ReadGameText(ShowingTextProblems(quiet),
                     ::quillon::testing::ReadFileBytes(::quillon::testing::CorpusPath(file)), file,
                     games, message))
        << message;
    SortKeyTable keys;
    RunOptions options;
    InstallMacro('C', keys, options);
    IndexTable index;
    RunRec settings;
    std::mt19937 random(1);
    std::string work;
    InternalError error;
    BuildIndexRecords(games, keys, random, work, index, error);
    ASSERT_FALSE(error) << error.message;

    // Replies for the waits of faulty pairs, so a failure is reported, not quit.
    ScriptedConsole console(std::vector<std::string>(50, ""));
    FuzzySession session(console, index, keys, settings, random, options.macro, index.count());
    int pairs = 0;
    for (int place = 1; place < index.count(); ++place) {
      if (LastPly(index.at(place).key(2).str()) == 0 ||
          LastPly(index.at(place + 1).key(2).str()) == 0) {
        continue;
      }
      DrawPair(session, place, place, 1);
      DrawPair(session, place, place + 1, 1);
      pairs += 2;
    }
    EXPECT_GT(pairs, games.count());
    EXPECT_EQ(console.transcript().find("notation or numbering errors"), std::string::npos)
        << console.transcript().substr(
               console.transcript().find("notation or numbering errors") - 400, 600);
  }
}

}  // namespace
}  // namespace quillon
