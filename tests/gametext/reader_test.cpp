// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "dialogue/dialogue.h"
#include "gametext/writer.h"
#include "support/ranged_files.h"
#include "support/test_support.h"

namespace quillon {
namespace {

using testing::CorpusPath;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The result and length of a row count only when found is true; rows that expect no terminator
// carry zeros that are not compared.
struct TerminatorCase {
  const char* line;
  bool found;
  int result;
  int length;
};

// The length covers the whole result word with its brackets, so "(1-0)" gives 5 while "White won
// 1-0" gives 3. Case matters for the bare word: "Draw" and "DRAW" are results, "draw" is one only
// inside brackets. A result also has to be a word of its own at the line end, which is why "Nf3*"
// and the closing tag of "[Result "1-0"]" do not end a game.
TEST(FindTerminatorTest, RecognisesResultWordsAtLineEnd) {
  const TerminatorCase cases[] = {
      {"e4 e5 2.Nf3 Nc6 1-0", true, 1, 3},
      {"1/2", true, 2, 3},
      {"1/2-1/2", true, 2, 7},
      {"White won 1-0", true, 1, 3},
      {"0-1", true, 3, 3},
      {"(1-0)", true, 1, 5},
      {"(0-1)", true, 3, 5},
      {"Nf3 (draw)", true, 2, 6},
      {"(DRAW)", true, 2, 6},
      {"DRAW", true, 2, 4},
      {"Draw", true, 2, 4},
      {"draw", false, 0, 0},
      {"1:0", true, 1, 3},
      {"0:1", true, 3, 3},
      {"0.5", true, 2, 3},
      {"*", true, 0, 1},
      {"Nf3 *", true, 0, 1},
      {"Nf3*", false, 0, 0},
      {"e4 \xBD-\xBD", true, 2, 3},
      {"\xAB-\xBB", true, 2, 3},
      {"+-+", true, 2, 3},
      {"4:4", true, 2, 3},
      {"[Result \"1-0\"]", false, 0, 0},
      {"", false, 0, 0},
      {"e4 e5", false, 0, 0},
      // The last word must stand within the last nine characters.
      {"Qxf7#1-0", false, 0, 0},
      {"1/2-1/2x", false, 0, 0},
  };
  for (const TerminatorCase& c : cases) {
    // No row expects -1, so a call that reports a terminator without setting the result fails
    // here, even for "*" whose code is 0.
    std::int16_t result = -1;
    int length = 0;
    EXPECT_EQ(FindTerminator(c.line, result, length), c.found) << c.line;
    if (c.found) {
      EXPECT_EQ(result, c.result) << c.line;
      EXPECT_EQ(length, c.length) << c.line;
    }
  }
}

// The offset is also the header length of a stored game. For example, [Event "x"] has 11
// characters and its carriage return is the twelfth, so move 1 starts at 12. The digits of a date
// such as 1921.01.01 and the 1 in "11.e4" must not be taken for move 1; -1 means there is none.
TEST(FindMoveOneTest, FindsTheStartOfTheFirstMove) {
  struct Case {
    const char* text;
    int offset;
  };
  const Case cases[] = {
      {"1.e4 e5", 0},
      {"1 e4 e5", 0},
      {"[Event \"x\"]\r1.e4 e5", 12},
      {"11.e4", -1},
      {"x 21.Nf3", -1},
      {"1.Nf3 d5", 0},
      {"1.g1f3 d7d5", 0},
      {"1.b1-c3 d5", 0},
      {"x1.g1f3", 1},  // the long knight forms need no blank before them
      {"x1.e4", -1},   // the short ones do
      {"1.  e4", 0},   // squeezed copy: "1. e4" then "1.e4"
      {"[Round \"1\"]\r1.d4", 12},
      {"[Date \"1921.01.01\"]\r1.d4 d5", 20},
      {"1-0", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindMoveOne(c.text), c.offset) << c.text;
}

class ReaderTest : public ::testing::Test {
 protected:
  // Spare Enter replies: an unexpected wait for Enter then shows in the
  // transcript, instead of ending the test process through the end of input
  // (which would look like a pass).
  bool Read(const std::string& content, std::vector<std::string> replies = {}) {
    replies.resize(replies.size() + 8, "");
    console_ = std::make_unique<ScriptedConsole>(std::move(replies));
    return ReadGameText(ShowingTextProblems(*console_), content, "test.pgn", games_, message_);
  }
  std::unique_ptr<ScriptedConsole> console_;
  GameTable games_;
  std::string message_;
};

TEST_F(ReaderTest, StoresSqueezedLinesJoinedByCarriageReturns) {
  ASSERT_TRUE(Read("[Event  \"Casual\"]\n\n[White \"A\"]\n\t1. e4   e5 2 . Nf3\n Nc6 1-0\n"));
  ASSERT_EQ(games_.count(), 1);
  const GameEntry& g = games_.game(1);
  EXPECT_EQ(g.text, "[Event \"Casual\"]\r[White \"A\"]\r1.e4 e5 2.Nf3\rNc6 1-0");
  EXPECT_EQ(g.header_length, 29);
  EXPECT_EQ(g.move_text_length, static_cast<int>(g.text.size()) - 29 - 3 - 1);
  EXPECT_EQ(g.result_code(), kResultWhiteWon);
  EXPECT_EQ(console_->transcript(), "");
}

TEST_F(ReaderTest, SplitsGamesAtTerminatorsAndKeepsFileOrder) {
  ASSERT_TRUE(Read("1.e4 e5 1-0\n1.d4 d5\n1/2\n\n1.c4 *\r\n"));
  ASSERT_EQ(games_.count(), 3);
  EXPECT_EQ(games_.game(1).text, "1.e4 e5 1-0");
  EXPECT_EQ(games_.game(2).text, "1.d4 d5\r1/2");
  EXPECT_EQ(games_.game(2).result_code(), kResultDraw);
  EXPECT_EQ(games_.game(2).move_text_length, 7);
  EXPECT_EQ(games_.game(3).text, "1.c4 *");
  EXPECT_EQ(games_.game(3).header_length, 0);
}

TEST_F(ReaderTest, LooseHeadersEndAtTheirResultLine) {
  ASSERT_TRUE(Read("White: Morphy\nBlack: Duke\n1.e4 e5 2.Nf3 d6\nWhite won 1-0\n"));
  ASSERT_EQ(games_.count(), 1);
  EXPECT_EQ(games_.game(1).header_length, 26);
  EXPECT_EQ(games_.game(1).result_code(), kResultWhiteWon);
}

TEST_F(ReaderTest, ReportsEachBadGameAndGoesOn) {
  struct Case {
    const char* name;
    std::string content;
    int games;
    std::string transcript;
  };
  // The message line ends, then PressEnter puts its own blank line.
  const std::string press = "\n\n Press Enter to continue... \n";
  const Case cases[] = {
      {"no header, no move one", "xyz\nabc 1-0\n1.e4 e5 0-1\n", 1,
       "\nError in game text at or about Line 2, Game 0 or 1\n\nMove 1 not found" + press},
      {"trailing text", "1.e4 e5 0-1\n1.d4 d5\n", 1, "\nNon-blank text follows last game" + press},
      {"blank end", "1.e4 e5 0-1\n\n  \t \n", 1, ""},
      // A header without move 1 is a game, however long.
      {"header without move one", "[Event \"x\"]\nxyz 1-0\n1.e4 e5 0-1\n", 2, ""},
      {"long", "[Event \"" + std::string(9000, 'x') + "\"]\n1.e4 1-0\n1.d4 0-1\n", 2, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Read(c.content, {"", "", ""})) << c.name;
    EXPECT_EQ(games_.count(), c.games) << c.name;
    EXPECT_EQ(console_->transcript(), c.transcript) << c.name;
  }
}

// The reader shows nothing itself: each bad game reaches the sink as a
// value, in the order met, while the read goes on.
TEST(ReaderProblemsTest, EachBadGameGoesToTheSinkInFileOrder) {
  std::vector<TextProblem> problems;
  std::vector<int> games_before;
  GameTable games;
  std::string message;
  ASSERT_TRUE(ReadGameText(
      [&](const TextProblem& problem) {
        problems.push_back(problem);
        games_before.push_back(games.count());
      },
      "xyz 1-0\n1.e4 e5 0-1\n1.d4 d5\n", "t", games, message));
  EXPECT_EQ(games.count(), 1);
  // Reported as met, not after the read.
  EXPECT_EQ(games_before, (std::vector<int>{0, 1}));
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].kind, TextProblem::Kind::kRead);
  EXPECT_EQ(problems[0].location, "Error in game text at or about Line 1, Game 0 or 1");
  EXPECT_EQ(problems[0].message, "Move 1 not found");
  EXPECT_EQ(problems[1].location, "");
  EXPECT_EQ(problems[1].message, "Non-blank text follows last game");
  // An empty sink drops them.
  EXPECT_TRUE(ReadGameText(nullptr, "xyz 1-0\n1.e4 e5 0-1\n", "t", games, message));
}

// Each game, and each text that is none, knows the line and byte where its
// first line starts, whatever the line ends, in either form of the scan.
TEST(ReaderProblemsTest, GamesAndTextsKnowWhereTheyStart) {
  const std::string content =
      "\n  \n[White \"A\"]\r\n\r\n1.e4 e5 1-0\r\n"  // game 1 at line 3, byte 4
      "no header\rxyz 0-1\r"                        // no game, line 6, byte 32
      "\n\n1.d4 d5 *\n"                             // game 2 at line 9, byte 52
      "  [Event \"Cut\"]\n1.c4";                    // trailing text, line 10, byte 62
  for (BlockForm form : {BlockForm::kNarrow, BlockForm::kBest}) {
    std::vector<TextProblem> problems;
    GameTable games;
    std::string message;
    bool reached_end = false;
    ASSERT_TRUE(ReadGameText([&](const TextProblem& problem) { problems.push_back(problem); },
                             content, "t", games, message, reached_end, form));
    ASSERT_EQ(games.count(), 2);
    EXPECT_EQ(games.game(1).source_line(), 3);
    EXPECT_EQ(games.game(1).source_offset(), 4);
    EXPECT_EQ(games.game(2).source_line(), 9);
    EXPECT_EQ(games.game(2).source_offset(), 52);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 6);
    EXPECT_EQ(problems[0].offset, 32);
    EXPECT_EQ(problems[0].games_before, 1);
    EXPECT_EQ(problems[0].text, "no header\rxyz 0-1");
    EXPECT_EQ(problems[1].line, 10);
    EXPECT_EQ(problems[1].offset, 62);
    EXPECT_EQ(problems[1].games_before, 2);
  }
}

// The same where a CR LF, of a game's last line or of the empty line after
// it, is split by the end of the source's 64 KiB chunk.
TEST(ReaderProblemsTest, GameStartsAcrossTheChunkEnd) {
  constexpr std::size_t kChunk = std::size_t{1} << 16;
  for (std::size_t shift = 0; shift < 6; ++shift) {
    std::string content;
    std::vector<std::int64_t> starts;
    // Games of about 100 bytes up to near the chunk's end, then the one
    // whose line end (or following empty line) straddles it.
    while (content.size() + 200 < kChunk) {
      starts.push_back(static_cast<std::int64_t>(content.size()));
      content += "[White \"W\"]\r\n\r\n1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 1-0\r\n\r\n";
    }
    starts.push_back(static_cast<std::int64_t>(content.size()));
    content += "[White \"X\"]\r\n\r\n1.d4 ";
    content +=
        std::string(kChunk - 2 - content.size() - std::string(" 1-0").size() + shift - 2, 'x');
    content += " 1-0\r\n\r\n";
    starts.push_back(static_cast<std::int64_t>(content.size()));
    content += "[White \"Y\"]\r\n1.c4 *\r\n";
    for (BlockForm form : {BlockForm::kNarrow, BlockForm::kBest}) {
      GameTable games;
      std::string message;
      bool reached_end = false;
      ASSERT_TRUE(ReadGameText(nullptr, content, "t", games, message, reached_end, form));
      ASSERT_EQ(games.count(), static_cast<int>(starts.size())) << shift;
      for (int n = 1; n <= games.count(); ++n) {
        EXPECT_EQ(games.game(n).source_offset(), starts[static_cast<std::size_t>(n - 1)])
            << "game " << n << ", shift " << shift;
      }
    }
  }
}

// Memory is the only limit of a game: games and lines far beyond the old
// 9000 characters are kept whole, on every path of the line scan.
TEST_F(ReaderTest, KeepsGamesAndLinesOfAnyLength) {
  struct Case {
    const char* name;
    std::string header;
    std::string moves;
  };
  std::string clocked;
  for (int move = 1; move <= 300; ++move) {
    clocked += std::to_string(move) + ".Nf3 {[%clk 0:02:59]} Nf6 {[%clk 0:02:58]}\n";
  }
  const Case cases[] = {
      {"one character past the old limit", std::string(8992, 'h'), "1.e4 1-0"},
      {"a long header line", "[Annotator \"" + std::string(100000, 'a') + "\"]", "1.e4 1-0"},
      {"a long line of moves", "[White \"x\"]", "1.e4 " + std::string(150000, 'm') + " e5 1-0"},
      {"a long line to squeeze", "[White \"x\"]", "1.e4  \t" + std::string(80000, 'm') + " 1-0"},
      {"many lines", "[Event \"Online\"]", clocked + "1-0"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Read(c.header + "\n" + c.moves + "\n1.d4 0-1\n")) << c.name;
    ASSERT_EQ(games_.count(), 2) << c.name;
    const GameEntry& g = games_.game(1);
    EXPECT_GT(g.text.size(), 9000u) << c.name;
    EXPECT_EQ(g.text.substr(0, c.header.size()), c.header) << c.name;
    EXPECT_EQ(g.header_length, static_cast<int>(c.header.size()) + 1) << c.name;
    EXPECT_EQ(g.text.substr(g.text.size() - 3), "1-0") << c.name;
    EXPECT_EQ(games_.game(2).text, "1.d4 0-1") << c.name;
    EXPECT_EQ(console_->transcript(), "") << c.name;
  }
}

// A header followed only by a result (a forfeit), or by moves that do not
// start at move 1, is a game: its moves start where its header lines end.
TEST_F(ReaderTest, GamesWithoutMoveOne) {
  ASSERT_TRUE(
      Read("[White \"A\"]\n[Result \"1-0\"]\n\n1-0\n"
           "[FEN \"x\"]\n\n23. Nf3 Nf6 0-1\n"
           "[White \"B\"] 1-0\n"
           "[White \"C\"]\n1. e4 *\n"));
  ASSERT_EQ(games_.count(), 3);
  const GameEntry& forfeit = games_.game(1);
  EXPECT_EQ(forfeit.text, "[White \"A\"]\r[Result \"1-0\"]\r1-0");
  EXPECT_FALSE(forfeit.starts_at_move_one());
  EXPECT_EQ(forfeit.header_length, 27);
  EXPECT_EQ(forfeit.move_text_length, 0);
  EXPECT_EQ(forfeit.result_code(), kResultWhiteWon);
  const GameEntry& set_up = games_.game(2);
  EXPECT_FALSE(set_up.starts_at_move_one());
  EXPECT_EQ(set_up.text.substr(static_cast<std::size_t>(set_up.header_length)), "23.Nf3 Nf6 0-1");
  EXPECT_EQ(set_up.move_text_length, 10);
  // A line that starts with "[" and holds the result is the game's last
  // line, not a header line: without a header line before it, the first
  // game found after it is the next one.
  EXPECT_EQ(games_.game(3).text, "[White \"C\"]\r1.e4 *");
  EXPECT_TRUE(games_.game(3).starts_at_move_one());
  EXPECT_EQ(console_->transcript(),
            "\nError in game text at or about Line 8, Game 2 or 3\n\nMove 1 not found"
            "\n\n Press Enter to continue... \n");
}

// A header block followed by nothing but the next header, with or without
// an empty line, or by the input's end, is a game without moves: its text
// ends with the result word of its Result tag, or "*", after its header
// lines, as a forfeit's does. Tag lines that go on one header stay one
// game. Nothing is reported either way.
TEST_F(ReaderTest, HeaderBlocksWithoutMoves) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> texts;
  };
  const std::string next = "[Event \"B\"]\n\n1. e4 0-1\n";
  const Case cases[] = {
      {"an empty line, no Result tag",
       "[Event \"A\"]\n[White \"x\"]\n\n" + next,
       {"[Event \"A\"]\r[White \"x\"]\r*", "[Event \"B\"]\r1.e4 0-1"}},
      {"no empty line, a repeated Event tag",
       "[Event \"A\"]\n[Result \"1-0\"]\n" + next,
       {"[Event \"A\"]\r[Result \"1-0\"]\r1-0", "[Event \"B\"]\r1.e4 0-1"}},
      {"several empty and blank lines",
       "[Event \"A\"]\r\n[Result \"1/2-1/2\"]\r\n\r\n \t\r\n" + next,
       {"[Event \"A\"]\r[Result \"1/2-1/2\"]\r1/2-1/2", "[Event \"B\"]\r1.e4 0-1"}},
      {"a Result tag that holds no result word",
       "[Event \"A\"]\n[Result \"?\"]\n\n" + next,
       {"[Event \"A\"]\r[Result \"?\"]\r*", "[Event \"B\"]\r1.e4 0-1"}},
      {"a blank before the next header",
       "[Event \"A\"]\n\n   [Event \"B\"]\n1. d4 1-0\n",
       {"[Event \"A\"]\r*", "[Event \"B\"]\r1.d4 1-0"}},
      {"an empty line, a tag seen before",
       "[White \"x\"]\n\n[White \"y\"]\n1. d4 1-0\n",
       {"[White \"x\"]\r*", "[White \"y\"]\r1.d4 1-0"}},
      {"at the input's end",
       "1. d4 1-0\n[Event \"A\"]\n[Result \"0-1\"]\n\n\n",
       {"1.d4 1-0", "[Event \"A\"]\r[Result \"0-1\"]\r0-1"}},
      {"at the input's end, no line end", "[Event \"A\"]", {"[Event \"A\"]\r*"}},
      // One sign alone opens no header: a tag other than Event seen twice,
      // an Event tag that no Event tag came before, a new tag after an
      // empty line.
      {"a repeated Site tag",
       "[Event \"A\"]\n[Site \"s\"]\n[Site \"t\"]\n\n1. c4 *\n",
       {"[Event \"A\"]\r[Site \"s\"]\r[Site \"t\"]\r1.c4 *"}},
      {"an Event tag after the first line",
       "[Site \"s\"]\n[Event \"A\"]\n\n1. c4 *\n",
       {"[Site \"s\"]\r[Event \"A\"]\r1.c4 *"}},
      {"an empty line inside a header",
       "[Event \"A\"]\n\n[Site \"s\"]\n\n1. c4 *\n",
       {"[Event \"A\"]\r[Site \"s\"]\r1.c4 *"}},
      {"a line after it that ends in the result",
       "[Event \"A\"]\n\n[Event \"B\"] 1-0\n",
       {"[Event \"A\"]\r[Event \"B\"] 1-0"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Read(c.content)) << c.name;
    ASSERT_EQ(games_.count(), static_cast<int>(c.texts.size())) << c.name;
    for (int n = 1; n <= games_.count(); ++n) {
      EXPECT_EQ(games_.game(n).text, c.texts[static_cast<std::size_t>(n - 1)]) << c.name;
    }
    EXPECT_EQ(console_->transcript(), "") << c.name;
  }
}

// A game made of a header block has the lengths, result and start of a
// forfeit read back from its written form.
TEST(ReaderProblemsTest, HeaderBlockGamesAreForfeitsAndKnowWhereTheyStart) {
  const std::string content =
      "[Event \"A\"]\r\n[Result \"1-0\"]\r\n"      // game 1 at line 1, byte 0
      "[Event \"B\"]\r\n[Result \"0-1\"]\r\n\r\n"  // game 2 at line 3, byte 29
      "[Event \"C\"]\r\n\r\n1. e4 *\r\n";          // game 3 at line 6, byte 60
  for (BlockForm form : {BlockForm::kNarrow, BlockForm::kBest}) {
    GameTable games;
    std::string message;
    bool reached_end = false;
    ASSERT_TRUE(ReadGameText(nullptr, content, "t", games, message, reached_end, form));
    ASSERT_EQ(games.count(), 3);
    const std::int64_t lines[] = {1, 3, 6};
    const std::int64_t offsets[] = {0, 29, 60};
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(games.game(n).source_line(), lines[n - 1]) << n;
      EXPECT_EQ(games.game(n).source_offset(), offsets[n - 1]) << n;
    }
    const GameEntry& block = games.game(2);
    EXPECT_EQ(block.text, "[Event \"B\"]\r[Result \"0-1\"]\r0-1");
    EXPECT_FALSE(block.starts_at_move_one());
    EXPECT_EQ(block.header_length, 27);
    EXPECT_EQ(block.move_text_length, 0);
    EXPECT_EQ(block.result_code(), kResultBlackWon);
    GameTable again;
    ASSERT_TRUE(ReadGameText(nullptr, GameFileBytes(block), "t", again, message));
    ASSERT_EQ(again.count(), 1);
    EXPECT_EQ(again.game(1).text, block.text);
    EXPECT_EQ(again.game(1).header_length, block.header_length);
    EXPECT_EQ(again.game(1).move_text_length, block.move_text_length);
    EXPECT_EQ(again.game(1).result_code(), block.result_code());
    EXPECT_EQ(again.game(1).starts_at_move_one(), block.starts_at_move_one());
  }
}

// An input without a single line has its own message. Input that has lines but yields no game
// gives the other one, whether the lines are blank or hold words without a result.
TEST_F(ReaderTest, EmptyInputsFail) {
  EXPECT_FALSE(Read(""));
  EXPECT_EQ(message_, "File test.pgn does not hold any games");
  EXPECT_FALSE(Read("\n\n   \n"));
  EXPECT_EQ(message_, "No games to get");
  EXPECT_FALSE(Read("just words\n", {""}));
  EXPECT_EQ(message_, "No games to get");
  EXPECT_EQ(games_.count(), 0);
}

TEST_F(ReaderTest, ReadsEveryGameOfTheFile) {
  std::string content;
  for (int i = 0; i < 70000; ++i) content += "1.e4 e5 1-0\n";
  ASSERT_TRUE(Read(content + "1.d4 d5 0-1\n\n\n"));
  ASSERT_EQ(games_.count(), 70001);
  EXPECT_EQ(games_.game(70001).text, "1.d4 d5 0-1");
  EXPECT_EQ(console_->transcript(), "");
}

// The explicit length 12 keeps the text after the NUL, which a plain C string would cut off. The
// literal is split after \x1A because the hex escape would otherwise take in the digit that
// follows.
TEST_F(ReaderTest, NulAndCtrlZ) {
  // A Ctrl-Z with games after it is a blank: nothing after it is lost.
  ASSERT_TRUE(Read(std::string("1.e4\0e5 1-0\n", 12) + "1.d4 d5 0-1\n\x1A"
                                                       "1.c4 c5 *\n"));
  ASSERT_EQ(games_.count(), 3);
  EXPECT_EQ(games_.game(1).text, "1.e4 e5 1-0");
  EXPECT_EQ(games_.game(3).text, "1.c4 c5 *");
  // The old end mark, with only blanks, line ends and more marks after it,
  // ends the text: no trailing text is reported.
  ASSERT_TRUE(Read("1.d4 d5 0-1\n\x1A\r\n \t\x1A\x1A\n"));
  EXPECT_EQ(games_.count(), 1);
  EXPECT_EQ(console_->transcript(), "");
  // One that ends the last game's line ends it there.
  ASSERT_TRUE(Read("1.d4 d5 0-1\x1A"));
  EXPECT_EQ(games_.game(1).text, "1.d4 d5 0-1");
}

TEST_F(ReaderTest, ReportsWhetherTheEndWasReached) {
  std::string content;
  for (int i = 0; i < 4000; ++i) content += "1.e4 e5 1-0\n";
  struct Case {
    std::string content;
    bool reached_end;
  };
  // Only a failed read leaves the end unread (ReadGameFileTest).
  const Case cases[] = {
      {content, true},          {content + "1.d4 d5 0-1\n", true}, {content + "\n", true},
      {content + "\x1A", true}, {"1.e4 e5 1-0\n", true},
  };
  for (const Case& c : cases) {
    std::string message;
    bool reached_end = !c.reached_end;
    ScriptedConsole console({"", ""});
    ASSERT_TRUE(
        ReadGameText(ShowingTextProblems(console), c.content, "f", games_, message, reached_end));
    EXPECT_EQ(reached_end, c.reached_end) << c.content.size();
  }
}

TEST(RecomputeGameLengthsTest, FollowsTheLastCharacter) {
  ScriptedConsole console;
  GameTable games;
  games.entries.resize(7);
  games.game(7).text = "[Result \"1-0\"]\r1.e4 e5 (1-0)";
  games.game(7).header_length = 3;
  games.game(7).move_text_length = 4;
  RecomputeGameLengths(ShowingTextProblems(console), games, 7);
  EXPECT_EQ(console.transcript(), "\aend string error, game#7 ref 8472\n");
  EXPECT_EQ(games.game(7).header_length, 3);
  EXPECT_EQ(games.game(7).move_text_length, 4);

  games.game(1).text = "[A \"b\"]\r1.e4 e5 2.Nf3 Nc6 1/2";
  RecomputeGameLengths(ShowingTextProblems(console), games, 1);
  EXPECT_EQ(games.game(1).header_length, 8);
  EXPECT_EQ(games.game(1).move_text_length, 29 - 8 - 7 - 1);
}

TEST(ReadGameFileTest, MissingFileGivesTheIoMessage) {
  ScriptedConsole console;
  RealFileSystem files;
  GameTable games;
  std::string message;
  EXPECT_FALSE(
      ReadGameFile(ShowingTextProblems(console), files, "/nonexistent/x.pgn", games, message));
  EXPECT_EQ(message, "I/O Result : 002 Could not open /nonexistent/x.pgn");
}

TEST(ReadGameFileTest, AFailedReadIsNotTakenForTheEndOfTheFile) {
  TempDir dir;
  const std::string path = dir.File("games.pgn");
  WriteFileBytes(path, "1.e4 e5 1-0\n1.d4 d5 0-1\n1.c4 c5 *\n");
  struct Case {
    std::int64_t fail_at;
    bool read;
    int games;
  };
  // Failing after two lines (24 bytes), two of the three games would seem
  // to be the whole file; failing after all three is a clean end.
  const Case cases[] = {{0, false, 0}, {24, false, 0}, {35, true, 3}};
  for (const Case& c : cases) {
    ScriptedConsole console(std::vector<std::string>(8, ""));
    testing::RangedTestFileSystem files;
    files.fail_at = c.fail_at;
    GameTable games;
    std::string message;
    EXPECT_EQ(ReadGameFile(ShowingTextProblems(console), files, path, games, message), c.read)
        << c.fail_at;
    EXPECT_EQ(games.count(), c.games) << c.fail_at;
    EXPECT_EQ(message, c.read ? "" : "I/O Result : 005 Could not open " + path) << c.fail_at;
  }
}

TEST(ReadGameFileTest, ARealReadErrorIsReported) {
  // This file opens, but reading it from its start fails with EIO.
  const std::string path = "/proc/self/mem";
  if (access(path.c_str(), R_OK) != 0) GTEST_SKIP() << path << " cannot be opened here";
  ScriptedConsole console(std::vector<std::string>(8, ""));
  RealFileSystem files;
  GameTable games;
  std::string message;
  EXPECT_FALSE(ReadGameFile(ShowingTextProblems(console), files, path, games, message));
  EXPECT_EQ(message, "I/O Result : 005 Could not open " + path);
}

TEST(ReadGameFileTest, CorpusFilesHoldTheirGames) {
  struct Case {
    const char* file;
    int games;
    int without_moves;
  };
  // The four forfeited games of the Tata Steel file have a result but no
  // moves: they are games all the same.
  const Case cases[] = {
      {"Capablanca.pgn", 597, 0},
      {"London1851.pgn", 251, 0},
      {"WorldChamp1886.pgn", 20, 0},
      {"tatamast22.pgn", 91, 4},
  };
  for (const Case& c : cases) {
    ScriptedConsole console(std::vector<std::string>(10, ""));
    RealFileSystem files;
    GameTable games;
    std::string message;
    ASSERT_TRUE(
        ReadGameFile(ShowingTextProblems(console), files, CorpusPath(c.file), games, message))
        << message;
    EXPECT_EQ(games.count(), c.games) << c.file;
    EXPECT_EQ(console.transcript(), "") << c.file;
    int without_moves = 0;
    for (const GameEntry& g : games.entries) {
      if (!g.starts_at_move_one()) {
        ++without_moves;
        EXPECT_EQ(g.move_text_length, 0) << c.file;
        EXPECT_EQ(g.text[static_cast<std::size_t>(g.header_length) - 2], ']') << c.file;
        continue;
      }
      EXPECT_GT(g.move_text_length, 0) << c.file;
      EXPECT_EQ(g.text[static_cast<std::size_t>(g.header_length)], '1') << c.file;
      EXPECT_EQ(g.text.find('\n'), std::string::npos) << c.file;
      EXPECT_EQ(g.text.find(". "), std::string::npos) << c.file;
    }
    EXPECT_EQ(without_moves, c.without_moves) << c.file;
  }
}

// Every line the reader may write while it reads, whatever the input.
bool IsReaderLine(const std::string& line) {
  static const char* const kFixed[] = {
      "",
      "Non-blank text follows last game",
      "Move 1 not found",
      " Press Enter to continue... ",
  };
  for (const char* fixed : kFixed) {
    if (line == fixed) return true;
  }
  return line.rfind("Error in game text at or about Line ", 0) == 0;
}

TEST(ReadGameFileTest, BrokenFilesAreReadWithoutHarm) {
  TempDir dir;
  std::mt19937 random(7);
  std::string noise(200000, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  struct Case {
    const char* name;
    std::string bytes;
    bool read;
    int games;
    // Checked only when not empty (the noise file says whatever it says).
    std::string transcript;
    std::string first_text;
  };
  const Case cases[] = {
      {"noise.pgn", noise, false, -1, "", ""},
      {"one_line.pgn", std::string(5'000'000, 'e') + " 1-0\n", false, 0,
       "\nError in game text at or about Line 1, Game 0 or 1\n\nMove 1 not found\n\n Press "
       "Enter to continue... \n",
       ""},
      // A line of moves of 5 MB is one game like any other.
      {"one_game_line.pgn", "1.e4 " + std::string(5'000'000, 'e') + " 1-0\n", true, 1, "", ""},
      {"nuls.pgn", std::string("[Event \"a\0b\"]\n1.e4\0\0e5 1-0\n", 27), true, 1, "",
       "[Event \"a b\"]\r1.e4 e5 1-0"},
      // Text after a Ctrl-Z is read, not dropped unseen.
      {"ctrlz.pgn", "1.e4 e5 1-0\n\x1A\x1A garbage", true, 1,
       "\nNon-blank text follows last game\n\n Press Enter to continue... \n", "1.e4 e5 1-0"},
      {"ctrlz_end.pgn", "1.e4 e5 1-0\n\x1A\x1A\r\n", true, 1, "", "1.e4 e5 1-0"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir.File(c.name), c.bytes);
    ScriptedConsole console(std::vector<std::string>(5000, ""));
    RealFileSystem fs;
    GameTable games;
    std::string message;
    const bool read =
        ReadGameFile(ShowingTextProblems(console), fs, dir.File(c.name), games, message);
    EXPECT_EQ(ReadFileBytes(dir.File(c.name)), c.bytes) << c.name;
    if (c.games >= 0) {
      EXPECT_EQ(read, c.read) << c.name;
      EXPECT_EQ(games.count(), c.games) << c.name;
      EXPECT_EQ(console.transcript(), c.transcript) << c.name;
      if (!read) {
        EXPECT_EQ(message, "No games to get") << c.name;
      }
    }
    if (!c.first_text.empty() && games.count() > 0) {
      EXPECT_EQ(games.game(1).text, c.first_text) << c.name;
    }
    std::size_t start = 0;
    const std::string& transcript = console.transcript();
    while (start < transcript.size()) {
      std::size_t end = transcript.find('\n', start);
      if (end == std::string::npos) end = transcript.size();
      EXPECT_TRUE(IsReaderLine(transcript.substr(start, end - start)))
          << c.name << ": " << transcript.substr(start, end - start);
      start = end + 1;
    }
    for (const GameEntry& g : games.entries) {
      EXPECT_GE(g.move_text_length, 0) << c.name;
    }

    // Reading the same bytes from memory gives the same games and messages.
    ScriptedConsole again(std::vector<std::string>(5000, ""));
    GameTable same;
    std::string same_message;
    EXPECT_EQ(
        ReadGameText(ShowingTextProblems(again), c.bytes, dir.File(c.name), same, same_message),
        read)
        << c.name;
    EXPECT_EQ(same_message, message) << c.name;
    EXPECT_EQ(again.transcript(), console.transcript()) << c.name;
    ASSERT_EQ(same.count(), games.count()) << c.name;
    for (int i = 1; i <= games.count(); ++i) {
      EXPECT_EQ(same.game(i).text, games.game(i).text) << c.name << " game " << i;
    }
  }
}

}  // namespace
}  // namespace quillon
