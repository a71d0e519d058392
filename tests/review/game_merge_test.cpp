// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/game_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/moves_only.h"
#include "gametext/reader.h"
#include "platform/console.h"

namespace quillon {
namespace {

// The games of a file text as the reader stores them.
GameTable Read(const std::string& file_text) {
  // No replies are scripted, so the console here just receives text problems. EXPECT_TRUE is not
  // fatal: after a failed read the table still comes back with whatever was stored, which is why
  // tests that index into it assert the count first.
  ScriptedConsole console;
  GameTable games;
  std::string message;
  EXPECT_TRUE(ReadGameText(ShowingTextProblems(console), file_text, "test.pgn", games, message))
      << message;
  return games;
}

// Copies are numbered from 1 in file order, and kept uses the same numbering. The merge receives
// pointers into games.entries, so the table has to outlive the call and must not grow while the
// pointers are in use.
GameMerge MergeAll(const GameTable& games, int kept) {
  std::vector<const GameEntry*> copies;
  for (const GameEntry& game : games.entries) copies.push_back(&game);
  return MergeGameCopies(copies, kept);
}

// This copy has the full player name and a round, but an incomplete date and bare moves. kOnline
// is its counterpart, so each of the two has something to give, whichever one is kept.
const char* const kPlain =
    "[Event \"Paris\"]\n[Date \"1858.??.??\"]\n[Round \"3\"]\n[White \"Morphy, Paul\"]\n"
    "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 d6 1-0\n\n";
// Gives the full date, an Elo, clock comments and a mark on the last move, but has a bare surname
// and no Round. The moves themselves equal those of kPlain once the annotation is ignored.
const char* const kOnline =
    "[Event \"Paris\"]\n[Date \"1858.11.02\"]\n[White \"Morphy\"]\n[Result \"1-0\"]\n"
    "[TimeControl \"-\"]\n[WhiteElo \"2690\"]\n\n"
    "1. e4 { [%clk 1:29:33] } 1... e5 { [%clk 1:29:39] } 2. Nf3 2... d6! 1-0\n\n";

// Header and moves come from different copies: copy 1 is kept and supplies the tags and the
// closing result, while copy 2 supplies the annotated moves.
TEST(MergeGameCopiesTest, KeptHeaderWithTheRichestMoves) {
  const GameTable games = Read(std::string(kPlain) + kOnline);
  const GameMerge merge = MergeAll(games, 1);
  ASSERT_EQ(merge.refusal, MergeRefusal::kNone);
  EXPECT_EQ(merge.kept, 1);
  EXPECT_EQ(merge.move_source, 2);
  EXPECT_TRUE(merge.Changes());
  // Stored text ends each tag line with \r. The fuller date replaces the old one in its place,
  // WhiteElo is added after the kept tags, and the TimeControl of "-" is not carried over.
  const std::string expected_header =
      "[Event \"Paris\"]\r[Date \"1858.11.02\"]\r[Round \"3\"]\r[White \"Morphy, Paul\"]\r"
      "[Result \"1-0\"]\r[WhiteElo \"2690\"]\r";
  // Taken from the stored copy because the reader changes the spacing of moves, such as "1. e4" to
  // "1.e4", so the file text would not compare equal.
  const std::string expected_moves = std::string(GameMoveText(games.game(2)));
  EXPECT_EQ(merge.game.text, expected_header + expected_moves + " 1-0");
  EXPECT_EQ(merge.game.header_length, static_cast<int>(expected_header.size()));
  EXPECT_EQ(GameMoveText(merge.game), expected_moves);
  EXPECT_EQ(merge.game.result_code(), kResultWhiteWon);

  // The joined game reads back as the same game.
  const GameTable again = Read(merge.game.text.str() + "\n");
  ASSERT_EQ(again.count(), 1);
  EXPECT_EQ(again.game(1).text, merge.game.text);
  EXPECT_EQ(again.game(1).header_length, merge.game.header_length);
  EXPECT_EQ(again.game(1).move_text_length, merge.game.move_text_length);
}

TEST(MergeGameCopiesTest, OnlineCopyKeptTakesTheFullerNameAndRound) {
  const GameTable games = Read(std::string(kPlain) + kOnline);
  const GameMerge merge = MergeAll(games, 2);
  ASSERT_EQ(merge.refusal, MergeRefusal::kNone);
  EXPECT_EQ(merge.move_source, 2);
  std::string taken;
  // Joined in list order, so the comparison also fixes that the replaced White is reported before
  // the added Round. Date is absent because the kept copy already has the complete one.
  for (const TagTaken& t : merge.header.taken) taken += t.name + "=" + t.value + ";";
  EXPECT_EQ(taken, "White=Morphy, Paul;Round=3;");
  EXPECT_TRUE(merge.header.conflicts.empty());
}

// The comments {x} and {y} add equally much text, so neither copy is richer.
TEST(MergeGameCopiesTest, EqualAnnotationKeepsTheKeptCopysMoves) {
  const GameTable games = Read(
      "[Event \"A\"]\n[Round \"?\"]\n\n1. e4 {x} e5 1-0\n\n"
      "[Event \"A\"]\n[Round \"2\"]\n\n1. e4 e5 {y} 1-0\n\n");
  // Each copy is kept once, which shows that the tie goes to the kept copy and not to the first
  // one in the file.
  for (int kept = 1; kept <= 2; ++kept) {
    const GameMerge merge = MergeAll(games, kept);
    ASSERT_EQ(merge.refusal, MergeRefusal::kNone);
    EXPECT_EQ(merge.move_source, kept);
  }
  // Nothing to take and the kept copy's own moves: the game stays as it is.
  const GameMerge second = MergeAll(games, 2);
  // Copy 2 has Round "2" where copy 1 has just "?", so the other header offers nothing better.
  EXPECT_FALSE(second.Changes());
  EXPECT_EQ(second.game.text, games.game(2).text);
}

// Equal moves alone do not make two entries the same game. The players differ, so the clocks and
// Elo of copy 2 must not leak into copy 1, although its moves are the richer ones.
TEST(MergeGameCopiesTest, AnotherGameWithTheSameMovesGivesNothing) {
  const GameTable games = Read(
      "[White \"Legall\"]\n[Black \"Saint Brie\"]\n\n1. e4 e5 2. Nf3 d6 1-0\n\n"
      "[White \"quietrook\"]\n[Black \"grandpa_ben\"]\n[WhiteElo \"1755\"]\n\n"
      "1. e4 { [%clk 0:00:59] } 1... e5 { [%clk 0:00:59] } 2. Nf3 2... d6 1-0\n\n");
  const GameMerge merge = MergeAll(games, 1);
  ASSERT_EQ(merge.refusal, MergeRefusal::kNone);
  // A left-out copy is listed by its number while the refusal stays kNone: the merge succeeds
  // without it.
  EXPECT_EQ(merge.header.left_out, std::vector<int>{2});
  EXPECT_EQ(merge.move_source, 1);
  EXPECT_FALSE(merge.Changes());
}

// The move text and White agree, but copy 1 starts from its FEN and copy 2 names no start
// position. Neither the Round nor the clocks of copy 2 may be taken.
TEST(MergeGameCopiesTest, AnotherStartPositionIsAnotherGame) {
  const GameTable games = Read(
      "[White \"A\"]\n[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/4P3/K6k w - - 0 1\"]\n\n1. e4 Kg2 1-0\n\n"
      "[White \"A\"]\n[Round \"3\"]\n\n1. e4 { [%clk 0:01:00] } Kg2 1-0\n\n");
  const GameMerge merge = MergeAll(games, 1);
  ASSERT_EQ(merge.refusal, MergeRefusal::kNone);
  EXPECT_EQ(merge.header.left_out, std::vector<int>{2});
  EXPECT_FALSE(merge.Changes());
}

// Moves come from copy 2, whose text ends in "*", while the kept header says "1-0". Taking the
// closing word along with the moves would leave the tag and the end of the game in disagreement.
TEST(MergeGameCopiesTest, EndsInTheKeptCopysResultWord) {
  const GameTable games = Read(
      "[Event \"A\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n"
      "[Event \"A\"]\n[Result \"*\"]\n\n1. e4 { [%clk 0:01:00] } e5 *\n\n");
  const GameMerge merge = MergeAll(games, 1);
  ASSERT_EQ(merge.refusal, MergeRefusal::kNone);
  EXPECT_EQ(merge.move_source, 2);
  EXPECT_EQ(merge.game.text, "[Event \"A\"]\r[Result \"1-0\"]\r1.e4 { [%clk 0:01:00] } e5 1-0");
  EXPECT_EQ(merge.game.result_code(), kResultWhiteWon);
  // The kept value stands, yet the differing Result is still reported as a conflict.
  ASSERT_EQ(merge.header.conflicts.size(), 1u);
  EXPECT_EQ(merge.header.conflicts[0].name, "Result");
}

// The comment stands before move 1, directly under the tags of copy 2. It has to follow the merged
// tags, including the Round taken from copy 2, and precede the first move.
TEST(MergeGameCopiesTest, CommentsBeforeMoveOneTravelWithTheMoves) {
  const GameTable games = Read(
      "[Event \"A\"]\n\n1. e4 e5 1-0\n\n"
      "[Event \"A\"]\n[Round \"4\"]\n{A famous game} 1. e4 e5! 1-0\n\n");
  const GameMerge merge = MergeAll(games, 1);
  ASSERT_EQ(merge.refusal, MergeRefusal::kNone);
  EXPECT_EQ(merge.move_source, 2);
  EXPECT_EQ(merge.game.text, "[Event \"A\"]\r[Round \"4\"]\r{A famous game} 1.e4 e5! 1-0");
  // Reading the result back checks that the reader puts the end of the header where the merge put
  // it.
  const GameTable again = Read(merge.game.text.str() + "\n");
  ASSERT_EQ(again.count(), 1);
  EXPECT_EQ(again.game(1).header_length, merge.game.header_length);
}

TEST(MergeGameCopiesTest, ACopyCutShortGivesItsTagsButNotItsMoves) {
  // The kept copy is the whole game; copy 2 stops a move early but has the
  // round, the Elo and clocks; copy 3 stops inside a move it does not have.
  const std::string whole =
      "[Event \"Paris\"]\n[White \"Morphy, Paul\"]\n[Result \"1-0\"]\n\n"
      "1. e4 e5 2. Nf3 d6 3. d4 1-0\n\n";
  const std::string cut =
      "[Event \"Paris\"]\n[Round \"3\"]\n[White \"Morphy\"]\n[Result \"*\"]\n"
      "[WhiteElo \"2690\"]\n\n1. e4 { [%clk 1:29:33] } 1... e5 { [%clk 1:29:39] } 2. Nf3 *\n\n";
  const GameTable games = Read(whole + cut);
  std::vector<const GameEntry*> copies = {&games.game(1), &games.game(2)};
  // The last argument corresponds to --contained, which lets a copy join whose moves are just the
  // start of the kept game.
  const GameMerge merge = MergeGameCopies(copies, 1, true, true);
  ASSERT_EQ(merge.refusal, MergeRefusal::kNone);
  EXPECT_EQ(merge.move_source, 1) << "the clocks come with too few moves";
  // Round goes in between Event and White, and the Elo goes after Result. The "*" of the cut copy
  // does not displace "1-0".
  EXPECT_EQ(merge.game.text,
            "[Event \"Paris\"]\r[Round \"3\"]\r[White \"Morphy, Paul\"]\r[Result \"1-0\"]\r"
            "[WhiteElo \"2690\"]\r1.e4 e5 2.Nf3 d6 3.d4 1-0");
  // Without --contained such copies are no copies to join.
  EXPECT_EQ(MergeGameCopies(copies, 1, true, false).refusal, MergeRefusal::kMovesDiffer);
  // The kept copy is never the shorter one, and a copy ending in the middle
  // of a move is no start of the game.
  EXPECT_EQ(MergeGameCopies(copies, 2, true, true).refusal, MergeRefusal::kMovesDiffer);
  // As plain characters "2. N" is a start of "2. Nf3", so a simple prefix test would accept it.
  // The comparison has to end at a whole move.
  const GameTable mid = Read(whole + "[Event \"Paris\"]\n\n1. e4 e5 2. N *\n\n");
  copies = {&mid.game(1), &mid.game(2)};
  EXPECT_EQ(MergeGameCopies(copies, 1, true, true).refusal, MergeRefusal::kMovesDiffer);
}

TEST(MergeGameCopiesTest, Refusals) {
  struct RefusalCase {
    const char* what;
    std::string file;
    MergeRefusal refusal;
    // Number of the copy that caused the refusal, or 0 when it concerns the group as a whole, as
    // with differing or absent moves.
    int copy;
  };
  const RefusalCase cases[] = {
      {"moves differ", "[Event \"A\"]\n\n1. e4 e5 1-0\n\n[Event \"A\"]\n\n1. e4 c5 1-0\n\n",
       MergeRefusal::kMovesDiffer, 0},
      {"a header of plain lines",
       "[Event \"A\"]\n\n1. e4 e5 1-0\n\nMorphy - Duke, Paris 1858\n1. e4 e5 1-0\n\n",
       MergeRefusal::kHeaderNotTags, 2},
      {"a comment before move 1 left open",
       "[Event \"A\"]\n\n1. e4 e5 1-0\n\n[Event \"A\"]\n{Intro\n1. e4 c5} 1. e4 e5 1-0\n\n",
       MergeRefusal::kHeaderNotTags, 2},
      {"a broken tag line", "[Event \"A\"]\n\n1. e4 e5 1-0\n\n[Event A]\n1. e4 e5 1-0\n\n",
       MergeRefusal::kHeaderNotTags, 2},
      {"games without moves (forfeits) agree in nothing",
       "[White \"A\"]\n[Result \"1-0\"]\n\n1-0\n\n[White \"A\"]\n[Round \"2\"]\n[Result "
       "\"1-0\"]\n\n1-0\n\n",
       MergeRefusal::kNoMoves, 0},
  };
  for (const RefusalCase& c : cases) {
    const GameTable games = Read(c.file);
    // Both games must have been read, so that the refusal comes from the merge and not from a file
    // that was split wrongly.
    ASSERT_EQ(games.count(), 2) << c.what;
    const GameMerge merge = MergeAll(games, 1);
    EXPECT_EQ(merge.refusal, c.refusal) << c.what;
    EXPECT_EQ(merge.refused_copy, c.copy) << c.what;
    // A caller that looks just at Changes() therefore sees nothing to write for a refused merge.
    EXPECT_FALSE(merge.Changes()) << c.what;
  }
}

}  // namespace
}  // namespace quillon
