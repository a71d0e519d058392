// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "fuzzy/resolution.h"
#include "review/scoring.h"

namespace quillon {
namespace {

// Capablanca - Corzo, Havana 1901, game 1: 58 plies.
const char kGame[] =
    "1.e4 e5 2.Nf3 Nc6 3.d4 exd4 4.Nxd4 Nf6 5.Nc3 Bb4 6.Nxc6 bxc6 7.Qd3 O-O 8.Bd2 Bxc3 "
    "9.Bxc3 Nxe4 10.Qxe4 Re8 11.Be5 f6 12.O-O-O fxe5 13.Bd3 Qg5+ 14.Kb1 Qh6 15.c4 Bb7 "
    "16.Qf5 d5 17.g4 Bc8 18.Qh5 Qxh5 19.gxh5 Bg4 20.Rc1 e4 21.Bf1 d4 22.h6 g6 23.Rg1 Bh5 "
    "24.Kc2 Rf8 25.Rg2 Rf5 26.Re1 Raf8 27.Rxe4 Bf3 28.Kd3 Bxe4+ 29.Kxe4 Rf4+";

// The game's first `plies` plies (one token per ply in this text).
std::string FirstPlies(int plies) {
  const std::string text = kGame;
  std::size_t end = 0;
  for (int p = 0; p < plies && end != std::string::npos; ++p) {
    end = text.find(' ', end + (p == 0 ? 0 : 1));
  }
  return end == std::string::npos ? text : text.substr(0, end);
}

struct Header {
  std::string white = "Capablanca, Jose Raul";
  std::string black = "Corzo y Prinzipe, Juan";
  std::string site = "Havana";
  std::string date = "1901.??.??";
  std::string round = "1";
  std::string result = "0-1";
};

struct FuzzyDialogue {
  IndexTable index;
  SortKeyTable keys;
  RunRec settings;
  RunOptions options{.macro = Macro::kC};
  std::mt19937 random{11};
  int groups = 0;

  FuzzyDialogue() {
    keys.key_count = 8;
    for (int i = 0; i < kRuleItems; ++i) {
      settings.points[static_cast<std::size_t>(i)] = kDefaultRulePoints[i];
    }
  }

  // Adds a set of copies of the game cut to the given ply counts, shortest
  // first as sorting would place them; conflict moves as duplicate marking
  // finds them for copies that only differ in length.
  void AddSet(std::vector<int> plies, std::vector<Header> headers = {}) {
    ++groups;
    const int first = index.count() + 1;
    for (std::size_t i = 0; i < plies.size(); ++i) {
      auto record = std::make_unique<IndexRec>();
      record->game_number = static_cast<std::int16_t>(index.count() + 1);
      record->group_number = static_cast<std::int16_t>(groups);
      const Header h = i < headers.size() ? headers[i] : Header{};
      record->key(1) = "window";
      record->key(2) = FirstPlies(plies[i]);
      record->key(3) = h.white;
      record->key(4) = h.black;
      record->key(5) = h.site;
      record->key(6) = h.date;
      record->key(7) = h.round;
      record->key(8) = h.result;
      index.refs.push_back(std::move(record));
    }
    for (int p = first; p < index.count(); ++p) {
      const int shorter = std::min(LastPlyOf(p), LastPlyOf(p + 1));
      if (LastPlyOf(p) != LastPlyOf(p + 1)) {
        index.at(p).conflict_move = static_cast<std::int16_t>((shorter + 1) / 2);
      }
    }
  }

  int LastPlyOf(int place) const {
    const std::string t = index.at(place).key(2).str();
    return static_cast<int>(std::count(t.begin(), t.end(), ' ')) + 1;
  }

  std::vector<int> Marks() const {
    std::vector<int> marks;
    for (int p = 1; p <= index.count(); ++p) marks.push_back(index.at(p).disposition);
    return marks;
  }

  std::string Run(std::vector<std::string> replies) {
    ScriptedConsole console(std::move(replies));
    ResolveGroups(console, index, index.count(), keys, options, settings, random);
    EXPECT_EQ(console.replies_left(), 0u);
    return console.transcript();
  }
};

int Count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++n;
  }
  return n;
}

// Keeps exactly one game per group of the given sizes.
bool OneKeptPerSet(const std::vector<int>& marks, const std::vector<int>& sizes) {
  std::size_t at = 0;
  for (int size : sizes) {
    int kept = 0;
    for (int i = 0; i < size; ++i) {
      if (marks[at] == 0) ++kept;
      if (marks[at] != 0 && marks[at] != 2) return false;
      ++at;
    }
    if (kept != 1) return false;
  }
  return true;
}

const char kFullPrompt[] = " <Enter> keep all, o-options, h-help, r-resolve, keep number(s) > ";
const char kShortPrompt[] = " <Enter> keep all / a, o, h, r / keep number(s) > ";

TEST(FuzzyResolutionTest, SetOfThreeTranscript) {
  FuzzyDialogue d;
  d.AddSet({50, 52, 58});
  const std::string line = "Capablanca Jose Raul-Corzo y Prinzipe Juan, 1901 0-1 (1) Havana";
  // 50 over 52 plies: one column per ply; ticks at 19 and 39, the window
  // on 41 to 48, the two extra plies of the lower game marked.
  const std::string bar50 = "------------------.-------------------.-========--";
  const std::string bar58 = "------------------.-------------------.-========----";
  const std::string expected =
      "\n Dups marked \"R - Resolve\" are deleted from output\n"
      " and written to a second file\n"
      "\n Sorted games found with identical notation in move range 21w-24b\n"
      "\n"
      " #1 " +
      line +
      "\n"
      "    25.Rg2 Rf5\n"
      " " +
      bar50 +
      "  25b  1\n"
      " " +
      bar50 +
      "**26b  2\n"
      "    25.Rg2 Rf5 26.Re1 Raf8\n"
      " #2 " +
      line +
      "\n"
      "    26.Re1 Raf8\n"
      " " +
      bar58 +
      "      26b  2\n"
      " " +
      bar58 +
      "******29b  3\n"
      "    26.Re1 Raf8 27.Rxe4 Bf3 28.Kd3 Bxe4+ 29.Kxe4 Rf4+\n"
      " #3 " +
      line +
      "\n"
      "\n" +
      kFullPrompt +
      "1\n"
      " Dup #2 deleted\n"
      " Dup #3 deleted\n";
  EXPECT_EQ(d.Run({"1"}), expected);
  EXPECT_EQ(d.Marks(), (std::vector<int>{0, 2, 2}));
}

TEST(FuzzyResolutionTest, SecondSetGetsTheShortPromptWithTheChoice) {
  FuzzyDialogue d;
  d.settings.installed_rule = kLongestGameRule;
  d.AddSet({50, 58});
  d.AddSet({52, 58, 50});
  const std::string transcript = d.Run({"", "r"});
  EXPECT_NE(transcript.find("\n longest game (2) rule in effect; a - auto (invoke) / o - options "
                            "(change)\n calculated choice: 2\n" +
                            std::string(kFullPrompt) + "\n"),
            std::string::npos);
  EXPECT_NE(transcript.find("\n calculated choice: 2\n" + std::string(kShortPrompt) + "r\n"),
            std::string::npos);
  EXPECT_EQ(d.Marks(), (std::vector<int>{0, 0, 1, 1, 1}));
}

TEST(FuzzyResolutionTest, RandomRuleRunsToTheEnd) {
  FuzzyDialogue d;
  d.settings.installed_rule = kRandomRule;
  Header other;
  other.white = "Marshall, Frank";
  d.AddSet({50, 58});
  d.AddSet({52, 58}, {Header{}, other});
  d.AddSet({50, 52, 58});
  const std::string transcript = d.Run({"a"});
  EXPECT_EQ(Count(transcript, " keep number(s) > "), 1);
  EXPECT_TRUE(OneKeptPerSet(d.Marks(), {2, 2, 3}));
  EXPECT_EQ(transcript.find('\a'), std::string::npos);
}

TEST(FuzzyResolutionTest, HeaderRuleStopsAtDisagreement) {
  FuzzyDialogue d;
  d.settings.installed_rule = kHeaderRule;
  Header other;
  other.white = "Marshall, Frank";
  d.AddSet({50, 58});
  d.AddSet({52, 58}, {Header{}, other});
  d.AddSet({50, 58});
  const std::string transcript = d.Run({"a", "", ""});
  // Identical headers: the challenger, position 2, is kept.
  EXPECT_EQ(d.Marks(), (std::vector<int>{2, 0, 0, 0, 0, 0}));
  // The second set beeps, shows no choice and asks with the banner.
  EXPECT_NE(transcript.find("\a\n header content (3) rule in effect; a - auto (invoke) / o - "
                            "options (change)\n\n" +
                            std::string(kFullPrompt)),
            std::string::npos);
  // The third set is asked again with its choice.
  EXPECT_NE(transcript.find("\n calculated choice: 2\n" + std::string(kShortPrompt)),
            std::string::npos);
  EXPECT_EQ(Count(transcript, " keep number(s) > "), 3);
}

TEST(FuzzyResolutionTest, AutoForAGivenNumberOfSets) {
  FuzzyDialogue d;
  d.settings.installed_rule = kLongestGameRule;
  for (int i = 0; i < 5; ++i) d.AddSet({50, 58});
  const std::string transcript = d.Run({"a 3", "", ""});
  // Sets 1 to 3 automatic (the longer game kept), 4 and 5 asked.
  EXPECT_EQ(d.Marks(), (std::vector<int>{2, 0, 2, 0, 2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Count(transcript, " keep number(s) > "), 3);
  EXPECT_NE(transcript.find("(change)\n calculated choice: 2\n" + std::string(kFullPrompt) + "\n"),
            std::string::npos);
  EXPECT_NE(transcript.find("\n calculated choice: 2\n" + std::string(kShortPrompt) + "\n"),
            std::string::npos);
}

TEST(FuzzyResolutionTest, HugeCountsAfterAutoDoNotOverflow) {
  // 2147483647 + 1 wraps to 0 in the 16-bit countdown: auto mode without a
  // countdown, so every set is decided.
  FuzzyDialogue d;
  d.settings.installed_rule = kLongestGameRule;
  for (int i = 0; i < 3; ++i) d.AddSet({50, 58});
  d.Run({"a 2147483647"});
  EXPECT_EQ(d.Marks(), (std::vector<int>{2, 0, 2, 0, 2, 0}));
}

TEST(FuzzyResolutionTest, AutoAfterAnInterruptAsksForAChoice) {
  FuzzyDialogue d;
  d.settings.installed_rule = kHeaderRule;
  Header other;
  other.result = "1-0";
  d.AddSet({50, 58}, {Header{}, other});
  const std::string transcript = d.Run({"a", "2"});
  EXPECT_NE(transcript.find("a\n\a\n interrupt, make choice\n"), std::string::npos);
  EXPECT_EQ(d.Marks(), (std::vector<int>{2, 0}));
}

TEST(FuzzyResolutionTest, ManualFromTheMenuForgetsTheRule) {
  FuzzyDialogue d;
  d.settings.installed_rule = kCombinationRule;
  d.AddSet({50, 58});
  d.AddSet({50, 58});
  const std::string transcript = d.Run({"o", "0", "", ""});
  EXPECT_EQ(d.settings.installed_rule, 0);
  // After the menu the set is shown again, now without banner or choice.
  EXPECT_EQ(Count(transcript, "combined rule (4) rule in effect"), 1);
  EXPECT_EQ(Count(transcript, "calculated choice"), 1);
  EXPECT_EQ(d.Marks(), (std::vector<int>{0, 0, 0, 0}));
}

TEST(FuzzyResolutionTest, AutoWithoutRuleOpensTheMenuAndInstalls) {
  FuzzyDialogue d;
  d.AddSet({50, 58});
  d.AddSet({52, 50});
  const std::string transcript = d.Run({"a", "2", "a"});
  EXPECT_EQ(d.settings.installed_rule, kLongestGameRule);
  // The menu installs the rule; the next "a" decides both sets.
  EXPECT_EQ(d.Marks(), (std::vector<int>{2, 0, 0, 2}));
}

TEST(FuzzyResolutionTest, SetsOfMoreThanNineGames) {
  FuzzyDialogue d;
  d.settings.installed_rule = kLongestGameRule;
  d.AddSet({42, 44, 46, 48, 50, 52, 54, 56, 58, 57, 56});
  const std::string transcript = d.Run({""});
  EXPECT_NE(transcript.find("\n 10 Capablanca"), std::string::npos);
  EXPECT_NE(transcript.find("\n 11 Capablanca"), std::string::npos);
  // Entries 8 and 9 end up holding the last pair (57 over 56 plies); the
  // longest of the nine entries is then position 8.
  EXPECT_NE(transcript.find("calculated choice: 8"), std::string::npos);
}

// The rules see only nine games, but the user keeps, deletes or sets aside
// every game of a larger set by its own position.
TEST(FuzzyResolutionTest, RepliesReachEveryPositionOfALargeSet) {
  struct Case {
    const char* what;
    std::vector<std::string> replies;
    std::vector<int> kept;  // positions left at mark 0
    int mark_of_others;
    const char* last_line;
  };
  const Case cases[] = {
      {"keep the eleventh", {"11"}, {11}, 2, " Dup #10 deleted\n"},
      {"keep the tenth and the second", {"10 2"}, {2, 10}, 2, " Dup #11 deleted\n"},
      {"set all aside", {"r"}, {}, 1, " Dup #11 set aside for resolution\n"},
      {"delete all", {"0", ""}, {}, 2, " Dup #11 deleted\n"},
      {"twelve is not a position", {"12", "11"}, {11}, 2, " Dup #10 deleted\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FuzzyDialogue d;
    d.AddSet({42, 44, 46, 48, 50, 52, 54, 56, 58, 57, 56});
    const std::string transcript = d.Run(c.replies);
    std::vector<int> expected(11, c.mark_of_others);
    for (int position : c.kept) expected[static_cast<std::size_t>(position - 1)] = 0;
    EXPECT_EQ(d.Marks(), expected);
    const std::string last = c.last_line;
    EXPECT_EQ(transcript.substr(transcript.size() - last.size()), last);
  }
}

}  // namespace
}  // namespace quillon
