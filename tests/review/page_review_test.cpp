// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/page_review.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "gametext/tags.h"
#include "platform/console.h"
#include "review/page_lines.h"
#include "review/review_fixtures.h"
#include "review/scoring.h"
#include "sorting/duplicates.h"
#include "support/stderr_console.h"
#include "support/test_support.h"
#include "text/display_width.h"

namespace quillon {
namespace {

using testing::AddGame;
using testing::DefaultPoints;
using testing::Header;

const std::string kAcute(1, static_cast<char>(180));

// A review over a table the test builds; the run's pieces live here.
struct Fixture {
  ScriptedConsole console;
  GameTable games;
  IndexTable index;
  RunRec settings = DefaultPoints();
  bool trace = false;
  ReviewContext context{console, games, index, settings, trace};
};

// Groups of `size` identical copies, numbered 1..groups, one after another.
void AddGroups(IndexTable& index, int groups, int size, const Header& h = Header()) {
  for (int g = 1; g <= groups; ++g) {
    for (int i = 0; i < size; ++i) AddGame(index, h, g);
  }
}

// --- Move numbers ------------------------------------------------------------

TEST(MoveNumberTextTest, LastMoveNumberOfTheMoveText) {
  struct Case {
    std::string moves, shown;
  };
  const std::vector<Case> cases = {
      {"1.f3 e5 2.g4 Qh4#", "  2#"},
      {"1.e4", "  1"},
      {"1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 7.Bb3 d6 8.c3 O-O 9.h3 Nb8", "  9"},
      {"37.a7 Ra2 38.Rb7 Bf1 39.Kf4 Bxg2 40.Rb8 Rxa7", " 40"},
      {"120.Kg1 Kg3 121.Kf1 Kf3 122.Ke1", "122"},
      // A mate sign further back than the last 28 characters does not count.
      {"10.Qxf7# 11.a3 a6 12.b3 b6 13.c3 c6 14.d3", " 14"},
      // A four-digit move widens the column; five digits are no move number.
      {"1234.e4 e5 1235.d4", "1235"},
      {"12345.e4 e5 12346.d4", " "},
      {"e4 e5 Nf3", " "},
      {"", " "},
  };
  for (const Case& c : cases) EXPECT_EQ(MoveNumberText(c.moves), c.shown) << c.moves;
}

// --- Game lines ---------------------------------------------------------------

// Index record of a real game with the keys of a macro A run: tag values from
// the start of its header, the move text with line breaks as blanks.
std::unique_ptr<IndexRec> CorpusRecord(const GameTable& games, int number, int group) {
  const GameEntry& game = games.game(number);
  const std::string header = TextToString(game.text);
  Header h;
  h.white = TagValue("White", header);
  h.black = TagValue("Black", header);
  h.event = TagValue("Event", header);
  h.site = TagValue("Site", header);
  h.date = TagValue("Date", header);
  h.round = TagValue("Round", header);
  h.result = TagValue("Result", header);
  h.moves = game.text.substr(static_cast<std::size_t>(game.header_length),
                             static_cast<std::size_t>(game.move_text_length));
  for (char& c : h.moves) {
    if (c == '\r') c = ' ';
  }
  return testing::MakeRecord(h, group, number);
}

GameTable ReadCorpus(const std::string& name) {
  // The reader waits for Enter after each game it cannot store.
  ScriptedConsole console(std::vector<std::string>(50, ""));
  GameTable games;
  std::string message;
  const std::string content = testing::ReadFileBytes(testing::CorpusPath(name));
  EXPECT_TRUE(ReadGameText(ShowingTextProblems(console), content, name, games, message)) << message;
  return games;
}

// One page whose slot 1 holds the given records as its members.
PageRecord PageOf(int members) {
  PageRecord page;
  page.group_count = 1;
  GroupSlot& slot = page.slot(1);
  slot.first_position = 1;
  slot.last_position = static_cast<std::int16_t>(members);
  slot.game_count = static_cast<std::int16_t>(members);
  for (int l = 1; l <= members; ++l) {
    slot.member(l).position = static_cast<std::int16_t>(l);
    slot.member(l).dropped = l != members;
  }
  return page;
}

// The page line of a lone copy with header h, selected.
std::string LineOf(const Header& h) {
  IndexTable index;
  AddGame(index, h, 1);
  PageRecord page = PageOf(1);
  bool interactive = false;
  bool beep = false;
  return FormatGameLine(index, page, 1, 1, interactive, beep);
}

TEST(FormatGameLineTest, RealHeaders) {
  struct Case {
    const char* file;
    int game;
    std::string line;  // without the mark
    std::string moves;
  };
  const std::vector<Case> cases = {
      // Long surname cut with "'"; given names with a third word.
      {"Capablanca.pgn", 1,
       "Capablan', Jose R Corzo      y Prin Havana Havana m             1901  1 0-1", " 29"},
      // Two-character round; a draw shows its first three characters.
      {"Capablanca.pgn", 12,
       "Corzo      y Prin Capablan', Jose R Havana Havana m             1901 12 1/2", " 40"},
      // A two-word surname: the comma goes with the second word.
      {"Capablanca.pgn", 112,
       "Dus        Chot'F Capablan', Jose R St Petersburg St Petersburg'1913    0-1", " 27"},
      // Given names whose first six characters end in a blank.
      {"Capablanca.pgn", 257,
       "Bohatirc', Fedo'  Capablan', Jose R Moscow Moscow               1925    0-1", " 28"},
      // A 40-character site-event text and the round 1.1.
      {"tatamast22.pgn", 1,
       "Esipenko,  Andrey Carlsen,   Magnus Wijk aan Zee NED 84th Tata '2022 1.'1/2", " 21"},
  };
  for (const Case& c : cases) {
    const GameTable games = ReadCorpus(c.file);
    ASSERT_GE(games.count(), c.game) << c.file;
    IndexTable index;
    index.refs.push_back(CorpusRecord(games, c.game, 1));
    PageRecord page = PageOf(1);
    bool interactive = false;
    bool beep = false;
    const std::string line = FormatGameLine(index, page, 1, 1, interactive, beep);
    ASSERT_EQ(line.size(), 76u);
    EXPECT_EQ(line, c.line + "<") << c.file << " game " << c.game;
    EXPECT_FALSE(beep);
    EXPECT_FALSE(interactive);
    EXPECT_EQ(MoveNumberText(index.at(1).key(kKeyMoves).str()), c.moves) << c.file << c.game;
  }
}

TEST(FormatGameLineTest, NameColumns) {
  struct Case {
    std::string white, surname, given;
  };
  const std::vector<Case> cases = {
      {"Veriduve, G.", "Veriduve,", "G."},
      {"Rerovid, Robert James", "Rerovid,", "Robe'J"},
      {"Devoz, Vizozuzivev", "Devoz,", "Vizo'v"},
      {"Veriduve, Zuzar Ruziviru", "Veriduve,", "Zuza'"},
      {"Kasparov", "Kasparov", ""},
      {"Kasparov,Garry", "Kasparov,", "Garry"},
      {"Abcdefghijk", "Abcdefgh'k", ""},
      {"Smith, Jo Ann Lee", "Smith,", "Jo Ann"},
      // Tabs and runs of blanks separate words; the comma ends its word.
      {"Smith ,\tJohn", "Smith", ", John"},
      {"\tTal,  Mikhail", "Tal,", "Mikh'l"},
      {" Tal, M", "", ""},
      // A name typed at full length still splits at its comma.
      {"Abcdefghijkl, " + std::string(241, 'M'), "Abcdefgh',", "MMMM'M"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    Header h;
    h.white = c.white;
    const std::string line = LineOf(h);
    std::string surname = c.surname;
    std::string given = c.given;
    surname.resize(10, ' ');
    given.resize(6, ' ');
    EXPECT_EQ(line.substr(0, 10), surname) << c.white;
    EXPECT_EQ(line.substr(11, 6), given) << c.white;
  }
}

// Words after the third are never shown, whatever bytes they hold: names
// of ASCII alone and names with other bytes split alike.
TEST(FormatGameLineTest, NameColumnsIgnoreWordsAfterTheThird) {
  const std::vector<std::string> names = {"Rerovid, Robert James",
                                          "Veriduve, Zuzar Ruziviru",
                                          "Smith, Jo Ann",
                                          "Capablanca, Jose Raul",
                                          "Dus Chotimirsky, Fedor",
                                          "Abcdefghijk Lmnopqrs T",
                                          "Tal,\t Mikhail  Nekhemievich",
                                          "Ab, C D"};
  for (const std::string& name : names) {
    Header plain;
    plain.white = name;
    Header other = plain;
    other.white += " R\xc3\xa9ti \xe4\xb8\x81";
    EXPECT_EQ(LineOf(other).substr(0, 18), LineOf(plain).substr(0, 18)) << name;
  }
}

TEST(FormatGameLineTest, SiteEventRoundAndShortFields) {
  struct Case {
    Header h;
    std::string site_event, date, round, result;
  };
  Header base;
  const auto with = [&base](auto change) {
    Header h = base;
    change(h);
    return h;
  };
  const std::vector<Case> cases = {
      {base, "Paris Paris m", "1858", " 3", "1-0"},
      {with([](Header& h) {
         h.site = "";
         h.event = "";
         h.round = "";
         h.date = "";
         h.result = "";
       }),
       "", "", "", ""},
      {with([](Header& h) { h.round = "1.2"; }), "Paris Paris m", "1858", "1.'", "1-0"},
      {with([](Header& h) { h.round = "12"; }), "Paris Paris m", "1858", "12", "1-0"},
      {with([](Header& h) {
         h.site = std::string(27, 's');
         h.event = "";
       }),
       std::string(27, 's'), "1858", " 3", "1-0"},
      {with([](Header& h) {
         h.site = std::string(20, 's');
         h.event = std::string(19, 'e');
       }),
       std::string(20, 's') + " " + std::string(6, 'e') + "'", "1858", " 3", "1-0"},
      {with([](Header& h) { h.date = "18"; }), "Paris Paris m", "18", " 3", "1-0"},
  };
  for (const Case& c : cases) {
    const std::string line = LineOf(c.h);
    std::string site_event = c.site_event, date = c.date, round = c.round, result = c.result;
    site_event.resize(28, ' ');
    date.resize(4, ' ');
    round.resize(3, ' ');
    result.resize(3, ' ');
    EXPECT_EQ(line.substr(36, 28), site_event) << c.h.site;
    EXPECT_EQ(line.substr(64, 4), date);
    EXPECT_EQ(line.substr(68, 1), " ");
    EXPECT_EQ(line.substr(69, 3), round) << c.h.round;
    EXPECT_EQ(line.substr(72, 3), result);
  }
}

TEST(FormatGameLineTest, Utf8NamesCountByColumns) {
  struct Case {
    Header h;
    std::string line;  // without the mark
  };
  Header reti;
  reti.white = "R\xc3\xa9ti, Richard";  // Réti
  reti.black =
      "\xd0\x90\xd0\xbb\xd0\xb5\xd1\x85\xd0\xb8\xd0\xbd, "                         // Алехин,
      "\xd0\x90\xd0\xbb\xd0\xb5\xd0\xba\xd1\x81\xd0\xb0\xd0\xbd\xd0\xb4\xd1\x80";  // Александр
  reti.site = "\xe5\x8c\x97\xe4\xba\xac";                                          // 北京
  reti.event = "\xe4\xb8\x81\xe7\xab\x8b\xe4\xba\xba Memorial Tournament 2023";  // 丁立人 ...
  reti.date = "2023.05.01";
  Header ding;
  ding.white = "Ljubojevic\xcc\x81 Ljubomir";  // ć as c and a combining acute
  ding.black = "\xe4\xb8\x81\xe7\xab\x8b\xe4\xba\xba";
  ding.site =
      "\xd0\xa1\xd0\xb0\xd0\xbd\xd0\xba\xd1\x82-\xd0\x9f\xd0\xb5\xd1\x82\xd0\xb5"
      "\xd1\x80\xd0\xb1\xd1\x83\xd1\x80\xd0\xb3";  // Санкт-Петербург
  ding.event = "";
  ding.date = "2019.??.??";
  ding.round = "12";
  ding.result = "1/2-1/2";
  Header latin1;
  latin1.white = "R\xe9ti, Richard";
  latin1.black = "Ljubojevi\xe6, Ljubomir";
  latin1.site = "M\xfcnchen";
  latin1.event = "";
  const std::vector<Case> cases = {
      // Réti, (5 columns) and Алехин, (7) padded to 10; the given names cut
      // to six columns; the site-event text cut at 27 columns with "'".
      {reti,
       "R\xc3\xa9ti,      Rich'd "
       "\xd0\x90\xd0\xbb\xd0\xb5\xd1\x85\xd0\xb8\xd0\xbd,    "
       "\xd0\x90\xd0\xbb\xd0\xb5\xd0\xba'\xd1\x80 "
       "\xe5\x8c\x97\xe4\xba\xac \xe4\xb8\x81\xe7\xab\x8b\xe4\xba\xba Memorial Tourna'"
       "2023  3 1-0"},
      // A surname of ten letters, one of them with a combining mark, is not
      // cut; three wide characters take six columns.
      {ding,
       "Ljubojevic\xcc\x81 Ljub'r "
       "\xe4\xb8\x81\xe7\xab\x8b\xe4\xba\xba            "
       "\xd0\xa1\xd0\xb0\xd0\xbd\xd0\xba\xd1\x82-\xd0\x9f\xd0\xb5\xd1\x82\xd0\xb5"
       "\xd1\x80\xd0\xb1\xd1\x83\xd1\x80\xd0\xb3             "
       "2019 12 1/2"},
      // Latin-1 bytes count one column each, as always: an 11-byte surname
      // is cut.
      {latin1, "R\xe9ti,      Rich'd Ljubojev', Ljub'r M\xfcnchen                     1858  3 1-0"},
  };
  for (const Case& c : cases) {
    const std::string line = LineOf(c.h);
    EXPECT_EQ(line, c.line + "<") << c.h.white;
    EXPECT_EQ(DisplayWidth(line), 76) << c.h.white;
  }
}

TEST(FormatGameLineTest, Marks) {
  struct Case {
    bool touched, resolve, exception, dropped, tie;
    std::string mark;
    bool beep;
    bool joined = false;  // --merge: the kept copy takes what the others add
  };
  const std::vector<Case> cases = {
      {false, false, false, false, false, "<", false},
      {false, false, false, false, true, "=", false},
      {false, false, false, true, false, " ", false},
      {false, false, true, true, false, "?", true},
      {false, false, true, false, false, "<", false},
      {true, false, true, true, false, kAcute, false},
      {true, false, false, true, false, kAcute, false},
      {true, false, false, false, true, "=", false},
      {false, true, true, true, false, "R", false},
      {true, true, false, false, false, "R", false},
      {false, false, false, false, false, "+", false, true},
      {false, false, false, false, true, "+", false, true},
      {true, false, true, false, false, "+", false, true},
      {false, false, true, true, false, "?", true, true},
      {false, true, false, false, false, "R", false, true},
  };
  for (const Case& c : cases) {
    IndexTable index;
    AddGame(index, Header(), 1);
    PageRecord page = PageOf(1);
    if (c.touched) page.Touch(1);
    page.slot(1).resolve = c.resolve;
    page.slot(1).exception = c.exception;
    page.slot(1).member(1).dropped = c.dropped;
    page.slot(1).member(1).tie = c.tie;
    page.slot(1).joined = c.joined;
    bool interactive = false;
    bool beep = false;
    const std::string line = FormatGameLine(index, page, 1, 1, interactive, beep);
    EXPECT_EQ(line.substr(75), c.mark);
    EXPECT_EQ(beep, c.beep);
    // An exception outside a resolve group stops automatic accepting.
    EXPECT_EQ(interactive, c.exception && !c.resolve);
  }
}

// --- Page layout ----------------------------------------------------------------

TEST(BuildNextPageTest, PagesOfWholeGroupsOfAboutTwentyLines) {
  struct Case {
    std::vector<int> groups;              // group number per sorted position
    std::vector<std::vector<int>> pages;  // first pos, last pos, first group, last group, last
  };
  std::vector<int> pairs;
  for (int g = 1; g <= 9; ++g) pairs.insert(pairs.end(), {g, g});
  std::vector<int> triples;
  for (int g = 1; g <= 6; ++g) triples.insert(triples.end(), {g, g, g});
  const std::vector<Case> cases = {
      // Seven pairs fill 21 lines; the rest is the last page.
      {pairs, {{1, 14, 1, 7, 0}, {15, 18, 8, 9, 1}}},
      // 3 games a group: the fifth group brings 20 lines.
      {triples, {{1, 15, 1, 5, 0}, {16, 18, 6, 6, 1}}},
      // Games in no group are skipped; trailing ones leave the last page.
      {{0, 1, 1, 0, 2, 2, 0}, {{2, 6, 1, 2, 1}}},
      {{1, 1}, {{1, 2, 1, 1, 1}}},
      // One game after the last group: at the game count, so the last page.
      {{1, 1, 0}, {{1, 2, 1, 1, 1}}},
      // A big group is never split.
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2},
       {{1, 22, 1, 1, 0}, {23, 24, 2, 2, 1}}},
      // A group of more than 20 copies has a page of its own; one of 20 not.
      {{1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3},
       {{1, 2, 1, 1, 0}, {3, 23, 2, 2, 0}, {24, 25, 3, 3, 1}}},
      {{1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3},
       {{1, 22, 1, 2, 0}, {23, 24, 3, 3, 1}}},
  };
  for (const Case& c : cases) {
    Fixture f;
    for (int g : c.groups) AddGame(f.index, Header(), g);
    PageReviewState state;
    for (std::size_t k = 0; k < c.pages.size(); ++k) {
      BuildNextPage(f.context, state);
      ASSERT_EQ(state.current_page, static_cast<int>(k + 1));
      ASSERT_EQ(state.pages_built, static_cast<int>(k + 1));
      const PageRecord& page = state.current();
      const std::vector<int>& want = c.pages[k];
      EXPECT_EQ(page.first_position, want[0]) << "page " << k + 1;
      EXPECT_EQ(page.last_position, want[1]) << "page " << k + 1;
      EXPECT_EQ(page.first_group, want[2]) << "page " << k + 1;
      EXPECT_EQ(page.last_group, want[3]) << "page " << k + 1;
      EXPECT_EQ(page.last_page, want[4] == 1) << "page " << k + 1;
    }
  }
}

TEST(ShowPageTest, TheLastOfEqualBestScoresWinsWithoutATie) {
  // Copy 1 lacks its round; copies 2 and 3 are equal and better.
  Fixture f;
  Header no_round;
  no_round.round = "";
  AddGame(f.index, no_round, 1);
  AddGame(f.index, Header(), 1);
  AddGame(f.index, Header(), 1);
  PageReviewState state;
  BuildNextPage(f.context, state);
  PreselectAndShowPage(f.context, state);
  const GroupSlot& slot = state.current().slot(1);
  EXPECT_LT(slot.member(1).score, slot.member(2).score);
  EXPECT_EQ(slot.member(2).score, slot.member(3).score);
  EXPECT_TRUE(slot.member(1).dropped);
  EXPECT_TRUE(slot.member(2).dropped);
  EXPECT_FALSE(slot.member(3).dropped);
  EXPECT_FALSE(slot.member(3).tie);
  const std::string& t = f.console.transcript();
  EXPECT_EQ(t.substr(t.size() - 2), "<\n") << "the third copy's line ends in the selection mark";
}

// Lays out and shows the first page, accepting pages automatically.
PageReviewState ShowAutoPage(Fixture& f) {
  PageReviewState state;
  state.interactive = false;
  BuildNextPage(f.context, state);
  PreselectAndShowPage(f.context, state);
  return state;
}

// Appends a game with the move text `moves` to the table, as the next game
// number, so the review can read the copies' texts.
void AddGameText(GameTable& games, const std::string& moves) {
  GameEntry game;
  game.text = "[Event \"x\"]\r" + moves + " 1-0";
  game.header_length = 12;
  game.move_text_length = static_cast<std::int16_t>(moves.size());
  game.set_result_code(kResultWhiteWon);
  games.entries.push_back(game);
}

TEST(ShowPageTest, CopiesThatAgreeOnlyInTheirMoves) {
  const std::string plain = "1.e4 e5 2.Nf3 Nc6";
  const std::string clocks = "1.e4 {[%clk 0:03:00]} 1...e5 2.Nf3 Nc6";
  Header no_round;
  no_round.round = "";
  struct Copy {
    Header header;
    std::string moves;
  };
  // Group 1: equal headers, the copy with clocks first.  Group 2: the same
  // move text twice.  Group 3: the plain copy has the better header.
  const std::vector<std::vector<Copy>> groups = {
      {{Header(), clocks}, {Header(), plain}},
      {{Header(), plain}, {Header(), "1.e4 e5\r2.Nf3 Nc6"}},
      {{no_round, clocks}, {Header(), plain}},
  };
  const auto add_groups = [&groups](Fixture& f) {
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (const Copy& copy : groups[g]) {
        AddGame(f.index, copy.header, static_cast<int>(g) + 1);
        AddGameText(f.games, copy.moves);
      }
    }
  };
  for (const bool moves_only : {false, true}) {
    Fixture f;
    f.context.moves_only = moves_only;
    add_groups(f);
    PageReviewState state = ShowAutoPage(f);
    const PageRecord& page = state.current();
    ASSERT_EQ(page.group_count, 3);

    EXPECT_TRUE(page.slot(1).member(1).tie);
    EXPECT_EQ(page.slot(1).member(1).dropped, !moves_only) << "the copy with clocks wins the tie";
    EXPECT_EQ(page.slot(1).member(2).dropped, moves_only);
    EXPECT_EQ(page.slot(1).exception, moves_only);
    EXPECT_FALSE(page.slot(2).exception) << "line breaks are no difference";
    EXPECT_FALSE(page.slot(2).member(2).dropped);
    EXPECT_TRUE(page.slot(3).member(1).dropped) << "a better header still wins";
    EXPECT_EQ(page.slot(3).exception, moves_only);
    EXPECT_EQ(state.interactive, moves_only) << "a copy to look at stops automatic accepting";
    // The dropped copies of groups 1 and 3 show "?" and beep.
    const std::string& t = f.console.transcript();
    EXPECT_EQ(std::count(t.begin(), t.end(), '?'), moves_only ? 2 : 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), '\a'), moves_only ? 2 : 0);
  }

  // --merge: the plain copy kept in group 3 takes the clocks and shows "+";
  // group 1 keeps the copy with the clocks, which has nothing to take.
  Fixture f;
  f.context.moves_only = true;
  f.context.merge = true;
  add_groups(f);
  PageReviewState state = ShowAutoPage(f);
  const PageRecord& page = state.current();
  EXPECT_EQ(page.slot(1).merge_member, 1);
  EXPECT_FALSE(page.slot(1).joined);
  EXPECT_EQ(page.slot(3).merge_member, 2);
  EXPECT_TRUE(page.slot(3).joined);
  const std::string& t = f.console.transcript();
  EXPECT_EQ(std::count(t.begin(), t.end(), '+'), 1) << t;
}

TEST(ShowPageTest, AContainedGroupKeepsItsLongestCopyWhateverTheScores) {
  // Group 1: the copy with the best header lacks the last ply of copy 2,
  // which has no round; copy 3 lacks it too. Group 2: copies of equal
  // length, where the header decides as ever.
  std::string moves;
  for (int move = 1; move <= 15; ++move) moves += std::to_string(move) + ".Nf3 Nf6 ";
  Header cut;
  cut.moves = moves.substr(0, moves.size() - 1);
  Header longer = cut;
  longer.moves += " 16.Ng1";
  longer.round = "";
  Header cut_poorer = cut;
  cut_poorer.round = "";
  Header equal_poorer = longer;
  Header equal_better = equal_poorer;
  equal_better.round = "3";
  for (const bool contained : {false, true}) {
    Fixture f;
    f.context.contained = contained;
    AddGame(f.index, cut, 1);
    AddGame(f.index, longer, 1);
    AddGame(f.index, cut_poorer, 1);
    AddGame(f.index, equal_better, 2);
    AddGame(f.index, equal_poorer, 2);
    PageReviewState state = ShowAutoPage(f);
    const PageRecord& page = state.current();
    ASSERT_EQ(page.group_count, 2);
    const GroupSlot& joined = page.slot(1);
    EXPECT_GT(joined.member(1).score, joined.member(2).score);
    EXPECT_EQ(joined.member(1).dropped, contained);
    EXPECT_EQ(joined.member(2).dropped, !contained) << "the longest copy is kept";
    EXPECT_TRUE(joined.member(3).dropped);
    EXPECT_FALSE(joined.member(1).tie);
    EXPECT_EQ(joined.exception, contained) << "a copy cut short is never dropped unseen";
    EXPECT_FALSE(page.slot(2).member(1).dropped) << "equal lengths: the better header";
    EXPECT_TRUE(page.slot(2).member(2).dropped);
    EXPECT_FALSE(page.slot(2).exception);
    EXPECT_EQ(state.interactive, contained) << "automatic accepting stops at the group";
    // The two copies cut short show "?" and beep.
    const std::string& t = f.console.transcript();
    EXPECT_EQ(std::count(t.begin(), t.end(), '?'), contained ? 2 : 0);
  }
}

// Lays out and shows the first page of a table, with output on standard
// error for the death tests; `last_group` above 0 overrides the page's.
void ShowFirstPage(IndexTable& index, int last_group = 0) {
  testing::StderrConsole console;
  GameTable games;
  RunRec settings = DefaultPoints();
  bool trace = false;
  ReviewContext context{console, games, index, settings, trace};
  PageReviewState state;
  BuildNextPage(context, state);
  if (last_group > 0) state.current().last_group = static_cast<std::int16_t>(last_group);
  PreselectAndShowPage(context, state);
}

TEST(ScoreForPageTest, TraceGoesToTheConsoleAndAReplySwitchesItOff) {
  Fixture f;
  Header a;
  a.date = "????.??.??";
  Header b = a;
  b.white = "Morphy";
  AddGame(f.index, a, 1);
  AddGame(f.index, b, 1);
  f.console.AddReply("");
  f.console.AddReply("x");
  f.trace = true;
  bool exception = false;
  const int score = ScoreForPage(f.context, 1, exception);
  // The console gets the lines scoring hands its trace sink, then the wait.
  std::string lines;
  const ScoringTraceSink sink = [&lines](const std::string& line) { lines += line + "\n"; };
  bool sink_exception = false;
  InternalError error;
  ScoreGame(f.index, 1, sink_exception, f.settings, &sink, error);
  EXPECT_EQ(lines.substr(0, 30), "case of: Morphy Paul - Morphy\n");
  EXPECT_EQ(f.console.transcript(), lines + "\n Press Enter to continue... \n");
  EXPECT_TRUE(f.trace) << "an empty reply keeps the trace on";

  // The score does not depend on the trace.
  f.console.ClearTranscript();
  f.trace = false;
  EXPECT_EQ(ScoreForPage(f.context, 1, exception), score);
  EXPECT_EQ(f.console.transcript(), "");

  f.trace = true;
  ScoreForPage(f.context, 2, exception);
  EXPECT_FALSE(f.trace) << "a reply at the closing wait switches the trace off";
}

TEST(ScoreForPageTest, AnImpossibleDateStopsTheRun) {
  // Date keys are squeezed, so none begins with a blank; a table that has
  // one is broken.
  IndexTable index;
  Header blank_date;
  blank_date.date = " 1858";
  AddGame(index, Header(), 1);
  AddGame(index, blank_date, 1);
  EXPECT_EXIT(ShowFirstPage(index), ::testing::ExitedWithCode(1),
              "Terminating Error: logic 7783\nPress Enter to Halt");
}

TEST(BuildNextPageTest, InconsistentGroupNumbersStop) {
  // The group the next page should begin with is missing.
  IndexTable index;
  AddGame(index, Header(), 2);
  AddGame(index, Header(), 2);
  EXPECT_EXIT(ShowFirstPage(index), ::testing::ExitedWithCode(1), "logic 3612");
}

TEST(ShowPageTest, ScoresPreselectsAndWritesTheGroups) {
  Fixture f;
  Header fuller;
  fuller.white = "Morphy, Paul Charles";
  Header unknown_year;
  unknown_year.date = "????.??.??";
  // Group 1: two identical copies (a tie).  Group 2: the copy with the
  // fuller name wins.  Group 3: an unknown year raises the exception.
  AddGame(f.index, Header(), 1);
  AddGame(f.index, Header(), 1);
  AddGame(f.index, Header(), 2);
  AddGame(f.index, fuller, 2);
  AddGame(f.index, Header(), 2);
  AddGame(f.index, unknown_year, 3);
  AddGame(f.index, Header(), 3);
  PageReviewState state = ShowAutoPage(f);

  const PageRecord& page = state.current();
  ASSERT_EQ(page.group_count, 3);
  EXPECT_EQ(page.slot(1).member(1).score, 500);
  EXPECT_EQ(page.slot(1).member(2).score, 500);
  EXPECT_TRUE(page.slot(1).member(1).dropped);
  EXPECT_FALSE(page.slot(1).member(2).dropped) << "the last of equal scores wins";
  EXPECT_TRUE(page.slot(1).member(1).tie);
  EXPECT_EQ(page.slot(2).game_count, 3);
  EXPECT_FALSE(page.slot(2).member(2).dropped);
  EXPECT_TRUE(page.slot(2).member(1).dropped);
  EXPECT_TRUE(page.slot(2).member(3).dropped);
  EXPECT_FALSE(page.slot(2).member(1).tie);
  EXPECT_TRUE(page.slot(3).exception);
  EXPECT_FALSE(page.slot(3).member(2).dropped);
  EXPECT_TRUE(state.interactive) << "the exception stops automatic accepting";

  // Names in columns 1-35, site-event 37-64, date, round and result.
  const std::string names = "Morphy,    Paul   Anderssen, Adolf  ";
  const std::string site_event = "Paris Paris m" + std::string(15, ' ');
  const std::string body = names + site_event + "1858" + "  3 " + "1-0";
  const std::string group_line = std::string(53, ' ') + "  3\n";
  const std::string expected = "(1)" + group_line + body + " \n" + body + "=\n" +  //
                               "(2)" + group_line + body + " \n" +
                               "Morphy,    Paul C Anderssen, Adolf  " + site_event +
                               "1858  3 1-0<\n" + body + " \n" + "(3)" + group_line + "\a" + names +
                               site_event + "????  3 1-0?\n" + body + "<\n";
  EXPECT_EQ(f.console.transcript(), expected);

  ApplyPageMarks(f.context, state);
  const std::vector<int> marks = {kDeleted, kToOutput, kDeleted, kToOutput,
                                  kDeleted, kDeleted,  kToOutput};
  for (int p = 1; p <= 7; ++p) EXPECT_EQ(f.index.at(p).disposition, marks[p - 1]) << p;

  // A touched slot keeps the user's choice; a resolve flag sends the whole
  // group to the resolve file.
  PageRecord& edit = state.current();
  edit.Touch(2);
  edit.slot(2).member(2).dropped = true;
  edit.slot(2).member(3).dropped = false;
  edit.slot(1).resolve = true;
  PreselectAndShowPage(f.context, state);
  ApplyPageMarks(f.context, state);
  const std::vector<int> after = {kToResolve, kToResolve, kDeleted, kDeleted,
                                  kToOutput,  kDeleted,   kToOutput};
  for (int p = 1; p <= 7; ++p) EXPECT_EQ(f.index.at(p).disposition, after[p - 1]) << p;
}

TEST(ShowPageTest, AGroupMissingFromThePageStops) {
  // The page's group range names a group its positions lack.
  IndexTable index;
  AddGroups(index, 1, 2);
  EXPECT_EXIT(ShowFirstPage(index, 2), ::testing::ExitedWithCode(1), "Logic 4528");
}

// A group of any size is shown whole; one of more than 20 copies is marked
// "?" and stops automatic accepting, so a person looks before copies go.
TEST(ShowPageTest, AGroupOfMoreThanTwentyGamesIsShownWholeAndNeedsAPerson) {
  for (const int size : {20, 21, 250}) {
    Fixture f;
    AddGroups(f.index, 1, size);
    PageReviewState state;
    state.interactive = false;
    BuildNextPage(f.context, state);
    PreselectAndShowPage(f.context, state);
    const GroupSlot& slot = state.current().slot(1);
    const bool many = size > 20;
    ASSERT_EQ(slot.game_count, size);
    EXPECT_EQ(slot.exception, many) << size;
    EXPECT_EQ(state.interactive, many) << size;
    // Identical copies tie: the last is kept and shows "=", the others "?"
    // (with a beep) when the group needs a person, else nothing.
    const std::string transcript = f.console.transcript();
    std::size_t lines = 0;
    std::size_t marked = 0;
    for (std::size_t at = transcript.find('\n'); at != std::string::npos;
         at = transcript.find('\n', at + 1)) {
      ++lines;
      marked += at > 0 && transcript[at - 1] == '?';
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(size) + 1) << size;
    EXPECT_EQ(marked, many ? static_cast<std::size_t>(size) - 1 : 0u) << size;
    EXPECT_EQ(transcript[transcript.size() - 2], '=') << size;
    for (int l = 1; l <= size; ++l) {
      EXPECT_EQ(slot.member(l).position, l) << size;
      EXPECT_EQ(slot.member(l).dropped, l != size) << size << " " << l;
    }
    ApplyPageMarks(f.context, state);
    for (int p = 1; p <= size; ++p) {
      EXPECT_EQ(f.index.at(p).disposition, p == size ? kToOutput : kDeleted) << size << " " << p;
    }
  }
}

// What PreselectAndShowPage should write for the page it showed: each group line and
// each game line as FormatGameLine makes it alone, a beep before a "?".
std::string PlainPageText(const IndexTable& index, const PageRecord& page) {
  std::string text;
  for (int s = 1; s <= page.group_count; ++s) {
    const GroupSlot& slot = page.slot(s);
    text += "(" + std::to_string(s) + ")" + std::string(53, ' ') +
            MoveNumberText(index.at(slot.last_position).key(kKeyMoves).tail(kMoveNumberTail)) +
            "\n";
    for (int l = 1; l <= slot.game_count; ++l) {
      bool interactive = false;
      bool beep = false;
      const std::string line = FormatGameLine(index, page, s, l, interactive, beep);
      text += (beep ? "\a" : "") + line + "\n";
    }
  }
  return text;
}

// Copies with equal header keys are laid out and scored once for the whole
// run of them; the page must still read exactly as if every copy were
// shown and scored on its own.
TEST(ShowPageTest, CopiesWithEqualKeysShowAndScoreAsEachAlone) {
  // A header of the plain copy with some fields changed.
  using Field = std::string Header::*;
  const auto with = [](const std::vector<std::pair<Field, std::string>>& changes) {
    Header h;
    for (const auto& [field, value] : changes) h.*field = value;
    return h;
  };
  const Header plain;
  const Header utf8 = with({{&Header::white, "R\xc3\xa9ti, Richard"},
                            {&Header::black, "\xe4\xb8\x81\xe7\xab\x8b\xe4\xba\xba, Liren"},
                            {&Header::site, "\xe5\x8c\x97\xe4\xba\xac"},
                            {&Header::result, "1-\xe4\xb8\x81"}});
  const Header latin1 = with({{&Header::white, "R\xe9ti, Richard"}});
  // A combining mark with nothing before it is left out: an ASCII line
  // that was laid out as cells.
  const Header lone_mark = with({{&Header::white, "\xcc\x81Tal, M"}});
  const Header no_round = with({{&Header::round, ""}});
  const Header empty_keys =
      with({{&Header::white, ""}, {&Header::event, ""}, {&Header::site, ""}, {&Header::round, ""}});
  const Header blank_keys = with({{&Header::white, " "}, {&Header::event, " "}});
  const Header other_year = with({{&Header::date, "1861.01.01"}});
  const Header other_white = with({{&Header::white, "Xanthos, Paul"}});
  // Long values that differ only past the 255 characters read of them.
  const Header long_a = with({{&Header::event, std::string(300, 'e') + "a"}});
  const Header long_b = with({{&Header::event, std::string(300, 'e') + "b"}});
  const Header trailing_blank = with({{&Header::white, "Morphy, Paul "}});
  // Keys of the same length that differ in their last byte or their first.
  const Header last_byte = with({{&Header::white, "Morphy, Pauk"}});
  const Header first_byte = with({{&Header::black, "Bnderssen, Adolf"}});
  // ASCII lines are written without measuring: fields at their limits.
  const Header long_names = with({{&Header::white, "Abcdefghijkl, Robert James"},
                                  {&Header::black, "Smith ,\tJohn"},
                                  {&Header::round, "1.2"},
                                  {&Header::result, "1/2-1/2"}});
  const Header given_words = with({{&Header::white, "Devoz, Vizozuzivev"},
                                   {&Header::black, "\tTal,  Mikhail Nekhemievich"},
                                   {&Header::site, std::string(27, 's')},
                                   {&Header::event, ""},
                                   {&Header::round, "12"},
                                   {&Header::date, "18"}});
  const Header short_words =
      with({{&Header::white, "Kasparov,Garry"}, {&Header::black, "Abcdefghijk"}});
  const Header site_cut =
      with({{&Header::site, std::string(20, 's')}, {&Header::event, std::string(19, 'e')}});
  const std::vector<std::vector<Header>> groups = {
      {plain, plain, plain, plain, plain, plain},
      {long_names, long_names},
      {given_words, given_words},
      {short_words, short_words},
      {site_cut, site_cut},
      {utf8, utf8, utf8},
      {latin1, latin1, plain, latin1},
      {lone_mark, lone_mark},
      {plain, no_round, no_round, plain, plain},
      {empty_keys, empty_keys, blank_keys, blank_keys},
      {plain, plain, other_year, other_year, plain},
      {other_white, plain, plain},
      {long_a, long_a, long_b, long_b},
      {plain, trailing_blank, trailing_blank},
      {plain, last_byte, plain, first_byte, first_byte},
  };
  for (const bool touched : {false, true}) {
    Fixture f;
    // A White key kept in a game text, whose line break reads as a blank:
    // it reads as the plain copies' key.
    const GameText text = "[White \"Morphy,\rPaul\"]\r1.e4";
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (const Header& h : groups[g]) AddGame(f.index, h, static_cast<int>(g) + 1);
    }
    const int text_group = static_cast<int>(groups.size()) + 1;
    for (int i = 0; i < 3; ++i) AddGame(f.index, plain, text_group);
    f.index.at(f.index.count() - 1).key(kKeyWhite) = KeyString::InGameText(text, 8, 12);

    // The plain rule: every copy scored on its own against its partner.
    std::vector<int> scores;
    std::vector<bool> exceptions(groups.size() + 2, false);
    for (int p = 1; p <= f.index.count(); ++p) {
      bool exception = false;
      scores.push_back(ScoreForPage(f.context, p, exception));
      const auto group = static_cast<std::size_t>(f.index.at(p).group_number);
      exceptions[group] = exceptions[group] || exception;
    }

    PageReviewState state;
    int shown = 0;
    for (;;) {
      BuildNextPage(f.context, state);
      PageRecord& page = state.current();
      if (touched) {
        // A touched slot keeps the user's choice, shown with the acute mark;
        // a resolve group shows "R".
        page.Touch(1);
        page.slot(1).member(1).dropped = true;
        page.slot(2).resolve = true;
      }
      f.console.ClearTranscript();
      PreselectAndShowPage(f.context, state);
      EXPECT_EQ(f.console.transcript(), PlainPageText(f.index, page)) << "page " << shown;
      for (int s = 1; s <= page.group_count; ++s) {
        const GroupSlot& slot = page.slot(s);
        const int group = f.index.at(slot.first_position).group_number;
        EXPECT_EQ(slot.exception, exceptions[static_cast<std::size_t>(group)]) << group;
        for (int l = 1; l <= slot.game_count; ++l) {
          const int p = slot.member(l).position;
          EXPECT_EQ(slot.member(l).score, scores[static_cast<std::size_t>(p - 1)]) << p;
        }
      }
      shown = page.last_group;
      if (page.last_page) break;
    }
    EXPECT_EQ(shown, text_group);
  }
}

// --- The page prompt -------------------------------------------------------------

// Records what the review asked of the outside.
struct Calls {
  std::vector<std::pair<int, std::string>> groups;  // slot and rest
  int saves = 0;
};

ReviewHooks RecordingHooks(Calls& calls) {
  ReviewHooks hooks;
  hooks.review_group = [&calls](ReviewContext&, PageReviewState& state, int slot,
                                const std::string& rest) {
    calls.groups.emplace_back(slot, rest);
    state.current().Touch(slot);
  };
  hooks.save_settings = [&calls](RunRec&) { ++calls.saves; };
  return hooks;
}

const std::string kSeparator =
    "========== ====== ========== ====== =========================== ==== == ===\n";
const std::string kLastPage = std::string(30, ' ') + "****Last Page****\n";

std::string Prompt(int page, int groups) {
  return " Page:" + std::to_string(page) + " (Enter)-accept / o-options / group number (1-" +
         std::to_string(groups) + ") > ";
}

int CountOf(const std::string& haystack, const std::string& needle) {
  int count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

TEST(ReviewPagesTest, EnterThroughThePagesThenConfirm) {
  Fixture f;
  AddGroups(f.index, 8, 2);
  for (const char* reply : {"", "", "n", "", "y"}) f.console.AddReply(reply);
  Calls calls;
  ReviewPages(f.context, RecordingHooks(calls));
  const std::string& t = f.console.transcript();
  EXPECT_EQ(t.substr(0, 76),
            "\n Legend: (Item) Moves/Players Site-Event Date Round Result Selected:(*/=)\n(");
  EXPECT_NE(t.find(kSeparator + Prompt(1, 7) + "\n\f(1)"), std::string::npos);
  EXPECT_NE(t.find(kLastPage + Prompt(2, 1) + "\n\n Last page....done? (y/n) > n\n\f(1)"),
            std::string::npos);
  EXPECT_NE(t.find(kLastPage + Prompt(2, 1) + "\n\n Last page....done? (y/n) > y\n"),
            std::string::npos);
  EXPECT_EQ(f.console.replies_left(), 0u);
  for (int p = 1; p <= 16; ++p) {
    EXPECT_EQ(f.index.at(p).disposition, p % 2 == 1 ? kDeleted : kToOutput) << p;
  }
}

TEST(ReviewPagesTest, AutoAcceptStopsAtAnExceptionAndAtTheLastPage) {
  Fixture f;
  Header other_year;
  other_year.date = "1859.??.??";
  AddGroups(f.index, 7, 2);  // page 1
  AddGroups(f.index, 7, 2);  // page 2, renumbered below
  AddGame(f.index, Header(), 0);
  AddGame(f.index, other_year, 0);  // page 3: a date conflict
  AddGroups(f.index, 8, 2);         // pages 3 and 4
  int group = 0;
  for (int p = 1; p <= f.index.count(); p += 2) {
    ++group;
    f.index.at(p).group_number = static_cast<std::int16_t>(group);
    f.index.at(p + 1).group_number = static_cast<std::int16_t>(group);
  }
  for (const char* reply : {"a", "i", "1", "", "a", "a", "y"}) f.console.AddReply(reply);
  Calls calls;
  ReviewPages(f.context, RecordingHooks(calls));
  const std::string& t = f.console.transcript();
  // Pages 2 and 3 come without a prompt; page 3 stops with its "?" line.
  EXPECT_EQ(CountOf(t, Prompt(1, 7)), 1);
  EXPECT_EQ(CountOf(t, Prompt(2, 7)), 0);
  EXPECT_EQ(CountOf(t, Prompt(3, 7)), 2) << "after i, page 3 is shown again";
  EXPECT_EQ(CountOf(t, "?\n"), 1);
  EXPECT_EQ(CountOf(t, "\a"), 1) << "one beep for the one ? line";
  EXPECT_NE(t.find(" An allowable date variance of 1 year(s) will be"), std::string::npos);
  EXPECT_EQ(f.settings.date_variation, 1);
  // Then automatic accepting runs to the last page and waits there.
  EXPECT_EQ(CountOf(t, Prompt(4, 2)), 1);
  EXPECT_NE(t.find(kLastPage + Prompt(4, 2) + "a\n\n Last page....done? (y/n) > y\n"),
            std::string::npos);
}

TEST(ReviewPagesTest, GroupNumbersAndInvalidReplies) {
  Fixture f;
  AddGroups(f.index, 4, 2);
  for (const char* reply : {"12", "1 2", "3 e s", "5", "8", "x", "0", "n", "q", "n", "", "y"}) {
    f.console.AddReply(reply);
  }
  Calls calls;
  ReviewPages(f.context, RecordingHooks(calls));
  const std::vector<std::pair<int, std::string>> groups = {{1, ""}, {1, "2"}, {3, "E S"}};
  EXPECT_EQ(calls.groups, groups);
  const std::string& t = f.console.transcript();
  const std::string prompt = kLastPage + Prompt(1, 4);
  EXPECT_NE(t.find(prompt + "5\n\a" + prompt +
                   "8\n\a\n invalid response\n"
                   " Press Enter or type: group#, A, G, H, O, R, or (Q)uit\n" +
                   prompt + "x\n\a\n invalid response\n"),
            std::string::npos);
  EXPECT_NE(t.find(prompt + "0\n\n Quit? y/n > n\n" + prompt + "q\n\n Quit? y/n > n\n" + prompt),
            std::string::npos);
  // Opened groups show the acute accent on their other copies.
  EXPECT_NE(t.find(kAcute + "\n"), std::string::npos);
}

TEST(ReviewPagesTest, QuitAtThePagePrompt) {
  EXPECT_EXIT(
      {
        Fixture f;
        AddGroups(f.index, 2, 2);
        for (const char* reply : {"q", "y"}) f.console.AddReply(reply);
        Calls calls;
        ReviewPages(f.context, RecordingHooks(calls));
        std::exit(5);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ReviewPagesTest, GoToPage) {
  Fixture f;
  AddGroups(f.index, 21, 2);  // three pages
  for (const char* reply : {"", "", "g 2", "g", "1", "", "", "g 99", "g", "x", "g 0", "", "y"}) {
    f.console.AddReply(reply);
  }
  Calls calls;
  ReviewPages(f.context, RecordingHooks(calls));
  const std::string& t = f.console.transcript();
  const std::string ask = "\n Go back to page number (1-3) > ";
  EXPECT_NE(t.find(Prompt(3, 7) + "g 2\n\f"), std::string::npos);
  EXPECT_NE(t.find(Prompt(2, 7) + "g\n" + ask + "1\n\f"), std::string::npos);
  EXPECT_NE(t.find(Prompt(3, 7) + "g 99\n\a\f"), std::string::npos);
  EXPECT_NE(t.find(Prompt(3, 7) + "g\n" + ask + "x\n\a\f"), std::string::npos);
  EXPECT_NE(t.find(Prompt(3, 7) + "g 0\n\a\f"), std::string::npos);
  // Going back builds no new page: Enter from page 1 walks 2 and 3 again.
  EXPECT_EQ(CountOf(t, Prompt(2, 7)), 3);
  EXPECT_EQ(f.console.replies_left(), 0u);
}

TEST(ReviewPagesTest, HelpAndOptions) {
  Fixture f;
  AddGroups(f.index, 1, 2);
  f.settings.date_variation = 2;
  for (const char* reply : {"o", "h", "", "y"}) f.console.AddReply(reply);
  Calls calls;
  ReviewPages(f.context, RecordingHooks(calls));
  const std::string options =
      "\n Other options:\n"
      "   h - help/shortcuts\n"
      "   a - auto accept pages till first exception (\"?\" flag, with beep)\n"
      "   i - ignore minor date conflicts while in auto mode (2 years)\n"
      "   g - go to page\n"
      "   r - reset scoring\n"
      "   q - quit (abandon run)\n";
  const std::string prompt = kLastPage + Prompt(1, 1);
  EXPECT_NE(f.console.transcript().find(prompt + "o\n" + options + prompt), std::string::npos);
  const std::string help =
      "\n Valid entries:\n"
      "   Press Enter - accept page\n"
      "   Group number - review set of duplicated headers identified by the number\n" +
      options +
      "\n Shortcuts:\n"
      "   Once you learn the commands at the Item level, they can be invoked at\n"
      "   this, the Group level, by appending them after the group selection number\n"
      "\n   Several examples:\n"
      "     1 2               \"select game 2 of group 1, deselecting game 1\"\n"
      "     1 s 2             \"select game 2 of group 1\" (game 1 remains selected)\n"
      "     1 s 1             \"deselects both games (assuming game 1 was selected)\n"
      "     3 e s             \"edit Site of selected game in group 3\"\n";
  EXPECT_NE(f.console.transcript().find(prompt + "h\n" + help + prompt), std::string::npos);
}

TEST(ReviewPagesTest, RuleChangesTakeEffectAtOnceAndAreSaved) {
  Fixture f;
  Header fuller;
  fuller.white = "Morphy, Paul Charles";
  AddGame(f.index, fuller, 1);
  AddGame(f.index, Header(), 1);
  // With item 1 at 0 points the two copies tie; the second is selected.
  for (const char* reply : {"r", "1 0", "", "", "y"}) f.console.AddReply(reply);
  Calls calls;
  ReviewPages(f.context, RecordingHooks(calls));
  EXPECT_EQ(calls.saves, 1);
  EXPECT_EQ(f.settings.points[0], 0);
  EXPECT_EQ(f.index.at(1).disposition, kDeleted);
  EXPECT_EQ(f.index.at(2).disposition, kToOutput);
  EXPECT_NE(f.console.transcript().find("1858  3 1-0=\n"), std::string::npos);
}

TEST(ReviewPagesTest, EveryCorpusGameWithALesserCopyKeepsOneCopy) {
  // Each real game of a file followed by a copy with a shorter name and
  // without site and round: the review must lay out, score and show every
  // header, and keep exactly one copy of each group.
  for (const char* file :
       {"Capablanca.pgn", "London1851.pgn", "WorldChamp1886.pgn", "tatamast22.pgn"}) {
    Fixture f;
    f.games = ReadCorpus(file);
    for (int n = 1; n <= f.games.count(); ++n) {
      f.index.refs.push_back(CorpusRecord(f.games, n, n));
      auto copy = CorpusRecord(f.games, n, n);
      copy->key(kKeyWhite) =
          copy->key(kKeyWhite).str().substr(0, copy->key(kKeyWhite).str().find(','));
      copy->key(kKeySite).clear();
      copy->key(kKeyRound).clear();
      f.index.refs.push_back(std::move(copy));
    }
    // "a" accepts pages; a "y" answers the last page's question (and is an
    // invalid response where automatic accepting stopped on an exception).
    for (int i = 0; i < f.games.count(); ++i) {
      f.console.AddReply("a");
      f.console.AddReply("y");
    }
    Calls calls;
    ReviewPages(f.context, RecordingHooks(calls));
    for (int p = 1; p <= f.index.count(); p += 2) {
      const int kept = (f.index.at(p).disposition == kToOutput ? 1 : 0) +
                       (f.index.at(p + 1).disposition == kToOutput ? 1 : 0);
      EXPECT_EQ(kept, 1) << file << " group " << f.index.at(p).group_number;
      EXPECT_NE(f.index.at(p).disposition, kToResolve);
    }
    EXPECT_NE(f.console.transcript().find("****Last Page****"), std::string::npos) << file;
  }
}

}  // namespace
}  // namespace quillon
