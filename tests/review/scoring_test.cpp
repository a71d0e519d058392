// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/scoring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/review_fixtures.h"

namespace quillon {
namespace {

using testing::AddGame;
using testing::DefaultPoints;
using testing::Header;

// Each scorer adds weight x share; a weight of 1 makes the score the share.
struct PairCase {
  // The share belongs to this_text: 1.0 is a win, 0.5 a tie and 0.0 a loss, with fractions between
  // where a scorer combines several contests.
  std::string this_text, other_text;
  double share;
};

using PairScorer = void (*)(std::string_view, std::string_view, double, double&);

// Runs a scorer on each pair in both directions, so a row states one side and the other follows
// from the rule that the shares add up to 1.
void ExpectShares(PairScorer scorer, const std::vector<PairCase>& cases) {
  for (const PairCase& c : cases) {
    // A start value other than 0 proves that the scorer adds to the running score instead of
    // overwriting it.
    double score = 10.0;
    scorer(c.this_text, c.other_text, 1.0, score);
    EXPECT_DOUBLE_EQ(score, 10.0 + c.share)
        << '"' << c.this_text << "\" vs \"" << c.other_text << '"';
    // The two sides of a pair always split the item's weight.
    double other_score = 0.0;
    // The same pair with its sides exchanged: if the first call gave 0.8, this one has to give
    // 0.2.
    scorer(c.other_text, c.this_text, 1.0, other_score);
    // (An empty site-event text against a full one loses a fixed amount.)
    if (c.this_text.empty() == c.other_text.empty() || scorer != ScoreSiteEventLength) {
      // The sum is skipped for one combination, ScoreSiteEventLength with exactly one empty text.
      // For "Paris" against "" the first side gets 1.0 but the other loses 250, so the two cannot
      // add up to 1.
      EXPECT_DOUBLE_EQ(c.share + other_score, 1.0) << c.this_text << " / " << c.other_text;
    }
  }
}

TEST(ScorePlayerNamesTest, ContestsAndCleanedTexts) {
  struct Case {
    std::string this_text, other_text;
    double weight, points;  // points this side receives
    std::string this_cleaned, other_cleaned;
  };
  // The expected points fit contests worth 1 for the comma, 1 for capitals, 2 for length, and for
  // words 2 if both names have at least two, otherwise 5. The parts total 6 or 9, which is why
  // those weights are used: one point is then one part. "Van Der Berg" ties on comma and capitals
  // (0.5 + 0.5) and wins words and length (2 + 2), giving 5.
  const std::vector<Case> cases = {
      // Comma 1:0, capitals 2:1, words 2:1 (weight 5), length 10:8: all of it.
      {"Veriduve, G.", "Veriduve", 160.0, 160.0, "Veriduve G", "Veriduve"},
      // Only the comma contest differs: 3.5 of 6.
      {"Veriduve, Zuzar (RUS)", "Veriduve Zuzar", 6.0, 3.5, "Veriduve Zuzar", "Veriduve Zuzar"},
      // Everything ties.
      {"Smith", "Smith", 6.0, 3.0, "Smith", "Smith"},
      // An absent name (a blank) gets half of the comma contest: 0.5 of 9.
      {" ", "Smith", 9.0, 0.5, "", "Smith"},
      // Equal commas, capitals and words (2 each, weight 2); length 10:14.
      {"Kasparov, G", "Kasparov, Garry", 6.0, 2.0, "Kasparov G", "Kasparov Garry"},
      // Capitals are counted up to 2 only (a tie); words 3:2 and length 12:8.
      {"Van Der Berg", "Van Berg", 6.0, 5.0, "Van Der Berg", "Van Berg"},
      // A tail in brackets stays when the text does not end in ")";
      // only the comma contest ties.
      {"Smith (USA) jr", "Smith", 9.0, 8.5, "Smith (USA) jr", "Smith"},
      // A comma inside the tail counts, though the tail goes.
      {"Smith (A, B)", "Smith", 9.0, 5.0, "Smith", "Smith"},
      // Tabs and runs of blanks separate words as one blank.
      {"Tal,\t M.", "Tal  M", 6.0, 3.5, "Tal M", "Tal M"},
  };
  for (const Case& c : cases) {
    // ScorePlayerNames rewrites both texts in place, so it works on copies and the originals stay
    // available for the failure messages.
    std::string a = c.this_text;
    std::string b = c.other_text;
    double score = 0.0;
    ScorePlayerNames(a, b, c.weight, score);
    EXPECT_DOUBLE_EQ(score, c.points) << c.this_text << " vs " << c.other_text;
    // The comma is gone from the cleaned text although it took part in the scoring, so it has to
    // be counted before the cleaning. Capitals, words and length go by the cleaned text: "Smith
    // (A, B)" ties with "Smith" on those three.
    EXPECT_EQ(a, c.this_cleaned);
    EXPECT_EQ(b, c.other_cleaned);
  }
}

// The page review cleans a name and counts its facts in one pass; it must
// agree with cleaning it as ScorePlayerNames does and counting after.
TEST(CleanNameWithFactsTest, AgreesWithCleaningThenCounting) {
  // Besides ordinary names the list holds texts that clean down to little or nothing, brackets at
  // either end, bytes outside ASCII in one-byte and multi-byte form, and two names of 255 bytes
  // (the last is 14 + 241).
  const std::vector<std::string> names = {"Veriduve, G.",
                                          "Veriduve, Zuzar (RUS)",
                                          "Smith (USA) jr",
                                          "Smith (A, B)",
                                          "Tal,\t M.",
                                          "Capablanca, Jose Raul",
                                          "Van Der Berg",
                                          "Kasparov,Garry",
                                          "Smith ,\tJohn",
                                          " ",
                                          "",
                                          ".",
                                          ",",
                                          "...",
                                          "  ,  ",
                                          "a,b,c",
                                          ",Smith",
                                          "Smith,",
                                          "J.R.R. Tolkien",
                                          "Tal, M.(",
                                          "(RUS)",
                                          "Name (A) (B)",
                                          "R\xc3\xa9ti, Richard",
                                          "Ljubojevi\xe6, Ljubomir",
                                          "\xe4\xb8\x81\xe7\xab\x8b\xe4\xba\xba",
                                          "ABC DEF GHI",
                                          "a  b\t\tc ",
                                          std::string(255, 'W'),
                                          "Abcdefghijkl, " + std::string(241, 'M')};
  for (const std::string& name : names) {
    std::string plain = name;
    std::string other = "x";
    // The score is thrown away; the call is made for its side effect on the text.
    double score = 0.0;
    ScorePlayerNames(plain, other, 1.0, score);  // leaves `plain` cleaned
    // Takes the original as well as the cleaned name, because the comma can no longer be found
    // once the name is cleaned.
    const GameFacts::Name want = FactsOfName(name, plain);

    // The caller supplies the output buffer. One byte more than the name's length means that even
    // the empty name comes with a buffer that is not empty.
    std::string room(name.size() + 1, '\0');
    GameFacts::Name got;
    // The returned text is compared before the facts, and both must match the two-step way, or the
    // same name could score differently depending on the path taken.
    EXPECT_EQ(CleanNameWithFacts(name, room.data(), got), plain) << name;
    EXPECT_EQ(got.comma, want.comma) << name;
    EXPECT_EQ(got.capitals, want.capitals) << name;
    EXPECT_EQ(got.words, want.words) << name;
    EXPECT_EQ(got.length, want.length) << name;
    EXPECT_EQ(got.second_word_length, want.second_word_length) << name;
  }
}

TEST(ScoreLastnameInitialTest, FavoursTwoWordsWithAnInitial) {
  struct Case {
    std::string this_text, other_text;
    double points;  // of weight 3
  };
  // Having exactly two words is worth 1 and the initial 2, so a weight of 3 makes one point one
  // part. "Kasparov Garry" against "Kasparov" wins the first contest and ties the second, as
  // neither has an initial: 1 + 1 = 2. The last two rows hold tabs and repeated blanks, which must
  // not create extra words or hide an initial.
  const std::vector<Case> cases = {
      // Both two words: tie, then the initial wins the weight 2 contest.
      {"Kasparov G", "Kasparov Garry", 2.5},
      {"Kasparov Garry", "Kasparov G", 0.5},
      // Two words win over one, even with a long second word.
      {"Kasparov", "Kasparov Garry", 1.0},
      {"Kasparov Garry", "Kasparov", 2.0},
      // Two words with an initial win everything over three words.
      {"Kasparov G", "Garry K Kasparov", 3.0},
      // Neither has two words: a tie whatever the counts.
      {"Garry Kimovich Kasparov", "Kasparov", 1.5},
      {"", "", 1.5},
      // Words as the squeezed texts have them.
      {"Kasparov\tG", " Kasparov  Garry ", 2.5},
      {"\t", "Kasparov  G", 0.0},
  };
  for (const Case& c : cases) {
    std::string a = c.this_text;
    std::string b = c.other_text;
    double score = 0.0;
    ScoreLastnameInitial(a, b, 3.0, score);
    EXPECT_DOUBLE_EQ(score, c.points) << c.this_text << " vs " << c.other_text;
  }
}

TEST(ScoreSiteEventLengthTest, LongerWinsAndEmptyLoses250) {
  // The last row is the one case here that the helper does not check for a sum of 1, since the
  // empty side gets a fixed loss.
  ExpectShares(ScoreSiteEventLength, {{"London ch", "London", 1.0},
                                      {"London", "London ch", 0.0},
                                      {"Paris", "Lyons", 0.5},
                                      {"", "", 0.5},
                                      {"Paris", "", 1.0}});
  double score = 100.0;
  // The loss does not depend on the weight: 100 - 250 = -150, with no trace of the -5. The
  // negative weight matters because the default points of item 3 are negative.
  ScoreSiteEventLength("", "Paris", -5.0, score);
  EXPECT_DOUBLE_EQ(score, -150.0);
}

TEST(ScoreSiteEventLimitTest, PrefersTextsUpTo27Characters) {
  // 27 and 28 stand on either side of the limit. Within it the longer text still wins (27 over
  // 20); beyond it length no longer counts (28 ties with 30), and an empty text does no better
  // than one that is too long.
  const std::string s20(20, 'x'), s27(27, 'x'), s28(28, 'x'), s30(30, 'x');
  ExpectShares(ScoreSiteEventLimit, {{s20, s30, 1.0},
                                     {s27, s20, 1.0},
                                     {s27, s30, 1.0},
                                     {s28, s30, 0.5},
                                     {s20, s20, 0.5},
                                     {"", s30, 0.5}});
}

TEST(GradeSiteEventTest, Table) {
  struct Case {
    std::string text;
    int grade;
  };
  // The first word is judged before the capitals are counted: "Moscow CH" has three capitals
  // against one blank plus one, yet keeps its 50. The count decides where the first word earns
  // nothing: "Urs Ch" has 2 against 2 and stays at 0, "URS Ch" has 4 against 2 and drops to -40,
  // and "AB" drops with 2 against 1. "COMP" is an exception at 0, although its four capitals would
  // outnumber the one. The unknown mark needs its four letters in one piece, so "Unk" followed by
  // a tab does not match.
  const std::vector<Case> cases = {
      {"Unknown", -200},
      {"unknown place", -200},
      {"UNKNOWN", -200},
      {"Unkn", -200},
      {"Linares", 50},
      {"Linares ESP", 50},
      {"COMP", 0},
      {"Comp", 50},
      // First word shorter than 4: five capitals outnumber one blank plus one.
      {"URS CH", -40},
      // A long first word in capitals gets no grade of its own either.
      {"MOSCOW CH", -40},
      {"Moscow CH", 50},
      {"Urs Ch", 0},
      {"URS Ch", -40},
      {"AB", -40},
      {"A", 0},
      {"", 0},
      {"1999 Linares", 0},
      {"eLinares", 0},
      // The first word is the first after any leading blanks and tabs.
      {"  Unknown", -200},
      {"\tLinares", 50},
      {" COMP x", 0},
      {"Unk\tnown", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GradeSiteEvent(c.text), c.grade) << c.text;
}

TEST(ScoreSiteEventContentsTest, SubstantialTextWithAGoodGrade) {
  // The two contests total 5. "Riga" against "URS" ties on substance and wins on grade: (1 + 3) /
  // 5 = 0.8. "Unknown" ties on substance and loses on grade: 1 / 5 = 0.2. Length alone does not
  // give substance, as "1999 Linares" is the longer text of its pair and gets none.
  ExpectShares(ScoreSiteEventContents,
               {// 1:0 on substance (weight 2), 50:0 on grade (weight 3).
                {"Linares", "1999 Linares", 1.0},
                // Substance ties (both too short); grade 50:-40.
                {"Riga", "URS", 0.8},
                // Substance 1:1; grade -200:50.
                {"Unknown", "Linares", 0.2},
                {"Paris", "Paris", 0.5}});
}

TEST(ScoreSiteEventStartTest, FewerListedMarksWin) {
  // A mark counts against its text, so the marked side gets 0.0. Characters are numbered from 1:
  // the CAT in "XCAT" begins at 2 and counts, the one in "XXCAT" begins at 3 and does not. "it"
  // matches in either case but needs a blank or the end of the text after it, which is why "Italy"
  // has no mark. With marks on both sides the numbers are compared, so "IT ST" loses to "IZ".
  ExpectShares(ScoreSiteEventStart, {// "T " at character 2.
                                     {"ST PETERSBURG", "Moscow", 0.0},
                                     // The text IT alone counts once.
                                     {"IT", "Moscow", 0.0},
                                     {"it Reggio", "Moscow", 0.0},
                                     {"Cat 12 Linares", "Linares", 0.0},
                                     {"XCAT Linares", "Linares", 0.0},
                                     // Beyond character 2 a mark does not count.
                                     {"XXCAT Linares", "Linares", 0.5},
                                     {"Italy", "Moscow", 0.5},
                                     {"T", "Moscow", 0.0},
                                     {"IT ST", "IZ", 0.0},
                                     {"", "", 0.5}});
}

TEST(ScoreInformRefTest, NumberReferenceAtTheFirstSlash) {
  // A reference here is a blank, two digits, the slash and two digits. "45/12" fails because
  // nothing comes before it, and "Inf x45/12" because a letter stands where the blank should be; a
  // third digit after the slash does no harm. Two texts without a reference tie just as two with
  // one do.
  ExpectShares(ScoreInformRef, {{"Inf 45/123", "Linares", 1.0},
                                {"45/12", "Linares", 0.5},
                                {"Moscow 12/34 x", "Moscow", 1.0},
                                // Cut before the two digits after the "/".
                                {"Linares 45/1", "Linares", 0.5},
                                {"Inf x45/12", "Linares", 0.5},
                                {"Inf 4x/12", "Linares", 0.5},
                                {"Inf 45/1x", "Linares", 0.5},
                                // Only the first "/" is looked at.
                                {"a/b Inf 45/12", "Linares", 0.5},
                                {"Inf 45/12", "Inf 33/44", 0.5}});
}

TEST(ScoreRoundTest, PresentAndInRange) {
  // A single blank stands for an absent round, and for presence the value itself does not matter.
  ExpectShares(ScoreRoundPresent, {{"3", " ", 1.0}, {" ", "3", 0.0}, {"3", "4", 0.5}});
  // The rows fit a comparison in which the smaller number wins. An absent round ranks level with
  // 26, so it beats 27 and ties with 26. "1.2" ranks level with 12, its digits read without the
  // dot. "3.10" ranks level with 99, and "3a" and "12." also lose to ordinary numbers.
  ExpectShares(ScoreRoundRange, {{"5", "12", 1.0},
                                 {" ", "27", 1.0},
                                 {" ", "26", 0.5},
                                 {"1.2", "12", 0.5},
                                 {"1.2", "13", 1.0},
                                 {"3.10", "98", 0.0},
                                 {"3.10", "99", 0.5},
                                 {"3a", "98", 0.0},
                                 {"12.", "13", 0.0},
                                 {"0", "1", 1.0}});
}

TEST(PenaltyTest, DateAndResultMarks) {
  // One table shape serves both penalties; applied is the return value and change is what happens
  // to the score of this_text.
  struct Case {
    std::string this_text, other_text;
    bool applied;
    double change;
  };
  // A mark on both sides costs this side 260, a mark on this side alone twice that. If just the
  // other side is marked the score stays put but the result is still true, so the return value
  // means that the pair has a mark, not that points were lost. A known year with an unknown month
  // is no mark, and neither is an absent date.
  const std::vector<Case> date_cases = {{"????.??.??", "????.??.??", true, -260.0},
                                        {"????.??.??", "1997.??.??", true, -520.0},
                                        {"1997.??.??", "????.??.??", true, 0.0},
                                        {"1997.??.??", "1997.01.??", false, 0.0},
                                        {" ", " ", false, 0.0}};
  for (const Case& c : date_cases) {
    double score = 0.0;
    EXPECT_EQ(DatePenalty(c.this_text, c.other_text, score), c.applied) << c.this_text;
    EXPECT_DOUBLE_EQ(score, c.change) << c.this_text << " / " << c.other_text;
  }
  // The same scheme with "*" as the mark: 260 when shared, 520 when it is on this side alone.
  const std::vector<Case> result_cases = {{"*", "*", true, -260.0},
                                          {"*", "1-0", true, -520.0},
                                          {"1-0", "*", true, 0.0},
                                          {"1-0", "0-1", false, 0.0}};
  for (const Case& c : result_cases) {
    double score = 0.0;
    EXPECT_EQ(ResultPenalty(c.this_text, c.other_text, score), c.applied) << c.this_text;
    EXPECT_DOUBLE_EQ(score, c.change) << c.this_text << " / " << c.other_text;
  }
}

TEST(InitialsConflictTest, Table) {
  struct Case {
    std::string a, b;
    bool conflict;
  };
  // First letters are compared without regard to case. A name that begins with "comp" on either
  // side lifts the test, so C against D is no conflict there. A blank differs from a letter but
  // matches another blank.
  const std::vector<Case> cases = {{"Smith", "Jones", true},
                                   {"Smith", "smith J", false},
                                   {"Comp Fritz", "Deep Blue", false},
                                   {"Deep Blue", "computer", false},
                                   {" ", "Smith", true},
                                   {" ", " ", false}};
  for (const Case& c : cases) EXPECT_EQ(InitialsConflict(c.a, c.b), c.conflict) << c.a << c.b;
}

TEST(DatesConflictTest, YearsWithinTheVariation) {
  struct Case {
    std::string a, b;
    int variation;
    bool conflict;
  };
  // The years conflict when they differ by more than the variation: 1997 and 1999 are 2 apart, too
  // many for 1. A year that is not a number conflicts with a real one however wide the variation
  // is, as "97x" shows at 3000, while "97" is read as 97 and lies 1900 away, within 3000. Two
  // unknown years agree.
  const std::vector<Case> cases = {
      {"1997.??.??", "1998.??.??", 0, true},
      {"1997.??.??", "1998.??.??", 1, false},
      {"1997.??.??", "1999.01.01", 1, true},
      {"1997.01.02", "1997.??.??", 0, false},
      {"????.??.??", "1997.??.??", 5, true},
      {"????.??.??", "????", 0, false},
      {"97x", "1997", 3000, true},
      {"97", "1997", 3000, false},
      {"1997", "1997", 0, false},
  };
  for (const Case& c : cases) {
    InternalError error;
    EXPECT_EQ(DatesConflict(c.a, c.b, static_cast<std::int16_t>(c.variation), error), c.conflict)
        << c.a << " / " << c.b << " / " << c.variation;
    EXPECT_FALSE(error);
  }
}

TEST(DatesConflictTest, AbsentDateIsAnInternalError) {
  for (const char* absent_first : {" ", "1997"}) {
    // Puts the blank first in one round and second in the other, so that both arguments are
    // tested.
    const std::string other = absent_first[0] == ' ' ? "1997" : " ";
    InternalError error;
    // The result is false, which by itself reads as no conflict. A caller therefore has to look at
    // the error before using the answer.
    EXPECT_FALSE(DatesConflict(absent_first, other, 0, error));
    EXPECT_EQ(error.message, "logic 7783") << absent_first;
  }
}

TEST(CheckGroupExceptionTest, FirstFailingTestSetsTheFlag) {
  struct Case {
    Header a, b;
    int variation;
    bool exception;
    const char* what;
  };
  Header base;
  // Returns a changed copy and leaves base alone, so a row differs from the default header in just
  // the key it names.
  const auto with = [&base](auto change) {
    Header h = base;
    change(h);
    return h;
  };
  // Results are compared by their first and third characters. "1/2" and "1/2-1/2" share "1" and
  // "2" and agree; "1/2-1/2" and "1-0" share the "1" but differ in "2" against "0"; "1" has no
  // third character to match. An absent key raises the flag before values are compared, and the
  // year rows depend on the variation given next to them.
  const std::vector<Case> cases = {
      {base, base, 0, false, "identical"},
      {base, with([](Header& h) { h.result = ""; }), 0, true, "result absent"},
      {with([](Header& h) { h.date = ""; }), base, 0, true, "date absent"},
      {base, with([](Header& h) { h.white = "Norphy, P"; }), 0, true, "white initial"},
      {base, with([](Header& h) { h.white = "morphy"; }), 0, false, "white same initial"},
      {base, with([](Header& h) { h.black = "Zukertort"; }), 0, true, "black initial"},
      {base, with([](Header& h) { h.white = "Comp Fritz"; }), 0, false, "computer"},
      {base, with([](Header& h) { h.result = "0-1"; }), 0, true, "result"},
      {with([](Header& h) { h.result = "1/2-1/2"; }), with([](Header& h) { h.result = "1-0"; }), 0,
       true, "draw vs win"},
      {with([](Header& h) { h.result = "1/2"; }), with([](Header& h) { h.result = "1/2-1/2"; }), 0,
       false, "same first and third"},
      {with([](Header& h) { h.result = "1"; }), with([](Header& h) { h.result = "1-0"; }), 0, true,
       "short result has no third character"},
      {base, with([](Header& h) { h.date = "1859.??.??"; }), 0, true, "year"},
      {base, with([](Header& h) { h.date = "1859.??.??"; }), 1, false, "year within variation"},
      {base, with([](Header& h) { h.date = "????.??.??"; }), 1, true, "unknown year"},
  };
  InternalError error;
  for (const Case& c : cases) {
    IndexTable table;
    // Both records go into group 1, and the table counts from 1, hence at(1) and at(2) below.
    AddGame(table, c.a, 1);
    AddGame(table, c.b, 1);
    // The flag has to start as false in each round, because the check raises it but does not clear
    // it.
    bool exception = false;
    CheckGroupException(table.at(1), table.at(2), exception, static_cast<std::int16_t>(c.variation),
                        error);
    EXPECT_EQ(exception, c.exception) << c.what;
  }
  EXPECT_FALSE(error);
  // A flag already set stays set, even for identical copies.
  IndexTable table;
  AddGame(table, base, 1);
  AddGame(table, base, 1);
  bool exception = true;
  CheckGroupException(table.at(1), table.at(2), exception, 0, error);
  EXPECT_TRUE(exception);
}

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int rounded;
  };
  // Besides the halves the rows cover the range: a result beyond 16 bits is held at 32767 or
  // -32768 instead of wrapping round.
  const std::vector<Case> cases = {{0.5, 0},   {1.5, 2},     {2.5, 2},         {-0.5, 0},
                                   {-1.5, -2}, {-2.5, -2},   {2.4, 2},         {2.6, 3},
                                   {-2.6, -3}, {499.5, 500}, {40000.0, 32767}, {-40000.0, -32768}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

// Scores game p without a trace and fails the calling test on an internal error. The exception
// flag is passed through, so a flag raised by an earlier call is still raised after this one.
int Score(const IndexTable& table, int p, bool& exception, const RunRec& settings) {
  InternalError error;
  const int score = ScoreGame(table, p, exception, settings, nullptr, error);
  EXPECT_FALSE(error) << error.message;
  return score;
}

TEST(ScoreGameTest, ScoresOfTypicalCopies) {
  const RunRec settings = DefaultPoints();
  struct Case {
    Header a, b;
    int score_a, score_b;
    bool exception;
    const char* what;
  };
  Header base;
  Header unknown_date = base;
  unknown_date.date = "????.??.??";
  // These names make the full copy win every contest for both colours, so item 1 is not split: 320
  // + 680 / 2 = 660 against 340.
  Header full_names = base;
  full_names.white = "Veriduve, G.";
  full_names.black = "Zidodo, A.";
  Header short_names = base;
  short_names.white = "Veriduve";
  short_names.black = "Zidodo";
  Header no_site_event = base;
  no_site_event.site = "";
  no_site_event.event = "";
  // Identical headers halve the 1000 points. Two unknown dates then cost each side 260, so 500
  // becomes 240. In the last row the tied items give half their points to each side: 160 for item
  // 1, 85 for item 6, 105 for item 7 and 40 for item 9. The totals are 140 and 610.
  const std::vector<Case> cases = {
      {base, base, 500, 500, false, "identical headers"},
      {unknown_date, unknown_date, 240, 240, false, "both dates unknown"},
      // Item 1 goes entirely to the full names; the other 680 points split.
      {full_names, short_names, 660, 340, false, "complete names"},
      // Item 3: -250 and no share for the copy without site and event; the
      // other copy takes all of items 3, 4 and 5; the rest ties.
      {no_site_event, base, 160 - 250 + 85 + 105 + 40, 160 - 5 + 65 + 160 + 85 + 105 + 40, false,
       "site and event absent"},
  };
  for (const Case& c : cases) {
    IndexTable table;
    AddGame(table, c.a, 1);
    AddGame(table, c.b, 1);
    bool exception = false;
    // In a group of two each game is the other's partner, so the two calls judge the same pair
    // from opposite sides. They share one flag, which is checked after both.
    EXPECT_EQ(Score(table, 1, exception, settings), c.score_a) << c.what;
    EXPECT_EQ(Score(table, 2, exception, settings), c.score_b) << c.what;
    EXPECT_EQ(exception, c.exception) << c.what;
  }
}

TEST(ScoreGameTest, PartnerIsTheNextGameOfTheGroupOrThePreviousOne) {
  // The date variation is left at its default, so 1858 against 1860 is enough to raise the flag.
  const RunRec settings = DefaultPoints();
  Header base;
  Header other_year = base;
  other_year.date = "1860.??.??";
  // Games 3, 6 and 7 have the different year. Scores would not reveal which partner was used, but
  // the flag does: it rises when the chosen partner has the other year.
  IndexTable table;
  AddGame(table, base, 1);        // partner 2
  AddGame(table, base, 1);        // partner 3
  AddGame(table, other_year, 1);  // last of its group: partner 2
  AddGame(table, base, 2);        // partner 5
  AddGame(table, base, 2);        // followed by another group: partner 4
  AddGame(table, other_year, 3);
  AddGame(table, other_year, 3);

  bool exception = false;
  // Game 3 is in the same group and would raise the flag, so false shows that game 1 was compared
  // with its direct neighbour.
  Score(table, 1, exception, settings);
  EXPECT_FALSE(exception);
  Score(table, 2, exception, settings);
  EXPECT_TRUE(exception);
  // Cleared by hand, since the flag from game 2 would otherwise make the next check pass whatever
  // partner game 3 was given.
  exception = false;
  Score(table, 3, exception, settings);
  EXPECT_TRUE(exception);
  exception = false;
  Score(table, 5, exception, settings);
  EXPECT_FALSE(exception) << "game 5 must not be scored against game 6 of the next group";
}

TEST(ScoreGameTest, TraceGivesEveryStepToTheSink) {
  RunRec settings = DefaultPoints();
  Header a;
  a.date = "????.??.??";
  // Copied after the date was changed, so both games have an unknown date and the penalty is the
  // shared 260, not 520.
  Header b = a;
  b.white = "Morphy";
  IndexTable table;
  AddGame(table, a, 1);
  AddGame(table, b, 1);

  std::string lines;
  // The sink receives lines without a line end and adds its own. It is handed over by address, and
  // a null pointer, as in Score above, means no trace.
  const ScoringTraceSink sink = [&lines](const std::string& line) { lines += line + "\n"; };
  bool exception = false;
  InternalError error;
  const int score = ScoreGame(table, 1, exception, settings, &sink, error);
  // White: comma 1:0, capitals 2:1, words 2:1 (5), length 11:6 -> all 160.
  // Black ties: 80.  Site-event: 2.5 less; 32.5, 80, 85 and 105 more.
  // Both dates unknown: -260.  Rounds: 0 and 40.
  EXPECT_EQ(score, 160 + 80 - 2.5 + 32.5 + 80 + 85 + 105 - 260 + 0 + 40);
  // The first line shows the White names as cleaned, without the comma. After that comes the
  // running total followed by the change, which is six characters wide, so "-260.0" touches the
  // total before it. The last total, 320.0, has to equal the returned score. Item 8 gets a line
  // even though it adds 0.0.
  EXPECT_EQ(lines,
            "case of: Morphy Paul - Morphy\n"
            "                  W  160.0\n"
            "                  B  240.0  80.0\n"
            "             SE len  237.5  -2.5\n"
            "         SE len lim  270.0  32.5\n"
            "             SEApro  350.0  80.0\n"
            "           SE starts 435.0  85.0\n"
            "           SE inform 540.0 105.0\n"
            "             DT miss 280.0-260.0\n"
            "             RD pres 280.0   0.0\n"
            "           RD reason 320.0  40.0\n");
  EXPECT_FALSE(error);
}

TEST(ScoreGameTest, InternalErrorComesBeforeAnyTraceLine) {
  Header a;
  Header blank_date = a;
  // The leading blank is what makes the date count as absent, even though a year follows it.
  blank_date.date = " 1858";  // keys are squeezed: no real game has this
  IndexTable table;
  AddGame(table, a, 1);
  AddGame(table, blank_date, 1);
  std::string lines;
  const ScoringTraceSink sink = [&lines](const std::string& line) { lines += line; };
  bool exception = false;
  InternalError error;
  // The score is 0 on an internal error, which is also a possible real score, so the error has to
  // be checked first. The dates must be compared before the scoring steps, or the sink would
  // already have received lines for a game that ends without a score.
  EXPECT_EQ(ScoreGame(table, 1, exception, DefaultPoints(), &sink, error), 0);
  EXPECT_EQ(error.message, "logic 7783");
  EXPECT_EQ(lines, "");
}

}  // namespace
}  // namespace quillon
