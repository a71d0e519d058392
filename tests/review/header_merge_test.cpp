// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/header_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace quillon {
namespace {

// A stored header: each line followed by a CR.
std::string Header(std::initializer_list<const char*> lines) {
  std::string header;
  for (const char* line : lines) {
    header += line;
    header += '\r';
  }
  return header;
}

// Writes the taken values as one string, so that a case can check names, values, sources and order
// at once. A "+" marks a tag the kept header lacked, a "=" one whose value was replaced:
// "Round=8@2;" is a vague Round replaced by the 8 of copy 2, "ECO+C41@3;" an ECO added from copy
// 3.
std::string TakenList(const HeaderMergeResult& result) {
  std::string list;
  for (const TagTaken& t : result.taken) {
    list += t.name + (t.was_missing ? "+" : "=") + t.value + "@" + std::to_string(t.copy) + ";";
  }
  return list;
}

// The contradictions, after the copies left out as other players' games.
std::string ConflictList(const HeaderMergeResult& result) {
  std::string list;
  for (int copy : result.left_out) list += "out@" + std::to_string(copy) + ";";
  for (const TagConflict& c : result.conflicts) {
    list += c.name + ":" + (c.kept_missing ? "(none)" : c.kept_value) + "|" + c.other_value + "@" +
            std::to_string(c.copy) + ";";
  }
  return list;
}

// One join and its full outcome. Copies are numbered from 1 in the order of headers, and kept is
// such a number, as are those after the "@" in taken and conflicts.
struct MergeCase {
  const char* what;
  std::vector<std::string> headers;
  int kept;
  std::string merged;  // the merged header
  std::string taken;
  std::string conflicts;
};

TEST(MergeHeadersTest, TakesWhatTheKeptHeaderLacksAndListsContradictions) {
  // Three cases share this header. Its Date, Round and White are all vague, so each case also
  // shows that a value no other copy improves stays as it is.
  const std::string plain = Header({"[Event \"Vienna\"]", "[Date \"1910.??.??\"]", "[Round \"?\"]",
                                    "[White \"Reti\"]", "[Result \"1-0\"]"});
  // In the case on missing tags, EventDate goes after Event, Round after Date and WhiteTitle after
  // White, as in copy 2. WhiteElo follows Result, and each later tag follows the one just added,
  // so the run keeps its order. A replaced value changes in place and the tag keeps its own
  // spelling: "round" stays lower case and shares its line with Event. Values keep their
  // backslashes, so an escaped quote is still escaped when it is written into the joined header.
  // Letter case alone makes no contradiction, as the two spellings of the London site show.
  const MergeCase cases[] = {
      {"a vague Round is replaced where it stands",
       {Header({"[Event \"Paris\"]", "[Round \"?\"]"}),
        Header({"[Event \"Paris\"]", "[Round \"8\"]"})},
       1,
       Header({"[Event \"Paris\"]", "[Round \"8\"]"}),
       "Round=8@2;",
       ""},
      {"empty and \"-\" values are vague on either side",
       {Header({"[Site \"\"]", "[Round \"-\"]", "[TimeControl \"-\"]"}),
        Header({"[Site \"Paris\"]", "[Round \"3\"]", "[TimeControl \"?\"]"})},
       1,
       Header({"[Site \"Paris\"]", "[Round \"3\"]", "[TimeControl \"-\"]"}),
       "Site=Paris@2;Round=3@2;",
       ""},
      {"missing tags go after the tag they follow in their copy",
       {Header({"[Event \"E\"]", "[Date \"2001.01.01\"]", "[White \"A\"]", "[Result \"1-0\"]"}),
        Header({"[Event \"E\"]", "[EventDate \"2001.01.01\"]", "[Date \"2001.01.01\"]",
                "[Round \"4\"]", "[White \"A\"]", "[WhiteTitle \"GM\"]", "[Result \"1-0\"]",
                "[WhiteElo \"2710\"]", "[BlackElo \"2650\"]", "[ECO \"C41\"]",
                "[TimeControl \"40/7200\"]"})},
       1,
       Header({"[Event \"E\"]", "[EventDate \"2001.01.01\"]", "[Date \"2001.01.01\"]",
               "[Round \"4\"]", "[White \"A\"]", "[WhiteTitle \"GM\"]", "[Result \"1-0\"]",
               "[WhiteElo \"2710\"]", "[BlackElo \"2650\"]", "[ECO \"C41\"]",
               "[TimeControl \"40/7200\"]"}),
       "EventDate+2001.01.01@2;Round+4@2;WhiteTitle+GM@2;WhiteElo+2710@2;BlackElo+2650@2;"
       "ECO+C41@2;TimeControl+40/7200@2;",
       ""},
      {"a tag with nothing before it in its copy goes to the front",
       {Header({"[White \"A\"]"}), Header({"[Annotator \"Ben\"]", "[White \"A\"]"})},
       1,
       Header({"[Annotator \"Ben\"]", "[White \"A\"]"}),
       "Annotator+Ben@2;",
       ""},
      {"a date with ?? takes the digits of an agreeing date",
       {plain, Header({"[Date \"1910.05.12\"]"})},
       1,
       Header({"[Event \"Vienna\"]", "[Date \"1910.05.12\"]", "[Round \"?\"]", "[White \"Reti\"]",
               "[Result \"1-0\"]"}),
       "Date=1910.05.12@2;",
       ""},
      {"a date of another year is a conflict and stays",
       {plain, Header({"[Date \"1911.05.12\"]"})},
       1,
       plain,
       "",
       "Date:1910.??.??|1911.05.12@2;"},
      {"a fuller date is not a vaguer one",
       {Header({"[Date \"1910.05.12\"]"}), Header({"[Date \"1910.??.??\"]"})},
       1,
       Header({"[Date \"1910.05.12\"]"}),
       "",
       ""},
      {"of three agreeing dates the most precise is taken",
       {Header({"[Date \"1910.??.??\"]"}), Header({"[Date \"1910.05.??\"]"}),
        Header({"[Date \"1910.05.12\"]"})},
       1,
       Header({"[Date \"1910.05.12\"]"}),
       "Date=1910.05.12@3;",
       ""},
      {"dates that disagree with each other: nothing taken, all listed",
       {Header({"[Date \"1910.??.??\"]"}), Header({"[Date \"1910.05.??\"]"}),
        Header({"[Date \"1910.06.12\"]"})},
       1,
       Header({"[Date \"1910.??.??\"]"}),
       "",
       "Date:1910.??.??|1910.05.??@2;Date:1910.??.??|1910.06.12@3;"},
      {"a surname alone takes the full name",
       {plain, Header({"[White \"Reti,Richard\"]"})},
       1,
       Header({"[Event \"Vienna\"]", "[Date \"1910.??.??\"]", "[Round \"?\"]",
               "[White \"Reti,Richard\"]", "[Result \"1-0\"]"}),
       "White=Reti,Richard@2;",
       ""},
      {"an initial takes the given name it starts",
       {Header({"[Black \"Veriduve, G.\"]"}), Header({"[Black \"Veriduve, Gregor\"]"})},
       1,
       Header({"[Black \"Veriduve, Gregor\"]"}),
       "Black=Veriduve, Gregor@2;",
       ""},
      {"the same words in another order are the same name",
       {Header({"[White \"Reti, Richard\"]"}), Header({"[White \"Richard Reti\"]"})},
       1,
       Header({"[White \"Reti, Richard\"]"}),
       "",
       ""},
      {"other players, or another initial: another game, left out",
       {Header({"[White \"Smith\"]", "[Black \"Kasparov, A\"]"}),
        Header({"[White \"Jones, Bob\"]", "[Black \"Kasparov, Garry\"]"})},
       1,
       Header({"[White \"Smith\"]", "[Black \"Kasparov, A\"]"}),
       "",
       "out@2;"},
      {"a start of a word is no whole word: Smith is not Smithson",
       {Header({"[White \"Smith\"]"}), Header({"[White \"Smithson, John\"]"})},
       1,
       Header({"[White \"Smith\"]"}),
       "",
       "out@2;"},
      {"the kept copy with the fuller name keeps it",
       {Header({"[White \"Reti,Richard\"]"}), Header({"[White \"Reti\"]"})},
       1,
       Header({"[White \"Reti,Richard\"]"}),
       "",
       ""},
      {"other values that differ are conflicts, never replaced",
       {Header({"[Event \"London\"]", "[Site \"London ENG\"]"}),
        Header({"[Event \"London casual game\"]", "[Site \"london eng\"]"})},
       1,
       Header({"[Event \"London\"]", "[Site \"London ENG\"]"}),
       "",
       "Event:London|London casual game@2;"},
      {"a missing tag the others disagree on is not taken",
       {Header({"[Event \"E\"]"}), Header({"[Round \"3\"]"}), Header({"[Round \"4\"]"})},
       1,
       Header({"[Event \"E\"]"}),
       "",
       "Round:(none)|3@2;Round:(none)|4@3;"},
      {"Result and SetUp are never taken",
       {Header({"[Result \"*\"]", "[FEN \"8/8/8/8/8/8/8/K6k w - - 0 1\"]"}),
        Header({"[Result \"1-0\"]", "[SetUp \"1\"]", "[FEN \"8/8/8/8/8/8/8/K6k w - - 0 1\"]"})},
       1,
       Header({"[Result \"*\"]", "[FEN \"8/8/8/8/8/8/8/K6k w - - 0 1\"]"}),
       "",
       "Result:*|1-0@2;SetUp:(none)|1@2;"},
      {"another start position is another game",
       {Header({"[Round \"?\"]"}),
        Header({"[Round \"2\"]", "[FEN \"8/8/8/8/8/8/8/K6k w - - 0 1\"]"}),
        Header({"[Round \"?\"]", "[FEN \"8/8/8/8/8/8/8/K5k1 w - - 0 1\"]"})},
       1,
       Header({"[Round \"?\"]"}),
       "",
       "out@2;out@3;"},
      {"the kept copy may be any of them",
       {Header({"[Round \"5\"]", "[White \"Reti,Richard\"]"}),
        Header({"[Round \"?\"]", "[White \"Reti\"]"})},
       2,
       Header({"[Round \"5\"]", "[White \"Reti,Richard\"]"}),
       "Round=5@1;White=Reti,Richard@1;",
       ""},
      {"tag names in any case, two tags on a line, escaped quotes",
       {Header({"[Event \"E\"] [round \"?\"]"}),
        Header({"[Event \"E\"]", "[Round \"1\"]", "[Annotator \"the \\\"Ben\\\"\"]"})},
       1,
       Header({"[Event \"E\"] [round \"1\"]", "[Annotator \"the \\\"Ben\\\"\"]"}),
       "round=1@2;Annotator+the \\\"Ben\\\"@2;",
       ""},
      {"a copy of other players gives nothing and is not listed",
       {Header({"[Date \"1750.??.??\"]", "[White \"Legall\"]", "[Black \"Saint Brie\"]"}),
        Header({"[Date \"2026.12.06\"]", "[White \"quietrook\"]", "[Black \"grandpa_ben\"]",
                "[WhiteElo \"1755\"]"}),
        Header({"[Date \"1750.??.??\"]", "[White \"Legall de Kermeur\"]", "[Black \"?\"]",
                "[ECO \"C41\"]"})},
       1,
       Header({"[Date \"1750.??.??\"]", "[White \"Legall de Kermeur\"]", "[Black \"Saint Brie\"]",
               "[ECO \"C41\"]"}),
       "White=Legall de Kermeur@3;ECO+C41@3;",
       "out@2;"},
      {"a header without tags takes them all",
       {"", Header({"[Event \"E\"]", "[Round \"1\"]"})},
       1,
       Header({"[Event \"E\"]", "[Round \"1\"]"}),
       "Event+E@2;Round+1@2;",
       ""},
  };
  for (const MergeCase& c : cases) {
    // The views only point into the strings of the case, which live until the loop ends.
    std::vector<std::string_view> headers(c.headers.begin(), c.headers.end());
    const HeaderMergeResult result = MergeHeaders(headers, c.kept);
    // Stops at a header that could not be read, since the other fields would then say nothing
    // about the joining rules.
    ASSERT_TRUE(result.readable) << c.what;
    EXPECT_EQ(result.header, c.merged) << c.what;
    EXPECT_EQ(TakenList(result), c.taken) << c.what;
    EXPECT_EQ(ConflictList(result), c.conflicts) << c.what;
  }
  const std::string legall = Header({"[White \"Legall\"]"});
  const std::string other = Header({"[White \"quietrook\"]", "[Round \"2\"]"});
  // Only the copy with another player is left out, by its number, though it stands between two
  // copies that match. When all copies match, the list is empty.
  EXPECT_EQ(MergeHeaders({legall, other, legall}, 1).left_out, std::vector<int>{2});
  EXPECT_TRUE(MergeHeaders({legall, legall}, 1).left_out.empty());
}

TEST(MergeHeadersTest, RefusesHeadersThatAreNotTagPairs) {
  // The kept copy is sound, so a refusal can only come from copy 2, and unreadable_copy must name
  // it.
  const std::string tags = Header({"[Event \"E\"]"});
  const char* broken[] = {
      "Morphy - Duke\r",     // a plain header line
      "[Event \"E\"\r",      // no closing bracket
      "[Event E]\r",         // no quotes
      "[Event \"E\"] 1.e4",  // runs on into the moves
      "[ \"E\"]\r",          // no name
      "[Event \"E\"] x\r",   // words after the tag
  };
  // One bad header refuses the whole join; the tags that can still be read in it are not used, as
  // in the line that runs on into the moves after a complete Event tag.
  for (const char* header : broken) {
    const std::string text = header;
    const HeaderMergeResult result = MergeHeaders({tags, text}, 1);
    EXPECT_FALSE(result.readable) << header;
    EXPECT_EQ(result.unreadable_copy, 2) << header;
  }
  // A kept number past the last copy gives an unreadable result too: here there is one header and
  // copy 2 is asked for.
  EXPECT_FALSE(MergeHeaders({tags}, 2).readable);
}

// Headers made of random pieces of tag lines, broken ones among them: the
// join never takes a value no copy holds, and what it builds reads again
// with the kept copy's tags and the taken ones.
TEST(MergeHeadersTest, RandomHeadersJoinIntoReadableHeaders) {
  // The whole lines give vague, agreeing and contradicting values of the same tags, and one header
  // can draw the same tag more than once. The short pieces break the syntax. The Odd piece ends in
  // a backslash inside an open quote, so the first character of whatever piece follows it comes
  // right after that backslash.
  const std::vector<std::string> pieces = {"[Round \"?\"]\r",
                                           "[Round \"3\"]\r",
                                           "[round \"4\"]\r",
                                           "[Date \"1910.??.??\"]\r",
                                           "[Date \"1910.05.12\"]\r",
                                           "[Date \"1911.??.??\"]\r",
                                           "[White \"Reti\"]\r",
                                           "[White \"Reti, Richard\"]\r",
                                           "[White \"Smith\"]\r",
                                           "[Black \"\"]\r",
                                           "[Black \"T., S.\"]\r",
                                           "[Black \"Tartakower, Savielly\"]\r",
                                           "[ECO \"B15\"]\r",
                                           "[Result \"*\"]\r",
                                           "[Result \"1-0\"]\r",
                                           "[A \"x\\\"y\"] [B \"-\"]\r",
                                           "[Odd \"\\",
                                           "\r",
                                           "[",
                                           "\"",
                                           "]",
                                           " ",
                                           "x"};
  // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
  std::mt19937 random(11);
  int joined = 0;
  std::size_t taken_values = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> texts;
    // Two to four copies, so that some joins have several sources that may disagree with each
    // other.
    const int count = 2 + static_cast<int>(random() % 3);
    for (int c = 0; c < count; ++c) texts.push_back(testing::RandomPieces(random, pieces, 7));
    // The views are made only once texts is full. While it grows, the vector may move its strings,
    // and a view of a short string would then point to storage that is gone.
    const std::vector<std::string_view> headers(texts.begin(), texts.end());
    // Ranges from 1 to count, as MergeHeaders numbers copies; the lookups below subtract 1 to get
    // the index.
    const int kept = 1 + static_cast<int>(random() % static_cast<unsigned>(count));
    const HeaderMergeResult result = MergeHeaders(headers, kept);
    // Many random headers are broken and have no join to check. The counts kept here show after
    // the loop whether enough cases got past this point.
    if (!result.readable) continue;
    ++joined;
    taken_values += result.taken.size();
    std::vector<HeaderTag> own;
    // A readable result means that the kept header can be read on its own, which gives the tag
    // count to compare with.
    ASSERT_TRUE(ReadHeaderTags(headers[static_cast<std::size_t>(kept - 1)], own));
    std::vector<HeaderTag> merged;
    ASSERT_TRUE(ReadHeaderTags(result.header, merged)) << result.header;
    // Replacing a value adds no tag, so only the taken tags that were missing count. With three
    // own tags and two taken, one of them missing, the joined header must have four. A lost or
    // doubled tag would show here.
    EXPECT_EQ(merged.size(), own.size() + static_cast<std::size_t>(std::count_if(
                                              result.taken.begin(), result.taken.end(),
                                              [](const TagTaken& t) { return t.was_missing; })));
    // Looks each value up in the very copy it is said to come from, so a wrong copy number fails
    // as well as an invented value. Both sides come from parsed headers, so escapes compare as
    // they stand.
    for (const TagTaken& taken : result.taken) {
      std::vector<HeaderTag> source;
      ASSERT_TRUE(ReadHeaderTags(headers[static_cast<std::size_t>(taken.copy - 1)], source));
      EXPECT_TRUE(std::any_of(source.begin(), source.end(),
                              [&](const HeaderTag& t) { return t.value == taken.value; }))
          << taken.name << " " << taken.value;
    }
    // With nothing taken, the header must come back byte for byte, odd spaces and empty lines
    // included, rather than be written anew from its tags.
    if (result.taken.empty()) {
      EXPECT_EQ(result.header, headers[static_cast<std::size_t>(kept - 1)]);
    }
  }
  // Guards against a test that passes because nearly all headers were refused or nothing was ever
  // taken.
  EXPECT_GT(joined, 300);
  EXPECT_GT(taken_values, 100u);
}

TEST(IsVaguerNameTest, JudgesAsTheLongestNamesRule) {
  struct NameCase {
    const char* a;
    const char* b;
    bool vaguer;
  };
  // The first name is vaguer when each of its words is, or starts, a word of the second, at least
  // one matches as a whole, and the second is longer. "R. Reti" passes, as R starts Richard and
  // Reti matches whole, while "G" has no whole word to match. "Adolf Anderssen" has 15 characters
  // and "Anderssen, Adolf" 16, so the comma alone decides that row. An empty name is not vaguer,
  // and "ue" does not match "ü".
  const NameCase cases[] = {
      {"Reti", "Reti, Richard", true},
      {"R. Reti", "Reti, Richard", true},
      {"Kasparov,G", "Kasparov, Garry K", true},
      {"Reti, Richard", "Reti", false},
      {"Reti, Richard", "Richard Reti", false},       // as long: not vaguer
      {"Adolf Anderssen", "Anderssen, Adolf", true},  // the same words, longer
      {"G", "Gregor", false},                         // no whole word
      {"Smith", "Smithson, John", false},
      {"Lasker, E", "Lasker, Emanuel", true},
      {"Lasker, X", "Lasker, Emanuel", false},
      {"", "Lasker", false},
      {"Müller", "Müller, Hans", true},
      {"Mueller", "Müller, Hans", false},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(IsVaguerName(c.a, c.b), c.vaguer) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace quillon
