// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/html_run_report.h"

#include <gtest/gtest.h>

#include <string>

#include "gametext/game_bounds.h"
#include "platform/files.h"
#include "support/game_fixture.h"
#include "support/test_support.h"

namespace quillon {
namespace {

// Checks the report page made from a finished run, first as the HtmlReport structure and then as
// the page text and the written file. Each report test reads the games of kFile into a GameTable,
// sets up a RunReport to match them, and hands both to HtmlReportOfRun with the macro, date and
// time taken. RecordOfTwoCopies supplies the common record, which tests alter before the call, so
// the record's game numbers, groups and lines must stay in step with kFile. The last test checks
// the nonce alone.
const std::string kMoves =
    "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 7.Bb3 d6 8.c3 O-O 9.h3 Nb8 "
    "10.d4 Nbd7 11.c4 c6 12.cxb5 axb5 13.Nc3 Bb7 14.Bg5 b4 15.Nb1 h6 16.Bh4 c5 17.dxe5 Nxe4 "
    "18.Bxe7 Qxe7 19.exd6 Qf6 20.Nbd2 Nxd6 ";

const std::string kFile =
    "[Event \"Open\"]\n[White \"Kasparov, Garry\"]\n[Black \"Short, Nigel\"]\n\n" + kMoves +
    "21.Nc4 Nxc4 22.Bxc4 Nb6 1-0\n\n"
    "[Event \"Open\"]\n[White \"Kasparov, G\"]\n[Black \"Short, N\"]\n\n" +
    kMoves +
    "21.Qe2 Rfe8 1-0\n\n"
    "Anand - Topalov\nLinares 1999\n1.d4 Nf6 2.c4 e6 1/2-1/2\n";

RunReport RecordOfTwoCopies() {
  RunReport record;
  record.input_name = "games.pgn";
  record.batch = true;
  record.options.macro = "B";
  record.options.rule = 2;
  record.group_kind = "17w-20b";
  record.games.resize(3);
  const Decision decisions[] = {Decision::kKept, Decision::kDropped, Decision::kKept};
  const int groups[] = {1, 1, 0};
  const int lines[] = {1, 7, 13};
  // The games vector counts from 0, while game numbers and group() count from 1: games[0] is game
  // 1. Group 0 on the third game means it belongs to no group.
  for (std::size_t g = 0; g < 3; ++g) {
    record.games[g].decision = decisions[g];
    record.games[g].group = groups[g];
    record.games[g].line = lines[g];
  }
  // Game 2 comes before game 1 on purpose: a report that sorted copies by game number would fail
  // the checks on copies[0] and copies[1].
  record.group(1).members = {2, 1};
  record.group(1).why.by = DecidedBy::kRule;
  record.group(1).why.rule = 2;
  record.not_read.push_back({.reason = "no result word",
                             .offset = 900,
                             .line = 20,
                             .after = 3,
                             .white = "Tal",
                             .black = "",
                             .date = "",
                             .event = "Riga"});
  record.counts.written = 2;
  return record;
}

TEST(HtmlRunReportTest, GroupsCopiesAndPairsFromTheRecord) {
  GameTable games = testing::ReadGames(kFile);
  ASSERT_EQ(games.count(), 3);
  // The run changed the kept copy's header: the page shows the text as read
  // and the change.
  games.keep_texts_as_read = true;
  // The copy of the text has to be taken before the edit below, or there would be no difference
  // for the report to list.
  KeepTextAsRead(games, 1);
  const std::size_t site = games.game(1).text.find("[White");
  games.game(1).text = games.game(1).text.str().insert(site, "[Site \"Linares\"]\r");
  // The edit makes the header 17 characters longer, so the lengths stored for game 1 must be
  // worked out again before the report uses them.
  RecomputeGameLengths([](const TextProblem&) { FAIL(); }, games, 1);
  const RunReport record = RecordOfTwoCopies();
  const HtmlReport report = HtmlReportOfRun(
      record, games, {.macro = Macro::kB, .date = "2027-01-04", .time_taken = "1 s"});

  EXPECT_EQ(report.run.input, "games.pgn");
  EXPECT_EQ(report.run.options, "--batch --macro B --rule 2");
  // The record sets a count only for the games written; the numbers read, dropped and not read
  // have to follow from the rest of the data.
  EXPECT_EQ(report.run.read, 3);
  EXPECT_EQ(report.run.written, 2);
  EXPECT_EQ(report.run.dropped, 1);
  EXPECT_EQ(report.run.not_read, 1);
  ASSERT_EQ(report.groups.size(), 1u);
  const HtmlGroup& group = report.groups[0];
  EXPECT_EQ(group.kind, "window 17w-20b");
  EXPECT_EQ(group.why, "Decided by rule 2 (longest game).");
  ASSERT_EQ(group.copies.size(), 2u);
  // In the order of the review, the kept copy marked.
  EXPECT_EQ(group.copies[0].game_number, 2);
  EXPECT_EQ(group.copies[0].line, 7);
  EXPECT_EQ(group.copies[0].decision, Decision::kDropped);
  EXPECT_FALSE(group.copies[0].chosen);
  EXPECT_TRUE(group.copies[1].chosen);
  EXPECT_EQ(group.copies[1].last_move, "22b");
  EXPECT_EQ(group.copies[0].last_move, "21b");
  ASSERT_EQ(group.copies[0].tags.size(), 3u);
  EXPECT_EQ(group.copies[0].tags[1].name, "White");
  EXPECT_EQ(group.copies[0].tags[1].value, "Kasparov, G");
  EXPECT_TRUE(group.copies[0].changes.empty());
  ASSERT_EQ(group.copies[1].changes.size(), 1u);
  EXPECT_EQ(group.copies[1].changes[0].tag, "Site");
  // An absent old value says that the tag was not there before, which differs from a tag with an
  // empty value.
  EXPECT_FALSE(group.copies[1].changes[0].old_value.has_value());
  EXPECT_EQ(group.copies[1].changes[0].new_value, "Linares");
  // One pair of neighbours, parting at 21w, the bars as the console shows them.
  ASSERT_EQ(group.pairs.size(), 1u);
  // Upper and lower are places among the copies, counted from 1, not game numbers: the upper copy
  // is game 2, as its move and the end of its bar show.
  EXPECT_EQ(group.pairs[0].upper, 1);
  EXPECT_EQ(group.pairs[0].lower, 2);
  // Twenty full moves are 40 plies, so White's move 21 is ply 41.
  EXPECT_EQ(group.pairs[0].parting_ply, 41);
  EXPECT_EQ(group.pairs[0].upper_move.text, "Qd1-e2");
  EXPECT_EQ(group.pairs[0].upper_bar.substr(group.pairs[0].upper_bar.size() - 6), "21b  2");
  ASSERT_EQ(report.not_read.size(), 1u);
  EXPECT_EQ(report.not_read[0].line, 20);
  // The empty Black and date fields are left out of the excerpt, with no label or stray comma.
  EXPECT_EQ(report.not_read[0].excerpt, "White Tal, Event Riga");
}

// A null reply means that none was given, while an empty one is a real reply, the Enter key;
// has_reply keeps the two apart once both are stored as "".
GroupWhy Why(DecidedBy by, int rule, bool interrupt, bool doubtful, const char* reply) {
  GroupWhy why;
  why.by = by;
  why.rule = rule;
  why.interrupt = interrupt;
  why.doubtful = doubtful;
  why.has_reply = reply != nullptr;
  why.reply = reply == nullptr ? "" : reply;
  return why;
}

TEST(HtmlRunReportTest, WhyInWords) {
  GameTable games = testing::ReadGames(kFile);
  struct Case {
    GroupWhy why;
    std::string kind;
    std::string text;
    std::string kind_text;
  };
  // A kind that is a range of moves gets "window" before it, "keys" becomes "typed keys", and the
  // other kinds stand as they are.
  const Case cases[] = {
      {Why(DecidedBy::kPreselection, 0, false, false, nullptr), "full",
       "The copy with the best header score was kept, as preselected.", "full"},
      {Why(DecidedBy::kUser, 0, false, false, "2"), "21w-24b", "Decided by the reply \"2\".",
       "window 21w-24b"},
      {Why(DecidedBy::kUser, 0, false, false, ""), "keys", "Decided by the reply \"Enter\".",
       "typed keys"},
      {Why(DecidedBy::kNobody, 4, true, false, nullptr), "25w-28b",
       "The copies differ too much for rule 4 (combination): every copy kept.", "window 25w-28b"},
      {Why(DecidedBy::kNobody, 0, false, true, nullptr), "moves-only",
       "The copies disagree (?): every copy kept, for a person to look at.", "moves-only"},
      {Why(DecidedBy::kNobody, 0, false, false, nullptr), "full", "Nobody chose: every copy kept.",
       "full"},
  };
  for (const Case& c : cases) {
    RunReport record = RecordOfTwoCopies();
    record.group(1).why = c.why;
    record.group_kind = c.kind;
    // Game 2 was the only dropped copy, so now both are kept. The sentence still follows the why
    // record alone: the preselection case speaks of one copy kept all the same.
    record.games[1].decision = Decision::kKept;
    const HtmlReport report =
        HtmlReportOfRun(record, games, {.macro = Macro::kA, .date = "", .time_taken = ""});
    ASSERT_EQ(report.groups.size(), 1u);
    EXPECT_EQ(report.groups[0].why, c.text);
    EXPECT_EQ(report.groups[0].kind, c.kind_text);
    // Every copy kept: none is marked as the one kept, and macro A draws no bars.
    EXPECT_FALSE(report.groups[0].copies[0].chosen);
    EXPECT_FALSE(report.groups[0].copies[1].chosen);
    EXPECT_TRUE(report.groups[0].pairs.empty());
  }
}

TEST(HtmlRunReportTest, OptionsOfADialogueNameTheMacro) {
  GameTable games = testing::ReadGames(kFile);
  RunReport record = RecordOfTwoCopies();
  record.batch = false;
  // Clears macro B and rule 2 from the common record, so the macro named in the text can come only
  // from the facts passed in.
  record.options = ReportOptions{};
  record.options.moves_only = true;
  EXPECT_EQ(HtmlReportOfRun(record, games, {.macro = Macro::kA, .date = "", .time_taken = ""})
                .run.options,
            "interactive, macro A --moves-only");
  EXPECT_EQ(HtmlReportOfRun(record, games, {.macro = Macro::kNone, .date = "", .time_taken = ""})
                .run.options,
            "interactive, typed keys --moves-only");
}

TEST(HtmlRunReportTest, AJoinSaysWhatItTook) {
  GameTable games = testing::ReadGames(kFile);
  RunReport record = RecordOfTwoCopies();
  JoinRecord& join = record.games[0].merge;
  join.joined = true;
  join.moves_from = 2;
  join.taken.push_back({.tag = "ECO", .value = "C84", .from = 2});
  // Game 2 has a different date, but the kept copy's own value stays; the report must name both
  // values, so that the reader sees what was refused.
  join.left_alone.push_back(
      {.tag = "Date", .kept = "1993.09.07", .kept_missing = false, .other = "1993", .from = 2});
  join.left_out = {3};
  const HtmlReport report =
      HtmlReportOfRun(record, games, {.macro = Macro::kA, .date = "", .time_taken = ""});
  // The join is stored with game 1, which is the second copy in the group's order {2, 1}.
  EXPECT_EQ(report.groups[0].copies[1].join,
            "the move text of game 2; ECO \"C84\" from game 2; not Date \"1993\" of game 2, "
            "against \"1993.09.07\"; nothing from game 3 (other players or start)");
  EXPECT_EQ(report.groups[0].copies[0].join, "");
  EXPECT_NE(HtmlReportPage(report, "n").find("<p class=\"join\">Game 1 joined: the move text"),
            std::string::npos);
}

TEST(HtmlRunReportTest, LooseHeaderShowsAsOneValue) {
  GameTable games = testing::ReadGames(kFile);
  RunReport record = RecordOfTwoCopies();
  // Game 3 still has group 0 in its own entry; its place in the group comes from this members
  // list. Its two header lines must come out as one value joined by " / ".
  record.group(1).members = {3, 1};
  const HtmlReport report =
      HtmlReportOfRun(record, games, {.macro = Macro::kA, .date = "", .time_taken = ""});
  ASSERT_EQ(report.groups[0].copies[0].tags.size(), 1u);
  EXPECT_EQ(report.groups[0].copies[0].tags[0].name, "Header");
  EXPECT_EQ(report.groups[0].copies[0].tags[0].value, "Anand - Topalov / Linares 1999");
}

TEST(HtmlRunReportTest, TheFileIsThePageWrittenInPieces) {
  GameTable games = testing::ReadGames(kFile);
  RunReport record = RecordOfTwoCopies();
  // Enough groups for the file to go out in several pieces.
  for (int g = 2; g <= 3000; ++g) {
    record.group(g).members = {1, 2};
    record.group(g).why.doubtful = g % 7 == 0;
  }
  const HtmlRunFacts facts{.macro = Macro::kB, .date = "2027-01-04", .time_taken = "1 s"};
  testing::TempDir dir;
  RealFileSystem files;
  // Starts at a value other than 0, so the check below proves that the call set it.
  int error = -1;
  ASSERT_TRUE(WriteHtmlReportFile(files, dir.path() + "/r.html", record, games, facts, error));
  EXPECT_EQ(error, 0);
  const std::string written = testing::ReadFileBytes(dir.path() + "/r.html");
  // 2u << 20 is 2,097,152 bytes, or about 700 for each of the 3000 groups; a shorter file might
  // not test the joins between pieces.
  ASSERT_GT(written.size(), 2u << 20);
  // The nonce differs from file to file, so it is read back from the page: 7 skips the characters
  // of 'nonce- with its opening quote, and the value runs to the closing quote. The page built in
  // memory with the same nonce must then match the file byte for byte.
  const std::size_t nonce_at = written.find("'nonce-") + 7;
  const std::string nonce = written.substr(nonce_at, written.find('\'', nonce_at) - nonce_at);
  EXPECT_EQ(nonce.size(), 22u);
  EXPECT_EQ(written, HtmlReportPage(HtmlReportOfRun(record, games, facts), nonce));
}

TEST(HtmlRunReportTest, NonceIsFreshLettersAndDigits) {
  const std::string a = ReportNonce();
  const std::string b = ReportNonce();
  EXPECT_EQ(a.size(), 22u);
  EXPECT_NE(a, b);
  // The cast is needed because isalnum is undefined for negative values, which a plain char may
  // hold.
  for (char c : a) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << a;
}

}  // namespace
}  // namespace quillon
