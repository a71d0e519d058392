// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_json.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Checks the JSON lines that ReportJsonLines builds from a RunReport and a GameTable: one line for
// the run, then one for each text of the input, whether it was read as a game or not. Game builds
// a table entry and Lines cuts the result apart so that single lines can be compared. The report
// refers to games by numbers that start at 1, so the games in the table and the records in the
// report have to be added in the same order and number.
GameEntry Game(const std::string& header, const std::string& moves) {
  GameEntry entry;
  entry.text = header + "\r" + moves;
  // The length counts the carriage return after the header, so it is also the index of the first
  // move character: a header of 14 characters gives 15.
  entry.header_length = static_cast<std::int16_t>(header.size() + 1);
  return entry;
}

// Splits at line feeds and requires one after the last line too. For "a\nb\n" start ends at 4, the
// size of the text; for "a\nb" it would stop at 2 with one character left over, and the check
// would fail.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the last line has no line end";
  return lines;
}

TEST(ReportJsonTest, TheRunThenEveryTextInInputOrder) {
  GameTable games;
  games.entries.push_back(
      Game("[White \"Lasker\"]\r[Black \"Steinitz\"]\r[Result \"1-0\"]", "1.e4 1-0"));
  games.entries.push_back(Game("[White \"Lasker, E.\"]\r[Result \"1-0\"]", "1.e4 1-0"));
  games.keep_texts_as_read = true;
  // The text of game 2 has to be kept before the next statement replaces the entry. The report
  // needs both forms: it names the player as read, "Lasker, E.", and lists the change to "Lasker,
  // Emanuel".
  KeepTextAsRead(games, 2);
  games.game(2) = Game(
      "[White \"Lasker, Emanuel\"]\r[Result \"1-0\"]\r[Error \"conflict at move 3\"]", "1.e4 1-0");

  RunReport report;
  report.batch = true;
  report.input_name = "in.pgn";
  report.input_size = 99;
  report.group_kind = "full";
  // The records must exist before game(1) and game(2) are used below.
  report.games.resize(2);
  report.game(1).decision = Decision::kDropped;
  report.game(1).line = 1;
  report.game(2).offset = 60;
  report.game(2).line = 5;
  report.game(1).group = report.game(2).group = 1;
  GroupRecord& group = report.group(1);
  // Members and scores go together by position, so 600 belongs to game 2 and 310 to game 1. The
  // "why" part of the output keeps this order.
  group.members = {2, 1};
  group.why.by = DecidedBy::kPreselection;
  group.why.scores = {600, 310};
  NotReadText text;
  text.reason = "Move 1 not found";
  text.offset = 40;
  text.line = 4;
  // The text stood after game 1, so it takes number 2 in the output and game 2 moves to number 3.
  // Its own "game" is null because it never became one.
  text.after = 1;
  text.white = "X";
  report.not_read.push_back(text);
  report.counts.written = 1;
  report.counts.dups_dropped = 1;

  const std::vector<std::string> lines = Lines(ReportJsonLines(report, games));
  ASSERT_EQ(lines.size(), 4u);
  // The 3 games are the 2 that were read and the 1 that was not. Game 2 was given no decision
  // above and counts as kept.
  EXPECT_EQ(lines[0],
            "{\"type\":\"run\",\"program\":\"quillon\",\"version\":\"4.0\",\"mode\":\"batch\","
            "\"input\":{\"name\":\"in.pgn\",\"size\":99},\"options\":{\"macro\":null,\"keys\":null,"
            "\"dup_keys\":0,\"moves_only\":false,\"merge\":false,\"accept\":false,"
            "\"accept_doubtful\":false,"
            "\"rule\":null,\"write_back\":false,\"existing\":null},\"files\":{\"output\":null,"
            "\"resolve\":null,\"dropped\":null},\"counts\":{\"games\":3,\"read\":2,\"not_read\":1,"
            "\"kept\":1,\"dropped\":1,\"resolve\":0,\"groups\":1,\"written\":1,\"dups_dropped\":1},"
            "\"status\":0}");
  // A dropped game points to the copy kept in its place, here game 2.
  EXPECT_EQ(
      lines[1],
      "{\"type\":\"game\",\"number\":1,\"game\":1,\"offset\":0,\"line\":1,\"white\":\"Lasker\","
      "\"black\":\"Steinitz\",\"date\":null,\"event\":null,\"decision\":\"dropped\","
      "\"reason\":null,\"notes\":[],\"group\":{\"number\":1,\"kind\":\"full\",\"size\":2},"
      "\"kept\":[2],\"why\":{\"by\":\"preselection\",\"scores\":[{\"game\":2,\"score\":600},"
      "{\"game\":1,\"score\":310}],\"doubtful\":false,\"rule\":null,\"interrupt\":false,"
      "\"reply\":null},\"changes\":[],\"merge\":null}");
  // The text not read stands where it stood in the input, after game 1.
  EXPECT_EQ(
      lines[2],
      "{\"type\":\"game\",\"number\":2,\"game\":null,\"offset\":40,\"line\":4,\"white\":\"X\","
      "\"black\":null,\"date\":null,\"event\":null,\"decision\":\"not-read\","
      "\"reason\":\"Move 1 not found\",\"notes\":[],\"group\":null,\"kept\":[],\"why\":null,"
      "\"changes\":[],\"merge\":null}");
  // The players as read; every change of the header, the added tag too.
  EXPECT_NE(lines[3].find("\"number\":3,\"game\":2,\"offset\":60,\"line\":5,"
                          "\"white\":\"Lasker, E.\",\"black\":null,"),
            std::string::npos)
      << lines[3];
  EXPECT_NE(lines[3].find("\"changes\":[{\"tag\":\"White\",\"old\":\"Lasker, E.\","
                          "\"new\":\"Lasker, Emanuel\"},{\"tag\":\"Error\",\"old\":null,"
                          "\"new\":\"conflict at move 3\"}],\"merge\":null}"),
            std::string::npos)
      << lines[3];
}

// A game that --merge joined says what it took, from which copies, and
// what it left alone.
// Games without move 1 have no "1" that ends their header: the players and
// the event still come from their tag lines.
TEST(ReportJsonTest, GamesWithoutMoveOneNameTheirPlayers) {
  const std::string tags = "[Event \"Open\"]\r[White \"Giri\"]\r[Black \"Dubov\"]\r";
  const std::string cases[] = {
      tags + "[Result \"1-0\"]\r1-0",                    // a forfeit
      tags + "*",                                           // a header block alone
      tags + "[FEN \"8/8/8/8/8/8/8/K6k w - - 0 23\"]\r23.Ka2 *",  // a set-up position
  };
  for (const std::string& text : cases) {
    GameTable games;
    GameEntry entry;
    entry.text = text;
    // The entry gets its text alone, without the header length that Game would set, so the names
    // have to be found from the tag lines.
    games.entries.push_back(entry);
    RunReport report;
    report.games.resize(1);
    report.game(1).line = 1;
    const std::vector<std::string> lines = Lines(ReportJsonLines(report, games));
    ASSERT_EQ(lines.size(), 2u) << text;
    EXPECT_NE(lines[1].find("\"white\":\"Giri\",\"black\":\"Dubov\",\"date\":null,"
                            "\"event\":\"Open\""),
              std::string::npos)
        << text << "\n" << lines[1];
  }
}

TEST(ReportJsonTest, AJoinedGameSaysWhatItTookAndWhatItLeftAlone) {
  GameTable games;
  games.entries.push_back(Game("[Round \"?\"]\r[Result \"1-0\"]", "1.e4 1-0"));
  RunReport report;
  report.games.resize(1);
  // This is a reference into the report, so what is filled in below is what the report prints; the
  // list of games must not be resized while it is in use.
  JoinRecord& join = report.game(1).merge;
  join.joined = true;
  join.moves_from = 7;
  join.taken.push_back({"Round", "8", 4});
  join.left_alone.push_back({"Date", "1852.??.??", false, "1853.??.??", 7});
  join.left_alone.push_back({"Round", "", true, "3", 9});
  join.left_out = {12};
  const std::vector<std::string> lines = Lines(ReportJsonLines(report, games));
  ASSERT_EQ(lines.size(), 2u);
  // The piece ends with two closing braces, so it also checks that "merge" is the last member of
  // the line.
  EXPECT_NE(
      lines[1].find("\"merge\":{\"moves_from\":7,\"taken\":[{\"tag\":\"Round\",\"value\":\"8\","
                    "\"from\":4}],\"left_alone\":[{\"tag\":\"Date\",\"kept\":\"1852.??.??\","
                    "\"other\":\"1853.??.??\",\"from\":7},{\"tag\":\"Round\",\"kept\":null,"
                    "\"other\":\"3\",\"from\":9}],\"left_out\":[12]}}"),
      std::string::npos)
      << lines[1];
}

}  // namespace
}  // namespace quillon
