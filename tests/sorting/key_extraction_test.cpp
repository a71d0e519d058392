// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/key_extraction.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "gametext/reader.h"
#include "gametext/tags.h"
#include "sorting/key_entry.h"
#include "sorting/sort.h"
#include "support/game_fixture.h"
#include "support/test_support.h"
#include "text/strings.h"

namespace quillon {
namespace {

using testing::ReadGames;

SortKey Key(const std::string& name, int from = 1, int to = 9999, bool plies = false) {
  SortKey key;
  key.tag_name = name;
  key.from = static_cast<std::int16_t>(from);
  key.to = static_cast<std::int16_t>(to);
  key.ply_range = plies;
  return key;
}

std::string Extract(const GameEntry& game, const SortKey& key, char start_letter = ' ') {
  InternalError error;
  SortKeyTable table;
  table.start_macro_letter = start_letter;
  std::mt19937 random(7);
  std::string work(kKeyWorkBufferSize, '\0');
  return ExtractKey(game, IndexHeaderText(game), key, table, random, work, error).str();
}

const char kTal[] =
    "[Event \"Ch\"]\n[Site \"Moscow\"]\n[White \"Tal\"]\n[Black \"?\"]\n[Result \"1-0\"]\n\n"
    "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6\n4.Ba4 Nf6 1-0\n";

TEST(ExtractKeyTest, EachKindOnASmallGame) {
  const GameTable games = ReadGames(kTal);
  ASSERT_EQ(games.count(), 1);
  const GameEntry& game = games.game(1);
  struct Case {
    SortKey key;
    char start_letter;
    std::string expected;  // empty = absent
  };
  const std::vector<Case> cases = {
      {Key("WHITE"), ' ', "Tal"},
      {Key("WHITE", 1, 2), ' ', "Ta"},
      {Key("WHITE", 2, 3), ' ', "al"},
      {Key("WHITE", 3, 3), ' ', "l"},
      {Key("WHITE", 5), ' ', ""},  // starts beyond a three-letter value
      {Key("BLACK"), ' ', ""},     // "?" is no value
      {Key("ECO"), ' ', ""},       // no such tag
      {Key("SITE"), ' ', "Moscow"},
      {Key("SITE"), 'A', "Moscow"},
      {Key("SITE"), 'B', "Moscow Ch"},
      {Key("SITE"), 'D', "Moscow Ch"},
      {Key("SITE", 3, 8), 'C', "scow C"},
      // The move text by columns, line breaks as blanks.
      {Key("NOTA"), ' ', "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6"},
      {Key("NOTA", 6, 7), ' ', "e5"},
      {Key("NOTA", 33, 9999), ' ', "Nf6"},
      {Key("NOTA", 35, 9999), ' ', "f6"},
      {Key("NOTA", 37, 9999), ' ', ""},  // beyond the move text
      {Key("NOTA", 5, 5), ' ', ""},      // only a blank
      // The move text by plies.
      {Key("NOTA", 3, 4, true), ' ', "2.Nf3 Nc6"},
      {Key("NOTA", 4, 6, true), ' ', "Nc6 3.Bb5 a6"},
      {Key("NOTA", 5, 5, true), ' ', "3.Bb5"},
      {Key("NOTA", 6, 7, true), ' ', "a6 4.Ba4"},    // across the line break
      {Key("NOTA", 7, 40, true), ' ', "4.Ba4 Nf6"},  // the end move is missing
      {Key("NOTA", 8, 9999, true), ' ', "Nf6"},
      {Key("NOTA", 9, 9999, true), ' ', ""},  // the start move is missing
      {Key("HEAD", 1, 10), ' ', "[Event \"Ch"},
      {Key("HEAD", 13, 27), ' ', "\r[Site \"Moscow\""},
      {Key("HEAD", 61, 9999), ' ', "lt \"1-0\"]"},  // stops before the last line break
      {Key("HEAD", 70, 9999), ' ', ""},
      {Key("HEAD", 300, 9999), ' ', ""},
      {Key("INVE"), ' ', ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Extract(game, c.key, c.start_letter), c.expected)
        << c.key.tag_name << " " << c.key.from << "-" << c.key.to << (c.key.ply_range ? "p" : "")
        << " start " << c.start_letter;
  }
}

TEST(ExtractKeyTest, SiteAndEventWhenSiteIsMissing) {
  const GameTable games = ReadGames("[Event \"Ch\"]\n\n1.d4 d5 *\n[Site \"Oslo\"]\n\n1.c4 *\n");
  // Only trailing blanks go; a missing Site leaves the blank in front.
  EXPECT_EQ(Extract(games.game(1), Key("SITE"), 'B'), " Ch");
  EXPECT_EQ(Extract(games.game(2), Key("SITE"), 'B'), "Oslo");
}

TEST(ExtractKeyTest, GamesWithoutHeaderOrWithShortMoveText) {
  const GameTable games = ReadGames("1.d4 d5 2.c4 *\n[White \"X\"]\n\n1.e4 1-0\n");
  ASSERT_EQ(games.count(), 2);
  // Without a header, the raw header key reads the move text.
  EXPECT_EQ(Extract(games.game(1), Key("HEAD", 1, 4)), "1.d4");
  EXPECT_EQ(Extract(games.game(1), Key("NOTA")), "1.d4 d5 2.c4");
  EXPECT_EQ(Extract(games.game(1), Key("WHITE")), "");
  // Black's first move is missing: the token after White's is the result.
  EXPECT_EQ(Extract(games.game(2), Key("NOTA", 2, 9999, true)), "");
  EXPECT_EQ(Extract(games.game(2), Key("NOTA", 1, 2, true)), "1.e4");
}

TEST(ExtractKeyTest, MoveRangeOfAShortAndALongerGame) {
  std::string fifteen;
  std::string eighteen;
  for (int move = 1; move <= 18; ++move) {
    std::string pair = std::to_string(move) + ".Nf3 Nf6 ";
    if (move <= 15) fifteen += pair;
    eighteen += pair;
  }
  const GameTable games =
      ReadGames("[White \"A\"]\n\n" + fifteen + "*\n[White \"B\"]\n\n" + eighteen + "*\n");
  const SortKey window = Key("NOTA", 33, 40, true);  // 17w to 20b
  EXPECT_EQ(Extract(games.game(1), window), "");
  EXPECT_EQ(Extract(games.game(2), window), "17.Nf3 Nf6 18.Nf3 Nf6");
}

TEST(ExtractKeyTest, EndMoveQuotedEarlierMakesTheWindowAbsent) {
  // "3." first stands in a comment before move 2, so the end would come
  // before the start: the game yields no key instead of stopping the run.
  const GameTable games = ReadGames("[White \"A\"]\n\n1.e4 {or 3.d4} e5 2.Nf3 Nc6 3.Bb5 a6 *\n");
  EXPECT_EQ(Extract(games.game(1), Key("NOTA", 3, 5, true)), "");
  // Black's move is simply the token after White's.
  EXPECT_EQ(Extract(games.game(1), Key("NOTA", 1, 2, true)), "1.e4 {or");
}

TEST(ExtractKeyTest, RandomKeysAreNumbersDrawnIndependently) {
  std::string content;
  for (int i = 0; i < 40; ++i) content += "[White \"W\"]\n\n1.e4 *\n";
  const GameTable games = ReadGames(content);
  SortKeyTable table;
  table.key_count = 2;
  table.key(1) = Key("RAND");
  table.key(2) = Key("RAND");
  InternalError error;
  std::mt19937 random(2024);
  std::string work(kKeyWorkBufferSize, '\0');
  IndexTable index;
  BuildIndexRecords(games, table, random, work, index, error);
  int differing = 0;
  std::set<std::string> values;
  for (int i = 1; i <= index.count(); ++i) {
    for (int k = 1; k <= 2; ++k) {
      const std::string value = index.at(i).key(k).str();
      ASSERT_FALSE(value.empty());
      ASSERT_LE(value.size(), 4u);
      ASSERT_TRUE(value == "0" || value[0] != '0') << value;  // no leading zeros
      ASSERT_LE(std::stoi(value), 9999);
      values.insert(value);
    }
    if (index.at(i).key(1) != index.at(i).key(2)) ++differing;
  }
  EXPECT_GT(differing, 30);
  EXPECT_GT(values.size(), 60u);
}

TEST(BuildIndexRecordsTest, FillsEveryGameAndResetsTheMarks) {
  const GameTable games = ReadGames(std::string(kTal) + "[White \"Petrosian\"]\n\n1.c4 *\n" +
                                    "[White \"Spassky\"]\n\n1.d4 *\n");
  SortKeyTable table;
  table.key_count = 2;
  table.key(1) = Key("WHITE");
  table.key(2) = Key("NOTA", 1, 4);
  InternalError error;
  std::mt19937 random(1);
  std::string work(kKeyWorkBufferSize, '\0');
  // A table one record short, with a hole and a record holding stale marks,
  // comes out whole.
  IndexTable index;
  index.refs.emplace_back();
  index.refs.push_back(std::make_unique<IndexRec>());
  index.refs.back()->group_number = 4;
  index.refs.back()->disposition = kDeleted;
  BuildIndexRecords(games, table, random, work, index, error);
  ASSERT_EQ(index.count(), 3);
  const std::vector<std::vector<std::string>> keys = {
      {"Tal", "1.e4"}, {"Petrosian", "1.c4"}, {"Spassky", "1.d4"}};
  for (int i = 1; i <= 3; ++i) {
    ASSERT_NE(index.refs[static_cast<std::size_t>(i - 1)], nullptr) << i;
    EXPECT_EQ(index.at(i).game_number, i);
    EXPECT_EQ(index.at(i).group_number, 0);
    EXPECT_EQ(index.at(i).disposition, kToOutput);
    EXPECT_EQ(index.at(i).key(1), keys[static_cast<std::size_t>(i - 1)][0]);
    EXPECT_EQ(index.at(i).key(2), keys[static_cast<std::size_t>(i - 1)][1]);
  }
}

// Records made together keep their keys through the sort, a key replaced
// later (as a tag edit does) and a second build into a fresh table.
TEST(BuildIndexRecordsTest, PooledRecordsThroughSortEditAndRebuild) {
  const GameTable games = ReadGames(
      "[White \"Tartakower, Savielly\"]\n\n1.e4 *\n[White \"Capablanca, Jose Raul\"]\n\n"
      "1.d4 *\n[White \"Alekhine, Alexander\"]\n\n1.c4 *\n");
  SortKeyTable table;
  for (const SortKey& key : {Key("WHITE"), Key("NOTA")}) table.key(++table.key_count) = key;
  InternalError error;
  std::mt19937 random(1);
  std::string work(kKeyWorkBufferSize, '\0');
  IndexTable index;
  for (int build = 0; build < 2; ++build) {
    AllocateIndexTable(index, games.count());
    BuildIndexRecords(games, table, random, work, index, error);
    SortIndexTable(table, index, 1, index.count(), error);
    ASSERT_FALSE(error) << error.message;
    const std::vector<std::string> sorted = {"Alekhine, Alexander", "Capablanca, Jose Raul",
                                             "Tartakower, Savielly"};
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(index.at(i).key(1), sorted[static_cast<std::size_t>(i - 1)]) << build;
    }
    EXPECT_EQ(index.at(1).key(2), "1.c4");
    const IndexRec copy = index.at(2);
    index.at(2).key(1) = std::string("Capablanca y Graupera, Jose Raul");
    EXPECT_EQ(copy.key(1), "Capablanca, Jose Raul");
    EXPECT_EQ(index.at(2).key(1), "Capablanca y Graupera, Jose Raul");
    EXPECT_EQ(index.at(3).key(1), "Tartakower, Savielly");
  }
}

TEST(IndexHeaderTextTest, CutsAfterTheLastTagOrClosesACutTag) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::string long_value(236, 'a');  // "[Annotator \"" + value + "\"]\r" = 251
  const std::vector<Case> cases = {
      {"[White \"Tal\"]\r[Black \"Kasparov\"]\r1.e4 *", "[White \"Tal\"]\r[Black \"Kasparov\"]"},
      {"[ White \"Tal\" ]\r1.e4 *", "[White \"Tal\"]"},
      {"1.e4 e5 *", ""},
      {"", ""},
      // A "[" without a "]" is no tag.
      {"[White \"Tal\r1.e4 *", ""},
      // The cut at 255 falls inside the Black tag: the part that is there
      // is closed ("[Bla" becomes "[B\"]").
      {"[Annotator \"" + long_value + "\"]\r[Black \"Kasparov\"]\r1.e4 *",
       "[Annotator \"" + long_value + "\"]\r[B\"]"},
      // Spacing the squeeze would change after the last tag is cut off with
      // it; a blank in front goes.
      {"[White \"Tal\"]\r1.e4  e5\t1-0", "[White \"Tal\"]"},
      {"[White \"Tal\"]\r1.e4 e5 ]  1-0", "[White \"Tal\"]\r1.e4 e5]"},
      {" [White \"Tal\"]\r1.e4 *", "[White \"Tal\"]"},
      // An edited text may need the squeeze, and then the blanks inside
      // brackets go as well.
      {"[White  \"Tal\"]\t[ Black \"K\" ]\r1.e4 *", "[White \"Tal\"] [Black \"K\"]"},
      // Squeezed, then cut inside a tag whose "[ " the closing marks replace.
      {"[Annotator  \"" + long_value + "\"]\r[ Black \"Kasparov\"]\r1.e4 *",
       "[Annotator \"" + long_value + "\"]\r[\"]"},
  };
  for (const Case& c : cases) {
    GameEntry game;
    game.text = c.text;
    EXPECT_EQ(IndexHeaderText(game), c.expected) << c.text.substr(0, 40);
  }
}

// The header text step by step: the first 255 characters squeezed, cut
// after the last "]" (or a cut tag closed), blanks inside brackets removed.
std::string PlainHeaderText(std::string_view text) {
  std::string header(text.substr(0, kIndexHeaderLength));
  SqueezeText(header);
  const std::size_t last_close = header.rfind(']');
  const std::size_t last_open = header.rfind('[');
  if (last_close != std::string::npos && last_open != std::string::npos && last_close < last_open) {
    header.replace(header.size() - 2, 2, "\"]");
  } else {
    header.resize(last_close == std::string::npos ? 0 : last_close + 1);
  }
  for (const char* pair : {"[ ", " ]"}) {
    for (std::size_t at = header.find(pair); at != std::string::npos; at = header.find(pair, at)) {
      header.erase(pair[0] == '[' ? at + 1 : at, 1);
    }
  }
  return header;
}

// The in-place reading against the plain steps, on starts that are squeezed
// or not, cut anywhere by the 255 limit, with brackets and blanks at every
// place relative to the 16-byte blocks.
TEST(IndexHeaderTextTest, MatchesThePlainSteps) {
  std::mt19937 random(4);
  const std::string filler(40, 'x');
  const std::vector<std::string> pieces = {
      "[White \"Tal\"]",        "\r", " ", "  ", "\t", "[ ", " ]", "[", "]", "\"", filler, "1.e4 ",
      "[Date \"1990.??.??\"]\r"};
  for (int round = 0; round < 3000; ++round) {
    GameEntry game;
    std::string text = testing::RandomPieces(random, pieces, 30);
    // Every other start squeezed already, as the reader stores them.
    if (round % 2 == 0) SqueezeText(text);
    game.text = text;
    const std::string header = IndexHeaderText(game);
    ASSERT_EQ(header, PlainHeaderText(game.text)) << ::testing::PrintToString(game.text);
    // Tag keys rely on it: their values are not squeezed again.
    ASSERT_TRUE(IsSqueezed(header)) << ::testing::PrintToString(header);
  }
}

TEST(IndexHeaderTextTest, TagCutByTheLimitStillCounts) {
  const std::string filler(226, 'f');  // the Annotator line takes 241 characters
  const GameTable games = ReadGames("[Annotator \"" + filler +
                                    "\"]\n[White \"Steinitz\"]\n[Black \"Lasker\"]\n\n1.e4 *\n");
  const GameEntry& game = games.game(1);
  // 241 + "[White \"" = 249, so the cut leaves "Steini"; its last two
  // characters give way to the closing quote and bracket.
  EXPECT_EQ(Extract(game, Key("WHITE")), "Stei");
  EXPECT_EQ(Extract(game, Key("BLACK")), "");
}

TEST(FindMoveTest, WhiteAndBlackMoves) {
  // Built by hand: the reader would refuse a game that does not start with
  // move 1.
  GameEntry game;
  game.text = "[White \"A\"]\r17.e4 e5 18.Nf3\rNc6 19.Bb5 *";
  game.header_length = 12;
  game.move_text_length = static_cast<std::int16_t>(game.text.size() - 12 - 2);
  const std::string_view text = game.text;
  struct Case {
    std::string label;
    std::string starts_with;  // empty = not found
  };
  const std::vector<Case> cases = {
      {"17w", "17.e4"}, {"17b", "e5 "},    {"18w", "18.Nf3"},
      {"18b", "Nc6"},   {"19w", "19.Bb5"}, {"19b", ""},  // the token after Bb5 is the result
      {"20w", ""},      {"1w", ""},
  };
  for (const Case& c : cases) {
    const int at = FindMove(game, c.label);
    if (c.starts_with.empty()) {
      EXPECT_EQ(at, -1) << c.label;
    } else {
      ASSERT_GE(at, game.header_length) << c.label;
      EXPECT_EQ(text.substr(static_cast<std::size_t>(at), c.starts_with.size()), c.starts_with)
          << c.label;
    }
  }
}

// White's move is where the move number first stands after the header:
// the search by the number's last two characters against a plain search,
// on texts dense with digits and periods and numbers at every place
// relative to the 16-byte blocks.
TEST(FindMoveTest, FindsTheFirstMoveNumberAsAPlainSearchDoes) {
  std::mt19937 random(21);
  const std::vector<std::string> pieces = {"1",   "2",  "12", ".", "1.", "21.",
                                           "e4 ", "\r", " ",  "N", "..."};
  const std::string labels[] = {"1w", "2w", "12w", "21w", "121w", ".w", "w", "1.w"};
  for (int round = 0; round < 3000; ++round) {
    GameEntry game;
    game.text = testing::RandomPieces(random, pieces, 40);
    game.header_length = static_cast<std::int16_t>(random() % (game.text.size() + 2));
    for (const std::string& label : labels) {
      const std::string number = label.substr(0, label.size() - 1) + ".";
      const std::size_t plain =
          game.text.find(number, static_cast<std::size_t>(game.header_length));
      ASSERT_EQ(FindMove(game, label), plain == std::string::npos ? -1 : static_cast<int>(plain))
          << label << " in " << ::testing::PrintToString(game.text) << " from "
          << game.header_length;
    }
  }
}

TEST(FindMoveTest, TagValuesAreNotSearched) {
  const GameTable games = ReadGames("[Round \"17.2\"]\n\n1.e4 e5 *\n");
  EXPECT_EQ(FindMove(games.game(1), "17w"), -1);
}

TEST(ExtractKeyTest, ImpossibleRangesAreInternalErrors) {
  const GameTable games = ReadGames(kTal);
  const GameEntry& game = games.game(1);
  struct Case {
    SortKey key;
    const char* message;
  };
  // The dialogue never makes from > to; a table that has it is broken.
  const std::vector<Case> cases = {
      {Key("NOTA", 6, 3), "Logic 6396"},
      {Key("WHITE", 3, 2), "Logic 7386"},
  };
  for (const Case& c : cases) {
    InternalError error;
    SortKeyTable table;
    std::mt19937 random(1);
    std::string work(kKeyWorkBufferSize, '\0');
    EXPECT_EQ(ExtractKey(game, IndexHeaderText(game), c.key, table, random, work, error), "");
    EXPECT_EQ(error.message, c.message);
  }
}

// Builds the records of a real file with the keys a macro installs.
IndexTable BuildWithMacro(const GameTable& games, char letter, SortKeyTable& table,
                          bool moves_only = false) {
  RunOptions options;
  table.start_macro_letter = letter;
  InstallMacro(letter, table, options);
  InternalError error;
  std::mt19937 random(1);
  std::string work(kKeyWorkBufferSize, '\0');
  IndexTable index;
  AllocateIndexTable(index, games.count());
  BuildIndexRecords(games, table, random, work, index, error, moves_only);
  EXPECT_FALSE(error) << error.message;
  return index;
}

TEST(BuildIndexRecordsTest, RealGamesWithTheMacroKeys) {
  const GameTable games = ReadGames(testing::ReadFileBytes(testing::CorpusPath("London1851.pgn")));
  ASSERT_EQ(games.count(), 251);

  SortKeyTable a;
  const IndexTable full = BuildWithMacro(games, 'A', a);
  ASSERT_EQ(full.count(), 251);
  const IndexRec& first = full.at(1);
  EXPECT_EQ(first.game_number, 1);
  EXPECT_EQ(first.key(1).substr(0, 40), "1.e4 e5 2.f4 exf4 3.Bc4 Qh4+ 4.Kf1 g5 5.");
  // The stored line break after "8.d4 d6" has become a blank.
  EXPECT_NE(first.key(1).str().find("8.d4 d6 9.e5 Bg4"), std::string::npos);
  EXPECT_EQ(first.key(1).str().substr(first.key(1).size() - 19), "27.hxg5 hxg5 28.Rh7");
  EXPECT_EQ(first.key(2), "Anderssen, Adolf");
  EXPECT_EQ(first.key(3), "Slous, FL.");
  EXPECT_EQ(first.key(4), "London2");
  EXPECT_EQ(first.key(5), "London");
  EXPECT_EQ(first.key(6), "1851.??.??");
  EXPECT_EQ(first.key(7), "");  // Round "?"
  EXPECT_EQ(first.key(8), "1-0");

  SortKeyTable c;
  const IndexTable partial = BuildWithMacro(games, 'C', c);
  EXPECT_EQ(partial.at(1).key(1), "21.Bc3 Ng3+ 22.Kf3 Nxh1 23.Bxh8 Rxh8 24.Rxh1 Ne5+");
  EXPECT_EQ(partial.at(1).key(2), full.at(1).key(1));
  EXPECT_EQ(partial.at(1).key(5), "London London2");
  for (int i = 1; i <= partial.count(); ++i) {
    const IndexRec& record = partial.at(i);
    EXPECT_EQ(record.game_number, i);
    EXPECT_EQ(record.group_number, 0);
    for (int k = 1; k <= 8; ++k) {
      EXPECT_EQ(record.key(k).str().find_first_of("\r\n"), std::string::npos) << i << " key " << k;
    }
    // A window present starts at White's 21st move and ends with a move of
    // Black's 24th at the latest.
    if (!record.key(1).empty()) {
      EXPECT_EQ(record.key(1).substr(0, 3), "21.") << i;
      EXPECT_EQ(record.key(1).str().find("25."), std::string::npos) << i;
    }
  }
}

// The online example file: games 1 and 2 are the Opera game with clocks and
// plain, 3 and 4 the Immortal game, 10 and 11 the Game of the Century whole
// and cut at move 30 with clocks.
TEST(BuildIndexRecordsTest, MovesOnlyKeysMeetAcrossClocksAndComments) {
  const GameTable games =
      ReadGames(testing::ReadFileBytes(std::string(QUILLON_SOURCE_DIR) + "/demo/Online.pgn"));
  ASSERT_EQ(games.count(), 12);
  const std::vector<GameEntry> before = games.entries;
  for (const bool moves_only : {false, true}) {
    SortKeyTable a;
    const IndexTable full = BuildWithMacro(games, 'A', a, moves_only);
    EXPECT_EQ(full.at(1).key(1) == full.at(2).key(1), moves_only);
    EXPECT_EQ(full.at(3).key(1) == full.at(4).key(1), moves_only);
    EXPECT_NE(full.at(10).key(1), full.at(11).key(1));

    SortKeyTable c;
    const IndexTable partial = BuildWithMacro(games, 'C', c, moves_only);
    EXPECT_EQ(partial.at(3).key(1) == partial.at(4).key(1), moves_only);
    EXPECT_EQ(partial.at(10).key(1) == partial.at(11).key(1), moves_only);
    EXPECT_EQ(partial.at(3).key(5), "https://play.example.org/Lq3mTz8R London casual game");
  }
  SortKeyTable a;
  const IndexTable full = BuildWithMacro(games, 'A', a, true);
  SortKeyTable a_raw;
  const IndexTable raw = BuildWithMacro(games, 'A', a_raw, false);
  for (int g = 1; g <= games.count(); ++g) {
    for (int k = 2; k <= 8; ++k) EXPECT_EQ(full.at(g).key(k), raw.at(g).key(k)) << g << " " << k;
  }
  EXPECT_EQ(full.at(2).key(1), raw.at(2).key(1)) << "a plain copy reads the same";
  EXPECT_EQ(full.at(2).key(1),
            "1.e4 e5 2.Nf3 d6 3.d4 Bg4 4.dxe5 Bxf3 5.Qxf3 dxe5 6.Bc4 Nf6 7.Qb3 Qe7 8.Nc3 c6 "
            "9.Bg5 b5 10.Nxb5 cxb5 11.Bxb5+ Nbd7 12.O-O-O Rd8 13.Rxd7 Rxd7 14.Rd1 Qe6 "
            "15.Bxd7+ Nxd7 16.Qb8+ Nxb8 17.Rd8#");
  SortKeyTable c;
  const IndexTable partial = BuildWithMacro(games, 'C', c, true);
  EXPECT_EQ(partial.at(11).key(1), "21.Kg1 Ne2+ 22.Kf1 Nc3+ 23.Kg1 axb6 24.Qb4 Ra4");
  const std::string whole = partial.at(11).key(2).str();
  EXPECT_EQ(whole.substr(whole.size() - 11), "30.Nxe1 Bd5");
  // The games themselves are not changed.
  for (int g = 1; g <= games.count(); ++g) EXPECT_EQ(games.game(g).text, before[g - 1].text) << g;
}

// A typed move range finds the same moves in a copy with clocks, comments
// and black move numbers, whose clock "0:02:17.9" would otherwise be taken
// for move 17.
TEST(BuildIndexRecordsTest, MovesOnlyMoveRange) {
  const GameTable games = ReadGames(
      "[Event \"a\"]\n\n1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 1-0\n\n"
      "[Event \"b\"]\n\n1. e4 {[%clk 0:02:17.9]} 1... e5 {[%clk 0:02:59]} 2. Nf3 $1\n"
      "{ [%clk 0:02:50] } 2... Nc6 (2... d6) 3. Bb5! a6 { [%clk 0:02:40] } 1-0\n");
  ASSERT_EQ(games.count(), 2);
  SortKeyTable table;
  table.key_count = 2;
  table.key(1) = Key("NOTA", PlyOfText("2w"), PlyOfText("3w"), true);
  table.key(2) = Key("NOTA", 5, 12);
  InternalError error;
  std::mt19937 random(1);
  std::string work(kKeyWorkBufferSize, '\0');
  IndexTable index;
  BuildIndexRecords(games, table, random, work, index, error, true);
  EXPECT_FALSE(error) << error.message;
  for (int g = 1; g <= 2; ++g) {
    EXPECT_EQ(index.at(g).key(1), "2.Nf3 Nc6 3.Bb5") << g;
    EXPECT_EQ(index.at(g).key(2), "e5 2.Nf") << g;  // columns 5 to 12, trimmed
  }
  BuildIndexRecords(games, table, random, work, index, error, false);
  EXPECT_NE(index.at(2).key(1), index.at(1).key(1));
}

TEST(BuildIndexRecordsTest, LongHeadersOfModernGames) {
  const GameTable games = ReadGames(testing::ReadFileBytes(testing::CorpusPath("tatamast22.pgn")));
  ASSERT_GT(games.count(), 0);
  SortKeyTable table;
  table.key_count = 4;
  table.key(1) = Key("WHITE");
  table.key(2) = Key("EVENTDATE");  // the 17th header line, beyond 255 characters
  table.key(3) = Key("ECO", 1, 1);
  table.key(4) = Key("WHITEELO");
  InternalError error;
  std::mt19937 random(1);
  std::string work(kKeyWorkBufferSize, '\0');
  IndexTable index;
  BuildIndexRecords(games, table, random, work, index, error);
  ASSERT_EQ(index.count(), games.count());
  EXPECT_EQ(index.at(1).key(1), "Esipenko, Andrey");
  EXPECT_EQ(index.at(1).key(2), "");
  EXPECT_EQ(index.at(1).key(3), "D");
  EXPECT_EQ(index.at(1).key(4), "2714");
}

}  // namespace
}  // namespace quillon
