// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/tags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/game_table.h"
#include "platform/console.h"
#include "support/test_support.h"
#include "text/strings.h"

namespace quillon {
namespace {

TEST(TagValueTest, Table) {
  struct Case {
    std::string name, header, expected;
  };
  const std::string two_tags = "[Black \"Anderssen\"]\r[White \"Morphy\"]";
  // The rows fix how a value is bounded: it may lack quotes ("[Round 3]" gives "3"), and without a
  // closing quote it ends at the bracket or at the end of the text. Blanks at its ends go and
  // inner runs shrink to one, so "  4   b " reads "4 b". A value of just "?" counts as empty, but
  // question marks inside a date stay.
  const std::vector<Case> cases = {
      {"white", "[White \"Smith\"]", "Smith"},
      {"WHITE", "[White \"Smith\"]", "Smith"},
      {"White", "[WHITE \"Smith\"]", "Smith"},
      {"White", two_tags, "Morphy"},
      {"Black", two_tags, "Anderssen"},
      // The first prefix match wins, so the longer name comes out.
      {"White", "[WhiteElo \"2700\"]\r[White \"Smith\"]", "Elo"},
      {"White", "[White \"\"]", ""},
      {"White", "[White \"?\"]", ""},
      {"Date", "[Date \"1858.??.??\"]", "1858.??.??"},
      {"Round", "[Round 3]", "3"},
      {"Round", "[Round \"  4   b \"]", "4 b"},
      {"White", "[White]", ""},
      {"White", "[White   ]", ""},
      {"White", "[White \"Smith", "Smith"},
      {"White", "[White \"Smith]", "Smith"},
      {"White", "[White", ""},
      {"White", "[White ", ""},
      {"Event", "[White \"Smith\"]", ""},
      {"White", "", ""},
      {"White", "White \"Smith\"", ""},  // no bracket, no tag
      {"wHiTe", "[wHITE \"Smith\"]", "Smith"},
      {"WhiteElo", "[White \"Smith\"]", ""},  // longer than what follows the bracket
      // The first "[White" counts even inside another tag's value.
      {"White", "[Event \"a[White\"]\r[White \"Tal\"]", ""},
      {"White", "[Event \"a[Whit\"]\r[White \"Tal\"]", "Tal"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(TagValue(k.name, k.header), k.expected) << k.name << " in " << k.header;
    // The second lookup expects a squeezed header, so rows with runs of blanks are checked through
    // TagValue alone.
    if (IsSqueezed(k.header)) {
      EXPECT_EQ(TagValueOfSqueezed(k.name, k.header), k.expected) << k.name << " in " << k.header;
    }
  }
}

// On squeezed headers the value needs no second squeeze: both readings
// agree on values with blanks at their ends, "?" with blanks, values cut by
// a line break or a missing quote, and names that are prefixes of others.
TEST(TagValueTest, SqueezedHeadersGiveTheSameValues) {
  // A fixed seed makes the generator give the same numbers on every run, so a failing header can
  // be met again.
  std::mt19937 random(22);
  // These are fragments rather than whole tags: joined at random they also give unclosed quotes,
  // lone brackets and tags opening inside values.
  const std::vector<std::string> pieces = {"[White \"", "[Date ", "[WhiteElo \"", "\"]", "]", "\"",
                                           " ",         "?",      "Tal",          "\r",  "[", "a b",
                                           "\t",        "  "};
  // "W" is a prefix of both White and WhiteElo, "Black" occurs in no piece and so must come out
  // empty, and the empty name is a case of its own.
  const std::string names[] = {"WHITE", "Date", "whiteelo", "Black", "W", ""};
  for (int round = 0; round < 3000; ++round) {
    std::string header = testing::RandomPieces(random, pieces, 16);
    // Squeezing comes before both lookups, because TagValueOfSqueezed relies on it and both must
    // see the same text.
    SqueezeText(header);
    for (const std::string& name : names) {
      // PrintToString shows carriage returns and tabs as escapes; printed raw, they would garble
      // the failure message.
      ASSERT_EQ(TagValueOfSqueezed(name, header), TagValue(name, header))
          << name << " in " << ::testing::PrintToString(header);
    }
  }
}

// The one-walk lookup answers every name on its own as the lookup that
// scans the header does: first match wins, prefixes of longer names, any
// case, empty names, values without quotes or brackets, brackets inside
// values, and headers longer than the 255 characters seen.
std::string OneWalkValue(const std::string& name, std::string_view header) {
  TagNames names;
  // With a single name added, the walk has one value to deliver, so the address of one view is
  // enough room for the output.
  names.Add(name);
  std::string_view value;
  TagValuesOfSqueezed(names, header, &value);
  // A view owns no characters, so the value is copied out before the local names go out of scope.
  return std::string(value);
}

TEST(TagValuesOfSqueezedTest, OneNameAnswersAsTheScanningLookup) {
  std::mt19937 random(23);
  const std::vector<std::string> pieces = {
      "[White \"", "[white ", "[WhiteElo \"", "[Date ", "[Event \"", "[Site", "\"]", "]", "\"", " ",
      "?", "Tal", "\r", "[", "a b", "[Black ", "[ECO \"C6\"]", "[[", std::string(40, 'x'), "[W",
      // Bytes next to the letters, and
      // Latin-1 letters, never folded.
      "[W@", "[w`", "[W{", "[W\xc1", "[W\xe1", "[WHITEELOX ", "[whiteElox"};
  // "@" and "`" differ only in bit 0x20, as "[" and "{" or \xC1 and \xE1 do, and that same bit
  // separates upper from lower case. A compare that folded case by setting the bit on every byte
  // would take "[W@" for the name "W`"; these names and the pieces above would expose it.
  const std::string names[] = {"WHITE", "Date",  "whiteelo", "Black",     "W",         "",
                               "Event", "Site",  "Eco",      "Whit",      "ECOX",      "W@",
                               "W`",    "W\xe1", "w\xc1",    "WhiteEloX", "whiteelox "};
  for (int round = 0; round < 4000; ++round) {
    // Even and odd rounds use different sizes, so both short headers and headers running past the
    // 255 visible characters can come up.
    std::string header = testing::RandomPieces(random, pieces, round % 2 == 0 ? 12 : 40);
    SqueezeText(header);
    for (const std::string& name : names) {
      ASSERT_EQ(OneWalkValue(name, header), TagValueOfSqueezed(name, header))
          << name << " in " << ::testing::PrintToString(header);
    }
  }
  // The padding is 12 + 230 + 2 + 1 = 245 characters, which leaves ten visible ones for the tag
  // after it. The tags below end before, exactly at, or beyond that cut.
  const std::string padding = "[Annotator \"" + std::string(230, 'a') + "\"]\r";
  // These headers are not passed through SqueezeText, so they must be written squeezed, with
  // single blanks only. The last three cover a repeated tag, an empty header and a bracket with
  // nothing after it.
  for (const std::string& header :
       {padding + "[Black \"Steinitz\"]", padding + "[ECO \"C6\"]",
        padding + "[Event \"x\"]\r[Site \"London\"]",
        std::string("[White \"Smith\"]\r[White \"Tal\"]"), std::string(), std::string("[")}) {
    for (const std::string& name : names) {
      EXPECT_EQ(OneWalkValue(name, header), TagValueOfSqueezed(name, header))
          << name << " in " << header.substr(0, 20);
    }
  }
}

// Several names found in one walk get the values each lookup on its own
// gives: the same name twice, names sharing a first letter or a prefix,
// names longer than eight characters (the word compare and the rest), the
// empty name, names too long for the brackets near the header's end, and
// sets of the macros' names.
TEST(TagValuesOfSqueezedTest, AnswerAsOneLookupPerName) {
  std::mt19937 random(24);
  const std::vector<std::string> pieces = {"[White \"",
                                           "[white ",
                                           "[WhiteElo \"",
                                           "[Date ",
                                           "[Event \"",
                                           "[Site",
                                           "\"]",
                                           "]",
                                           "\"",
                                           " ",
                                           "?",
                                           "Tal",
                                           "\r",
                                           "[",
                                           "a b",
                                           "[Black ",
                                           "[Round \"3\"]",
                                           "[Result \"1-0\"]",
                                           "[[",
                                           std::string(40, 'x'),
                                           "[W",
                                           "[W\xe1",
                                           "[WhiteEloX ",
                                           "[whiteElox",
                                           "[BlackFideId \"1\"]"};
  // Each set stresses names against one another within one walk. "Site" and "Event" stand twice
  // and must be answered at both places, "WHITEELO" and "WhiteEloX" part only at the ninth
  // character, and "BLACKFIDEIDS" is one character longer than the tag that occurs.
  const std::vector<std::vector<std::string>> name_sets = {
      {"WHITE", "BLACK", "EVENT", "SITE", "DATE", "ROUND", "RESULT"},
      {"WHITE", "DATE"},
      {"Site", "Event", "WHITE", "Site", "Event"},
      {"W", "WHITE", "WHITEELO", "WhiteEloX", "whiteelox ", ""},
      {"BlackFideId", "BLACKFIDEIDS", "R", "RE", "Round", "W\xe1", "w\xc1", "[", "\""},
  };
  for (int round = 0; round < 3000; ++round) {
    std::string header = testing::RandomPieces(random, pieces, round % 2 == 0 ? 12 : 40);
    SqueezeText(header);
    for (const auto& set : name_sets) {
      TagNames names;
      // Add returns the index of the name, counting from 0, and a repeated name gets an index of
      // its own. The comparison below depends on this: values[j] must belong to set[j].
      for (std::size_t j = 0; j < set.size(); ++j) ASSERT_EQ(names.Add(set[j]), j);
      // The lookup gets only a bare pointer, so the array must already hold one view per name
      // before the call.
      std::vector<std::string_view> values(set.size());
      TagValuesOfSqueezed(names, header, values.data());
      for (std::size_t j = 0; j < set.size(); ++j) {
        ASSERT_EQ(std::string(values[j]), TagValueOfSqueezed(set[j], header))
            << set[j] << " in " << ::testing::PrintToString(header);
      }
    }
  }
}

TEST(TagValueTest, OnlyTheFirst255CharactersAreSeen) {
  std::string padding = "[Annotator \"" + std::string(230, 'a') + "\"]\r";
  ASSERT_EQ(padding.size(), 245u);
  // The header is cut at 255 characters, and so is a value running into the cut.
  EXPECT_EQ(TagValue("Black", padding + "[Black \"Steinitz\"]"), "St");
  // "[ECO "C6"]" is exactly ten characters, so it ends on character 255 and its value is still
  // whole.
  EXPECT_EQ(TagValue("Eco", padding + "[ECO \"C6\"]"), "C6");
  // The Event tag alone takes eleven characters, one more than is visible, so the Site tag starts
  // wholly beyond the cut.
  EXPECT_EQ(TagValue("Site", padding + "[Event \"x\"]\r[Site \"London\"]"), "");
}

// A stored game as the reader leaves it: lines joined by CR.
GameEntry MakeGame(const std::string& header, const std::string& moves, std::int16_t result) {
  GameEntry entry;
  entry.text = header + moves;
  // The header must end with its carriage return, so that its length is also the offset of the
  // first move.
  entry.header_length = static_cast<std::int16_t>(header.size());
  // The 4 covers a three-character result word and the one character before it: "1.e4 e5 1-0" has
  // 11 characters and a move text of 7. With "1/2-1/2" at the end this length would be wrong.
  entry.move_text_length = static_cast<std::int16_t>(moves.size() - 4);
  entry.set_result_code(result);
  return entry;
}

// 68 characters with the closing carriage return. "1.e4" does not occur in it, so a search for
// that text finds the start of the moves.
const std::string kHeader =
    "[Event \"Paris\"]\r[White \"Morphy\"]\r[Black \"Duke Karl\"]\r[Result \"1-0\"]\r";
const std::string kMoves = "1.e4 e5 2.Nf3 d6 3.d4 Bg4 1-0";

TEST(ReplaceTagValueTest, ReplacesTheExactLineAndRecomputesLengths) {
  struct Case {
    // The new value stands before the old one, in the order ReplaceTagValue takes them; as both
    // are strings, the compiler would not notice a swap.
    std::string new_value, old_value, name;
    bool expected;
    std::string result_line;  // the Result line afterwards
  };
  const std::vector<Case> cases = {
      {"0-1", "1-0", "Result", true, "[Result \"0-1\"]"},
      {"0-1", "1-0", "RESULT", true, "[Result \"0-1\"]"},
      {"0-1", "1-0", "result", true, "[Result \"0-1\"]"},
      {"1/2-1/2", "1-0", "Result", true, "[Result \"1/2-1/2\"]"},
      {"", "1-0", "Result", true, "[Result \"\"]"},
      {"1-0", "0-1", "Result", false, "[Result \"1-0\"]"},   // not the stored value
      {"0-1", "1-0 ", "Result", false, "[Result \"1-0\"]"},  // exact match only
      {"0-1", "1-0", "Resul", false, "[Result \"1-0\"]"},    // no prefix match here
  };
  for (const auto& k : cases) {
    GameTable games;
    games.entries.push_back(MakeGame(kHeader, kMoves, kResultWhiteWon));
    ScriptedConsole console;
    EXPECT_EQ(
        ReplaceTagValue(ShowingTextProblems(console), games, k.new_value, k.old_value, 1, k.name),
        k.expected)
        << k.name << " " << k.old_value;
    const GameEntry& game = games.game(1);
    EXPECT_NE(game.text.find(k.result_line), std::string::npos) << game.text;
    std::size_t move_one = game.text.find("1.e4");
    // The expected lengths are measured in the resulting text, so one check serves replaced and
    // refused rows. For "1/2-1/2" the header grows from 68 to 72 while the move text stays at 25;
    // a refused row keeps 68 and 25.
    EXPECT_EQ(game.header_length, static_cast<std::int16_t>(move_one));
    EXPECT_EQ(game.move_text_length, static_cast<std::int16_t>(game.text.size() - move_one - 4));
    EXPECT_EQ(console.transcript(), "");
  }
}

TEST(ReplaceTagValueTest, NewValueCanOpenAFurtherTagLine) {
  GameTable games;
  games.entries.push_back(MakeGame(kHeader, kMoves, kResultWhiteWon));
  // The new value goes in as it is, between the quotes of the old one. Its own quote and bracket
  // close the Result tag, and the quote and bracket already stored close the Error tag. The header
  // grows by 25 characters, from 68 to 93.
  ScriptedConsole console;
  ASSERT_TRUE(ReplaceTagValue(ShowingTextProblems(console), games,
                              "1-0\"]\r[Error \"Duplicate of 3", "1-0", 1, "Result"));
  const std::string expected_header =
      "[Event \"Paris\"]\r[White \"Morphy\"]\r[Black \"Duke Karl\"]\r[Result \"1-0\"]\r"
      "[Error \"Duplicate of 3\"]\r";
  EXPECT_EQ(games.game(1).text, expected_header + kMoves);
  EXPECT_EQ(games.game(1).header_length, static_cast<std::int16_t>(expected_header.size()));
}

TEST(ReplaceTagValueTest, SizeLimits) {
  struct Case {
    int text_size;  // size of the stored text
    int growth;     // how much longer the new value is than the old
    bool expected;
  };
  // The longest tag line here has 10 + 56 = 66 characters, far below the limit for a single line,
  // so a refusal can only come from the size of the whole text.
  const std::vector<Case> cases = {
      {9000, 49, true},   // 9049 characters still fit the work area
      {9000, 50, false},  // 9050 do not
      {9000, -2, true},
      // A longer game has the same room beyond its own length.
      {9001, -2, true},
      {12000, 49, true},
      {12000, 50, false},
  };
  for (const auto& k : cases) {
    std::string moves_start = "1.e4 e5 {";
    std::string moves_end = "} 1-0";
    // The fixed parts take 68 + 9 + 5 = 82 characters, so a text of 9000 needs 8918 of filler. The
    // filler sits inside a brace comment, and the result word stays last, where the lengths are
    // worked out from.
    int filler =
        k.text_size - static_cast<int>(kHeader.size() + moves_start.size() + moves_end.size());
    std::string moves =
        moves_start + std::string(static_cast<std::size_t>(filler), 'x') + moves_end;
    GameTable games;
    games.entries.push_back(MakeGame(kHeader, moves, kResultWhiteWon));
    ASSERT_EQ(games.game(1).text.size(), static_cast<std::size_t>(k.text_size));
    // This must be a copy, not a reference, because the replacement changes the table's own entry.
    const GameEntry before = games.game(1);
    std::string old_value = "Morphy";
    // For a negative growth the sum is unsigned and wraps round to the right length: 6 and -2 give
    // 4, hence "Morp". This holds only while the cut is no longer than the name.
    std::string new_value = k.growth >= 0
                                ? old_value + std::string(static_cast<std::size_t>(k.growth), 'y')
                                : old_value.substr(0, old_value.size() + k.growth);
    ScriptedConsole console;
    EXPECT_EQ(
        ReplaceTagValue(ShowingTextProblems(console), games, new_value, old_value, 1, "White"),
        k.expected)
        << k.text_size << " " << k.growth;
    const GameEntry& after = games.game(1);
    if (k.expected) {
      EXPECT_EQ(after.text.size(), static_cast<std::size_t>(k.text_size + k.growth));
      // The whole change falls into the header, so its length moves by the growth and the move
      // text keeps its own.
      EXPECT_EQ(after.header_length, before.header_length + k.growth);
      EXPECT_EQ(after.move_text_length, before.move_text_length);
    } else {
      EXPECT_EQ(after.text, before.text);
      EXPECT_EQ(after.header_length, before.header_length);
    }
  }
}

TEST(ReplaceTagValueTest, TagLinesLongerThanAShortStringAreRefusedWhole) {
  // "[White \"" and "\"]" take 10 characters, so a 245-character value makes
  // a line of exactly 255 and one more character would have to be cut off.
  struct Case {
    std::size_t old_length;
    std::size_t new_length;
    bool expected;
  };
  // The last row has the long line on the stored side: it is 256 characters, so even a shorter new
  // value does not get it replaced.
  const Case cases[] = {
      {6, 245, true},
      {6, 246, false},
      {246, 6, false},
  };
  for (const Case& c : cases) {
    const std::string old_value(c.old_length, 'm');
    const std::string new_value(c.new_length, 'n');
    GameTable games;
    games.entries.push_back(MakeGame("[White \"" + old_value + "\"]\r[Black \"Duke\"]\r",
                                     "1.e4 e5 1-0", kResultWhiteWon));
    const GameEntry before = games.game(1);
    ScriptedConsole console;
    EXPECT_EQ(
        ReplaceTagValue(ShowingTextProblems(console), games, new_value, old_value, 1, "White"),
        c.expected)
        << c.old_length << " " << c.new_length;
    if (c.expected) {
      // The search includes the closing quote, bracket and carriage return, so a value that had
      // been cut short would not match.
      EXPECT_NE(games.game(1).text.find("[White \"" + new_value + "\"]\r"), std::string::npos);
    } else {
      EXPECT_EQ(games.game(1).text, before.text);
    }
  }
}

TEST(ReplaceTagValueTest, BadEndingKeepsOldLengthsAndIsReported) {
  GameTable games;
  // The expected message names game 7, so the table needs seven entries.
  for (int i = 0; i < 7; ++i) {
    games.entries.push_back(MakeGame(kHeader, "1.e4 e5 (1-0)", kResultWhiteWon));
  }
  // 11 and 22 are deliberately not the real lengths. A recomputed header length would be 71, as
  // the new name is three characters longer, so finding 11 and 22 again shows that nothing was
  // recomputed.
  games.game(7).header_length = 11;
  games.game(7).move_text_length = 22;
  ScriptedConsole console;
  // The call still returns true: the tag is replaced even though the closing parenthesis keeps the
  // lengths from being worked out.
  EXPECT_TRUE(
      ReplaceTagValue(ShowingTextProblems(console), games, "Anderssen", "Morphy", 7, "White"));
  EXPECT_NE(games.game(7).text.find("[White \"Anderssen\"]"), std::string::npos);
  EXPECT_EQ(games.game(7).header_length, 11);
  EXPECT_EQ(games.game(7).move_text_length, 22);
  EXPECT_NE(console.transcript().find("end string error, game#7 ref 8472"), std::string::npos)
      << console.transcript();
}

TEST(ReplaceTagValueTest, GameNumberOutsideTheTableIsRefused) {
  GameTable games;
  games.entries.push_back(MakeGame(kHeader, kMoves, kResultWhiteWon));
  ScriptedConsole console;
  // Games are numbered from 1, so in a table of one game these are the numbers just outside it on
  // both sides, and a negative one.
  for (int number : {0, -1, 2}) {
    EXPECT_FALSE(
        ReplaceTagValue(ShowingTextProblems(console), games, "0-1", "1-0", number, "Result"))
        << number;
  }
  EXPECT_EQ(games.game(1).text, kHeader + kMoves);
}

TEST(PlyTextTest, Table) {
  struct Case {
    std::int16_t ply;
    std::string expected;
  };
  // An even ply n gives n/2 and "b", an odd one (n + 1)/2 and "w": 33 becomes "17w". For 32767 the
  // sum is 32768, which no longer fits 16 bits, so it has to be formed in a wider type.
  const std::vector<Case> cases = {
      {1, "1w"}, {2, "1b"},         {33, "17w"},         {40, "20b"},
      {0, "0b"}, {32767, "16384w"}, {-32768, "-16384b"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(PlyText(k.ply), k.expected) << k.ply;
  }
}

TEST(PlyOfTextTest, Table) {
  struct Case {
    std::string label;
    std::int16_t expected;
  };
  // Move n is ply 2n - 1 for White and 2n for Black, and a label without a letter means White:
  // "17" gives 33. The letter may stand on either side of the number, blanks are ignored, and with
  // both letters "b" decides. A missing number counts as 0, so "b" gives 0 and an empty label
  // gives -1, the same value that refused labels get.
  const std::vector<Case> cases = {
      {"17w", 33},         {"17", 33},        {"17W", 33}, {"20b", 40},
      {"20B", 40},         {"b", 0},          {"", -1},    {"0w", -1},
      {"12 b", 24},        {"  12   B ", 24}, {"w20", 39}, {"b20", 40},
      {"xyz", -1},         {"1x", -1},        {"1wb", 2},  {"16384w", 32767},
      {"16385w", -1},       // beyond a 16-bit ply
      {"99999999999b", 0},  // no number, as for "b" alone
  };
  for (const auto& k : cases) {
    EXPECT_EQ(PlyOfText(k.label), k.expected) << "[" << k.label << "]";
  }
}

TEST(PlyOfTextTest, ReadsBackEveryLabel) {
  // The counter is an int because a 16-bit one could not pass INT16_MAX, and the loop would have
  // no proper end.
  for (int ply = 1; ply <= INT16_MAX; ++ply) {
    ASSERT_EQ(PlyOfText(PlyText(static_cast<std::int16_t>(ply))), ply);
  }
}

TEST(TextToStringTest, Table) {
  EXPECT_EQ(TextToString(""), "");
  EXPECT_EQ(TextToString("[White \"A\"]\r1.e4 1-0"), "[White \"A\"]\r1.e4 1-0");
  std::string text(300, 'g');
  // The result holds at most 255 characters: of 300 the first 255 are kept and the rest dropped
  // without an error.
  EXPECT_EQ(TextToString(text), std::string(255, 'g'));
}

}  // namespace
}  // namespace quillon
