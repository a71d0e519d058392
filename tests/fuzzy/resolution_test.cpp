// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/resolution.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillon {
namespace {

// Three real openings that agree from move 21 to 24 would be long; the
// dialogue tests use typed-key runs, whose plain presentation shows only
// the key strings, and fuzzy runs built from short legal games below.
struct Dialogue {
  // Filled by AddPlain in the order the games would have after sorting; places count from 1.
  IndexTable index;
  SortKeyTable keys;
  // ResolveGroups writes to these settings, so a test can read the installed rule after a run.
  RunRec settings;
  // Left at the defaults: no macro is set, which gives the plain presentation of key strings.
  RunOptions options;
  // The fixed seed keeps runs repeatable.
  std::mt19937 random{5};

  // Adds a game to group `group` (0 = none) with two typed keys.
  void AddPlain(int group, std::string key1, std::string key2) {
    auto record = std::make_unique<IndexRec>();
    // The count is read before the record is added, so the first game gets 0 + 1 = 1, the same as
    // its place.
    record->game_number = static_cast<std::int16_t>(index.count() + 1);
    // The group is given by the caller and not found by comparing keys, so games of one group have
    // to be added one after another.
    record->group_number = static_cast<std::int16_t>(group);
    record->key(1) = std::move(key1);
    record->key(2) = std::move(key2);
    // The index takes ownership and leaves the pointer empty, so every field must be set before
    // this line.
    index.refs.push_back(std::move(record));
    keys.key_count = 2;
  }

  // Lists the marks in place order: 0 is kept, 1 is set aside for resolution and 2 is deleted.
  std::vector<int> Marks() const {
    std::vector<int> marks;
    for (int p = 1; p <= index.count(); ++p) marks.push_back(index.at(p).disposition);
    return marks;
  }

  // Plays the replies in order and returns everything shown, with the replies echoed. A game count
  // of 0 stands for the whole index.
  std::string Run(std::vector<std::string> replies, int game_count = 0) {
    ScriptedConsole console(std::move(replies));
    ResolveGroups(console, index, game_count > 0 ? game_count : index.count(), keys, options,
                  settings, random);
    // A reply left over means the dialogue asked fewer questions than the test planned for.
    EXPECT_EQ(console.replies_left(), 0u);
    return console.transcript();
  }
};

// A typed-key run with one group of three games.
Dialogue PlainThree() {
  Dialogue d;
  d.AddPlain(1, "Smith", "1995");
  d.AddPlain(1, "Smith", "1996");
  // The capitals check that a key is shown as stored; they have no part in the grouping, which is
  // set by hand.
  d.AddPlain(1, "SMITH", "1997");
  return d;
}

// The search moves on by one character after a match, so overlapping matches would be counted too.
int Count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++n;
  }
  return n;
}

// A plain run has no move window, so the last line ends in a blank with no range after it.
const char kPlainOpening[] =
    "\n Dups marked \"R - Resolve\" are deleted from output\n"
    " and written to a second file\n"
    "\n Sorted games found with identical notation in move range \n";
const char kPlainThree[] =
    "\n Dup #1\n Smith\n 1995\n"
    "\n Dup #2\n Smith\n 1996\n"
    "\n Dup #3\n SMITH\n 1997\n";
// This prompt does not offer o or a, yet both replies are accepted, as the tests of the menu show.
const char kPlainPrompt[] = "\n <Enter> keep all, h-help, r-resolve, keep number(s) > ";

TEST(ResolveGroupsTest, PlainRunTranscript) {
  Dialogue d = PlainThree();
  const std::string transcript = d.Run({"2"});
  // The whole transcript is compared, so a change to any blank or line break fails here. The kept
  // game, #2, gets no line of its own.
  EXPECT_EQ(transcript, std::string(kPlainOpening) + kPlainThree + kPlainPrompt +
                            "2\n Dup #1 deleted\n Dup #3 deleted\n");
  EXPECT_EQ(d.Marks(), (std::vector<int>{2, 0, 2}));
}

TEST(ResolveGroupsTest, Replies) {
  struct Case {
    const char* what;
    std::vector<std::string> replies;
    std::vector<int> marks;
    const char* after_reply;  // what follows the first reply's echo
  };
  // In "2 5" the 2 is remembered while 5 is rejected, so the later "5 3" ends with 2 and 3 kept
  // and only #1 deleted; the repeated 5 draws no second message. A dash only separates, so "1-3"
  // keeps 1 and 3 and deletes 2. A typed zero asks for confirmation, but a word that reads as 0 is
  // reported as invalid.
  const Case cases[] = {
      {"Enter keeps all", {""}, {0, 0, 0}, ""},
      {"x keeps all", {"x"}, {0, 0, 0}, ""},
      {"blanks only keep all", {"   "}, {0, 0, 0}, ""},
      {"one number keeps that game", {"3"}, {2, 2, 0}, " Dup #1 deleted\n Dup #2 deleted\n"},
      {"two numbers", {"1 3"}, {0, 2, 0}, " Dup #2 deleted\n"},
      {"a dash is not a range", {"1-3"}, {0, 2, 0}, " Dup #2 deleted\n"},
      {"hashes and commas", {"#2,#3"}, {2, 0, 0}, " Dup #1 deleted\n"},
      {"r sets the set aside",
       {"r 2"},
       {1, 1, 1},
       " Dup #1 set aside for resolution\n Dup #2 set aside for resolution\n"
       " Dup #3 set aside for resolution\n"},
      {"an invalid number is reentered",
       {"2 5", "5 3"},
       {2, 0, 0},
       "\n #5 invalid (ignored)\n\n > 5  <--reenter\n > 5 3\n Dup #1 deleted\n"},
      {"a word is number 0",
       {"2 two", "3"},
       {2, 0, 0},
       "\n #0 invalid (ignored)\n\n > TWO  <--reenter\n > 3\n Dup #1 deleted\n"},
      // Enter means keep all at the reenter prompt too: without it an empty
      // keep set would delete the whole set unconfirmed.
      {"Enter at the reenter prompt keeps all",
       {"4", ""},
       {0, 0, 0},
       "\n #4 invalid (ignored)\n\n > 4  <--reenter\n > \n"},
      {"Enter at the reenter prompt keeps all, numbers given before too",
       {"2 two", "  "},
       {0, 0, 0},
       "\n #0 invalid (ignored)\n\n > TWO  <--reenter\n >   \n"},
      {"zero confirmed with Enter deletes all",
       {"0", ""},
       {2, 2, 2},
       "\n All will be deleted unless \"Keep\" numbers are entered > \n"
       " Dup #1 deleted\n Dup #2 deleted\n Dup #3 deleted\n"},
      {"zero then a keep number",
       {"0", "1"},
       {0, 2, 2},
       "\n All will be deleted unless \"Keep\" numbers are entered > 1\n"
       " Dup #2 deleted\n Dup #3 deleted\n"},
      {"zero typed at the reenter prompt asks to confirm",
       {"4", "0", ""},
       {2, 2, 2},
       "\n #4 invalid (ignored)\n\n > 4  <--reenter\n > 0\n"
       " All will be deleted unless \"Keep\" numbers are entered > \n"
       " Dup #1 deleted\n Dup #2 deleted\n Dup #3 deleted\n"},
      {"an x after the numbers stops them",
       {"2 x 3"},
       {2, 0, 2},
       " Dup #1 deleted\n Dup #3 deleted\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dialogue d = PlainThree();
    const std::string transcript = d.Run(c.replies);
    EXPECT_EQ(d.Marks(), c.marks);
    // All cases share this start up to the echo of the first reply, so the table holds only what
    // comes after it.
    const std::string head =
        std::string(kPlainOpening) + kPlainThree + kPlainPrompt + c.replies[0] + "\n";
    // Must stop the case on failure: if the transcript were shorter than the head, the substr call
    // below would throw.
    ASSERT_EQ(transcript.substr(0, head.size()), head);
    EXPECT_EQ(transcript.substr(head.size()), c.after_reply);
  }
}

// Group 0 games lie before, between and after the two groups, and must be neither shown nor
// marked. The reply "1" keeps place 2 and deletes place 3; "r" then marks places 5 to 7.
TEST(ResolveGroupsTest, GroupsInSortedOrderSkipOtherGames) {
  Dialogue d;
  d.AddPlain(0, "Alone", "1");
  d.AddPlain(1, "Anand", "2");
  d.AddPlain(1, "Anand", "3");
  d.AddPlain(0, "Between", "4");
  d.AddPlain(2, "Topalov", "5");
  d.AddPlain(2, "Topalov", "6");
  d.AddPlain(2, "Topalov", "7");
  d.AddPlain(0, "Last", "8");
  const std::string transcript = d.Run({"1", "r"});
  EXPECT_EQ(d.Marks(), (std::vector<int>{0, 0, 2, 0, 1, 1, 1, 0}));
  EXPECT_EQ(transcript.find("Alone"), std::string::npos);
  EXPECT_EQ(transcript.find("Between"), std::string::npos);
  // Numbers start again in each group: the game at place 7 is the third of its group and so is
  // shown as #3.
  EXPECT_NE(transcript.find("\n Dup #3\n Topalov\n 7\n"), std::string::npos);
}

TEST(ResolveGroupsTest, AbsentKeysShowAsEmptyLines) {
  Dialogue d;
  d.AddPlain(1, "Smith", "");
  d.AddPlain(1, "Smith", "");
  const std::string transcript = d.Run({""});
  // An empty key still gets its line, which holds just the leading blank, so the keys below it
  // keep their position.
  EXPECT_NE(transcript.find("\n Dup #1\n Smith\n \n\n Dup #2\n Smith\n \n"), std::string::npos);
}

const char kMenuStart[] = "\n Automatic and semi-automatic fuzzy elimination rules\n";

TEST(ResolveGroupsTest, AutoWithoutRuleOpensTheMenuThenPresentsAgain) {
  Dialogue d = PlainThree();
  // The "a" finds no rule and opens the menu, the first Enter leaves the menu and the second keeps
  // all games.
  const std::string transcript = d.Run({"a", "", ""});
  const std::string head = std::string(kPlainOpening) + kPlainThree + kPlainPrompt + "a\n\a";
  // This check also guarantees that the transcript is longer than the tail used below, so the
  // subtraction there cannot wrap around.
  ASSERT_EQ(transcript.substr(0, head.size()), head);
  const std::size_t menu = transcript.find(kMenuStart);
  ASSERT_NE(menu, std::string::npos);
  // After the menu the set is shown again and asked again.
  const std::string tail = std::string(" > \n") + kPlainThree + kPlainPrompt + "\n";
  // The tail begins with the menu's own prompt and its empty reply, which shows that nothing comes
  // between leaving the menu and the new presentation.
  EXPECT_EQ(transcript.substr(transcript.size() - tail.size()), tail);
  EXPECT_EQ(d.Marks(), (std::vector<int>{0, 0, 0}));
}

TEST(ResolveGroupsTest, PlainRunWithRuleSaysInterrupt) {
  Dialogue d = PlainThree();
  // The "o" opens the menu and "3" installs that rule. The "a" then cannot decide, because a plain
  // run calculates no choice, so the user is asked and answers "2".
  const std::string transcript = d.Run({"o", "3", "a", "2"});
  // The interrupt ends auto mode but leaves the rule installed.
  EXPECT_EQ(d.settings.installed_rule, 3);
  EXPECT_NE(transcript.find("a\n\a\n interrupt, make choice\n" + std::string(kPlainThree)),
            std::string::npos);
  EXPECT_EQ(transcript.find("calculated choice"), std::string::npos);
  EXPECT_EQ(d.Marks(), (std::vector<int>{2, 0, 2}));
}

TEST(ResolveGroupsTest, HelpTopics) {
  Dialogue d = PlainThree();
  // In order: open help, read topic 1, open topic 2, Enter to end its wait, open topic 3, Enter to
  // leave the options menu, Enter to leave the topics, and x to keep all games.
  const std::string transcript = d.Run({"h", "1", "2", "", "3", "", "", "x"});
  const char kTopics[] =
      "\n Help topics (press Enter to exit)\n"
      "   1 - general\n"
      "   2 - manual resolution suggestions\n"
      "   3 - auto modes and rules\n"
      " > ";
  const char kGeneral[] =
      "\n Resolving conflicting scores (partial or fuzzy duplicates)\n"
      "\n Valid choices:\n"
      "\n <Enter> (all presented games are written to main output)\n"
      "   r   - resolve (games sent to a second output file)\n"
      "   2   - (example) game #2 will be kept, #1 will be deleted\n"
      "   2 3 - (example) games #2 & 3 kept, #1 deleted\n"
      "   0   - (zero) after verification, all games in set deleted\n"
      "   o   - options (setup or change auto mode)\n"
      "   a   - auto (begin auto mode using current selection rule)\n";
  // Topic 1 goes straight back to the topic list without waiting for Enter, unlike topic 2.
  EXPECT_NE(transcript.find(std::string("h\n") + kTopics + "1\n" + kGeneral + kTopics + "2\n"),
            std::string::npos);
  // The suggestions page: three paragraphs, then the wait.
  const std::size_t page = transcript.find(std::string(kTopics) + "2\n");
  // The search starts at the topic 2 page. If that page was not found, this search fails as well,
  // so the one assertion below covers both.
  const std::size_t wait = transcript.find("\n Press Enter to continue... \n", page);
  ASSERT_NE(wait, std::string::npos);
  const std::string suggestions = transcript.substr(page, wait - page);
  // Just a key word from each paragraph is checked, so the page can be reworded without breaking
  // the test.
  EXPECT_NE(suggestions.find("game numbers"), std::string::npos);
  EXPECT_NE(suggestions.find("resolve file"), std::string::npos);
  EXPECT_NE(suggestions.find("engine"), std::string::npos);
  // Topic 3 is the options menu; Enter there, then Enter leaves the topics.
  EXPECT_NE(transcript.find(std::string(kTopics) + "3\n" + kMenuStart), std::string::npos);
  // After help the set is shown again in full, because the text has pushed it up the screen, and
  // only then is the user asked again.
  EXPECT_NE(transcript.find(std::string(kTopics) + "\n" + kPlainThree + kPlainPrompt + "x\n"),
            std::string::npos);
}

// An unknown topic goes back to the set at once, where a known one returns to the topic list. The
// last Enter keeps all games.
TEST(ResolveGroupsTest, UnknownHelpTopicBeepsAndLeaves) {
  Dialogue d = PlainThree();
  const std::string transcript = d.Run({"h", "7", ""});
  EXPECT_NE(transcript.find(" > 7\n\a" + std::string(kPlainThree)), std::string::npos);
}

TEST(ResolveGroupsTest, LongRunBeepsWhenInputIsWanted) {
  Dialogue d;
  d.AddPlain(1, "A", "1");
  d.AddPlain(1, "A", "2");
  d.AddPlain(2, "B", "1");
  d.AddPlain(2, "B", "2");
  // Ungrouped games are never shown but count towards the length of the run: 4 + 497 = 501, one
  // more than the 500 that stay silent in the test further down.
  for (int i = 0; i < 497; ++i) d.AddPlain(0, "C", std::to_string(i));
  // The first three replies belong to group 1: open help, leave help, keep all. The last Enter
  // answers group 2.
  const std::string transcript = d.Run({"h", "", "", ""});
  // Group 1 beeps when first shown and again after the help; group 2, with
  // the banner flag still off, does not.
  const std::string shown1 = "\n Dup #2\n A\n 2\n\a";
  const std::size_t first = transcript.find(shown1);
  ASSERT_NE(first, std::string::npos);
  // Searching from one character past the first match finds the second presentation, the one after
  // help.
  EXPECT_NE(transcript.find(shown1, first + 1), std::string::npos);
  // The prompt follows the last key directly, with no bell between them.
  EXPECT_NE(transcript.find("\n Dup #2\n B\n 2\n" + std::string(kPlainPrompt)), std::string::npos);
}

// With 252 games, two lie past the limit of 250, which gives two warnings, the first of them
// between #250 and #251.
TEST(ResolveGroupsTest, GroupsAboveTwoHundredFiftyWarn) {
  Dialogue d;
  for (int i = 1; i <= 252; ++i) d.AddPlain(1, "Same", std::to_string(i));
  const std::string transcript = d.Run({"252"});
  EXPECT_EQ(Count(transcript, " warning, max dups exceeded\n"), 2);
  EXPECT_NE(transcript.find(" 250\n warning, max dups exceeded\n\n Dup #251\n"), std::string::npos);
  // Positions above 250 can still be kept.
  EXPECT_EQ(d.index.at(252).disposition, kToOutput);
  EXPECT_EQ(d.index.at(251).disposition, kDeleted);
}

// The other side of the limit: 2 + 498 = 500 games, the longest run that does not beep.
TEST(ResolveGroupsTest, FiveHundredGamesDoNotBeep) {
  Dialogue d;
  d.AddPlain(1, "A", "1");
  d.AddPlain(1, "A", "2");
  for (int i = 0; i < 498; ++i) d.AddPlain(0, "C", std::to_string(i));
  EXPECT_EQ(d.Run({""}).find('\a'), std::string::npos);
}

// The blanks around the q must not matter. ResolveGroups is called without Run because the program
// ends inside it, so the checks Run makes afterwards would not be reached.
TEST(ResolveGroupsDeathTest, QuitEndsTheProgram) {
  EXPECT_EXIT(
      {
        Dialogue d = PlainThree();
        ScriptedConsole console({" q "});
        ResolveGroups(console, d.index, 3, d.keys, d.options, d.settings, d.random);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quillon
