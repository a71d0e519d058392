// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/key_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sorting/echo_console.h"

namespace quillon {
namespace {

// Drives EnterSortKeys with scripted replies and checks the key table, the run options and the
// transcript it leaves behind. RunDialogue gathers these three in a Dialogue for the tests whose
// entry completes; those in which the program exits call EnterSortKeys inside a death test
// instead, where exit status and standard error are what can be checked. The order of replies
// matters: the help prompt comes first, then the keys until an empty reply or the eighth key, then
// the duplicate count. A macro letter cuts this short and skips the count.
struct Dialogue {
  SortKeyTable table;
  RunOptions options;
  std::string transcript;
};

// Runs the whole dialogue on scripted replies (the first one answers the
// help prompt unless `start_letter` is given).
Dialogue RunDialogue(std::vector<std::string> replies, char start_letter = ' ',
                     int game_count = 12) {
  Dialogue result;
  result.table.start_macro_letter = start_letter;
  ScriptedConsole console(std::move(replies));
  EnterSortKeys(console, game_count, result.table, result.options);
  // A reply left over means the dialogue ended sooner than the script expected, for example by
  // taking a key as a macro.
  EXPECT_EQ(console.replies_left(), 0u) << console.transcript();
  result.transcript = console.transcript();
  return result;
}

TEST(SortKeyEntryTest, TypedKeysGiveNamesAndRanges) {
  struct Case {
    std::string reply;
    std::string name;
    int from, to;
    bool plies;
    bool invert;
  };
  // A move range is stored in plies: White's move n is 2n - 1 and Black's is 2n. So 24-27 runs
  // from 24w to 27b, 47 to 54, while 24b-27w gives 48 to 53. The missing colours are filled in
  // before the ends are exchanged, which is why 27-24 gives 48 to 53 and not 47 to 54. For a plain
  // range, a from of 0 becomes 1 and a to of 0 becomes 9999. "Annotator" ends up as NOTA because
  // those letters occur inside it, and a long tag name is cut to 31 characters.
  const std::vector<Case> cases = {
      {"White", "WHITE", 1, 9999, false, false},
      {"Black 5", "BLACK", 5, 9999, false, false},
      {"ECO 1-3", "ECO", 1, 3, false, false},
      // A to of 1 becomes 9999 before the exchange test.
      {"ECO 3-1", "ECO", 3, 9999, false, false},
      {"ECO 5-2", "ECO", 2, 5, false, false},
      {"ECO 0-0", "ECO", 1, 9999, false, false},
      {"ECO x-y", "ECO", 1, 9999, false, false},
      {"Notation", "NOTA", 1, 9999, false, false},
      {"Notation 24-27", "NOTA", 47, 54, true, false},
      {"Notation 24b-27w", "NOTA", 48, 53, true, false},
      {"Notation 24b - 27w", "NOTA", 48, 53, true, false},
      {"Notation 24b--27w", "NOTA", 48, 53, true, false},
      {"nota 24", "NOTA", 47, 9999, true, false},
      {"Nota 27-24", "NOTA", 48, 53, true, false},  // 27w..24b, exchanged
      // Not a range, yet the ply flag is on: the default window stays.
      {"Nota x", "NOTA", 1, 9999, true, false},
      {"Annotator", "NOTA", 1, 9999, false, false},
      {"Randomize", "RAND", 1, 9999, false, false},
      {"Random 5", "RAND", 5, 9999, false, false},
      {"Header 1-10", "HEAD", 1, 10, false, false},
      {"Inverse", "INVE", 1, 9999, false, true},
      {"a 5", "A", 5, 9999, false, false},
      {"  plycount   2 ", "PLYCOUNT", 2, 9999, false, false},
      // Numbers beyond a 16-bit field keep meaning "far on" instead of wrapping.
      {"White 1-99999", "WHITE", 1, 32767, false, false},
      {"ThisTagNameIsFarLongerThan31Characters", "THISTAGNAMEISFARLONGERTHAN31CHA", 1, 9999, false,
       false},
  };
  for (const Case& c : cases) {
    // The empty replies pass the help prompt, end the keys after one, and leave the duplicate
    // count blank.
    const Dialogue d = RunDialogue({"", c.reply, "", ""});
    ASSERT_EQ(d.table.key_count, 1) << c.reply;
    const SortKey& key = d.table.key(1);
    EXPECT_EQ(key.tag_name, c.name) << c.reply;
    EXPECT_EQ(key.from, c.from) << c.reply;
    EXPECT_EQ(key.to, c.to) << c.reply;
    EXPECT_EQ(key.ply_range, c.plies) << c.reply;
    EXPECT_EQ(d.table.invert, c.invert) << c.reply;
    EXPECT_EQ(d.options.macro, Macro::kNone) << c.reply;
  }
}

TEST(SortKeyEntryTest, InvertKeyAnywhereSwitchesTheFlag) {
  const Dialogue d = RunDialogue({"", "White", "Date", "Invert", "", "1"});
  EXPECT_EQ(d.table.key_count, 3);
  // The invert word takes up a key slot like a tag name, so it counts towards key_count as well as
  // setting the flag.
  EXPECT_EQ(d.table.key(3).tag_name, "INVE");
  EXPECT_TRUE(d.table.invert);
}

TEST(SortKeyEntryTest, DuplicateKeyCountIsKeptWithinTheKeys) {
  struct Case {
    std::string reply;
    int expected;
  };
  // With five keys entered, 9 is cut to 5 and -2 raised to 0. A leading blank is accepted, but a
  // trailing one makes the reply count as 0, like text that is no number.
  const std::vector<Case> cases = {
      {"9", 5}, {"-2", 0}, {"x", 0}, {"", 0}, {"3", 3}, {" 2", 2}, {"2 ", 0}, {"5", 5},
  };
  for (const Case& c : cases) {
    const Dialogue d = RunDialogue({"", "White", "Black", "Event", "Site", "Date", "", c.reply});
    EXPECT_EQ(d.table.key_count, 5);
    EXPECT_EQ(d.table.dup_key_count, c.expected) << "[" << c.reply << "]";
  }
}

TEST(SortKeyEntryTest, EightKeysEndTheEntry) {
  // No empty reply follows ECO: the eighth key ends the entry by itself, so "2" answers the
  // duplicate count prompt.
  const Dialogue d =
      RunDialogue({"", "White", "Black", "Event", "Site", "Date", "Round", "Result", "ECO", "2"});
  EXPECT_EQ(d.table.key_count, 8);
  EXPECT_EQ(d.table.key(8).tag_name, "ECO");
  EXPECT_EQ(d.table.dup_key_count, 2);
  EXPECT_NE(d.transcript.find(" Sort Key 8 > "), std::string::npos);
  EXPECT_EQ(d.transcript.find(" Sort Key 9"), std::string::npos);
}

TEST(SortKeyEntryTest, PlainTranscript) {
  const Dialogue d = RunDialogue({"", "White 5", "", "1"}, ' ', 3);
  // The transcript includes each reply and a line end after its prompt, so an empty reply shows as
  // a bare line end.
  EXPECT_EQ(d.transcript,
            "\n 3 games read\n"
            "\n H for Help / Macro letter / or Press Enter > \n"
            "\n Enter Sort Keys or Macro letter (press Enter when done)\n\n"
            " Sort Key 1 > White 5\n"
            " Sort Key 2 > \n"
            "\n Check for duplicates on keys 1 to ? (or press Enter) > 1\n");
  EXPECT_EQ(d.table.dup_key_count, 1);
}

TEST(SortKeyEntryTest, KeyHelpAsksForTheSameKeyAgain) {
  // The help letter is recognised despite the blanks around it and uses up no key number, so Black
  // becomes key 2.
  const Dialogue d = RunDialogue({"", "White", " h ", "Black", "", ""});
  EXPECT_EQ(d.table.key_count, 2);
  EXPECT_EQ(d.table.key(2).tag_name, "BLACK");
  const std::string help =
      " Sort Key 2 >  h \n"
      "\n Enter a PGN tag name (such as \"white\" or \"black\") or a keyword/modifier\n"
      " like Nota, Invert, or Random. Nota can be followed by a move range.\n"
      " Sort Key 2 > Black\n";
  EXPECT_NE(d.transcript.find(help), std::string::npos) << d.transcript;
}

TEST(SortKeyEntryTest, HelpReplyShowsSortKeyAndDuplicateHelp) {
  // Any non-empty first reply that is not a macro letter brings the help;
  // any reply to the macro help question brings the macro list.
  const Dialogue d = RunDialogue({"help", "x", "White", "", "1"});
  EXPECT_NE(d.transcript.find(" Sort Key Samples:\n"), std::string::npos);
  EXPECT_NE(
      d.transcript.find(" For help on \"dup\" killing macros, Enter M (else Press Enter) > x\n"
                        "\n There are four macros"),
      std::string::npos);
  // The duplicate help is held back until the keys are done and comes directly before the count
  // prompt.
  EXPECT_NE(d.transcript.find(" dup checking.\n\n Check for duplicates"), std::string::npos);
  EXPECT_EQ(d.table.dup_key_count, 1);

  // An empty answer to the macro question leaves out the macro list only; the other help still
  // appears.
  const Dialogue no_macro_help = RunDialogue({"?", "", "White", "", ""});
  EXPECT_EQ(no_macro_help.transcript.find("There are four macros"), std::string::npos);
  EXPECT_NE(no_macro_help.transcript.find(" Duplicate Checking:"), std::string::npos);

  const Dialogue no_help = RunDialogue({"", "White", "", ""});
  EXPECT_EQ(no_help.transcript.find(" Duplicate Checking:"), std::string::npos);
}

TEST(SortKeyEntryTest, MacrosInstallTheirKeys) {
  struct Case {
    char letter;
    Macro macro;
    int from, to;
    bool plies;
    std::vector<std::string> names;
  };
  const std::vector<std::string> full = {"NOTA", "WHITE", "BLACK", "EVENT",
                                         "SITE", "DATE",  "ROUND", "RESULT"};
  const std::vector<std::string> partial = {"NOTA", "NOTA", "WHITE", "BLACK",
                                            "SITE", "DATE", "ROUND", "RESULT"};
  // The windows are four moves each, in plies: 33 to 40 is moves 17 to 20, 41 to 48 is 21 to 24,
  // and 49 to 56 is 25 to 28.
  const std::vector<Case> cases = {
      {'A', Macro::kA, 1, 9999, false, full},
      {'B', Macro::kB, 33, 40, true, partial},
      {'C', Macro::kC, 41, 48, true, partial},
      {'D', Macro::kD, 49, 56, true, partial},
  };
  // The three routes must give the same table. The second sends the letter in lower case and the
  // third puts a blank before it, so neither may matter.
  for (const Case& c : cases) {
    // Given at the start prompt, at the help prompt and as key 1.
    const std::vector<Dialogue> runs = {
        RunDialogue({}, c.letter),
        RunDialogue({std::string(1, static_cast<char>(c.letter - 'A' + 'a'))}),
        RunDialogue({"", std::string(" ") + c.letter}),
    };
    for (const Dialogue& d : runs) {
      EXPECT_EQ(d.options.macro, c.macro) << c.letter;
      EXPECT_EQ(d.table.key_count, 8);
      EXPECT_EQ(d.table.dup_key_count, 1);
      for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(d.table.key(k).tag_name, c.names[static_cast<std::size_t>(k - 1)])
            << c.letter << " key " << k;
      }
      EXPECT_EQ(d.table.key(1).from, c.from);
      EXPECT_EQ(d.table.key(1).to, c.to);
      EXPECT_EQ(d.table.key(1).ply_range, c.plies);
      // Only key 1 carries the window. In macros B to D, key 2 is NOTA again, with the default
      // range.
      for (int k = 2; k <= 8; ++k) {
        EXPECT_EQ(d.table.key(k).from, 1);
        EXPECT_EQ(d.table.key(k).to, 9999);
        EXPECT_FALSE(d.table.key(k).ply_range);
      }
      EXPECT_EQ(d.transcript.find("Check for duplicates"), std::string::npos);
    }
  }
}

TEST(SortKeyEntryTest, StartLetterSkipsTheHelpPrompt) {
  const Dialogue d = RunDialogue({}, 'C', 7);
  EXPECT_EQ(d.transcript, "\n 7 games read\n");
}

TEST(SortKeyEntryTest, RangesTypedBeforeAMacroSurvive) {
  // Macro A replaces the names but keeps the ranges by position: the 5 typed for White now belongs
  // to NOTA, and Black's 3-4 to WHITE.
  const Dialogue a = RunDialogue({"", "White 5", "Black 3-4", "A"});
  EXPECT_EQ(a.table.key(1).tag_name, "NOTA");
  EXPECT_EQ(a.table.key(1).from, 5);
  EXPECT_EQ(a.table.key(1).to, 9999);
  EXPECT_EQ(a.table.key(2).tag_name, "WHITE");
  EXPECT_EQ(a.table.key(2).from, 3);
  EXPECT_EQ(a.table.key(2).to, 4);
  EXPECT_EQ(a.options.macro, Macro::kA);
  EXPECT_EQ(a.table.dup_key_count, 1);
  EXPECT_NE(a.transcript.find(" Sort Key 3 > A\n"), std::string::npos);

  // A move range typed for key 1 is replaced by the macro's window.
  const Dialogue c = RunDialogue({"", "Nota 5-6", "C"});
  EXPECT_EQ(c.table.key(1).from, 41);
  EXPECT_EQ(c.table.key(1).to, 48);
}

TEST(SortKeyEntryTest, QuitRulesEndTheProgram) {
  const std::vector<std::vector<std::string>> scripts = {
      {"Quit"},                // first reply starting with Q
      {"05"},                  // or with 0
      {"q"},                   //
      {"", "q"},               // at a key prompt
      {"", "White", " Q "},    //
      {"", "White", "", "q"},  // at the duplicate count prompt
      {"x", "q"},              // at the macro help question
      {"", "White"},           // input ending counts as a quit
  };
  for (const auto& replies : scripts) {
    // The empty pattern matches any output, so this checks only that the program ends with status
    // 0. If EnterSortKeys returned instead, the death test would fail.
    EXPECT_EXIT(
        {
          SortKeyTable table;
          RunOptions options;
          testing::EchoConsole console(replies);
          EnterSortKeys(console, 1, table, options);
        },
        ::testing::ExitedWithCode(0), "")
        << replies.back();
  }
}

TEST(SortKeyEntryTest, NoKeysEndsTheRun) {
  // The three empty replies pass the help prompt, end the entry at key 1 and answer the closing
  // pause. The $ requires that pause prompt to be the last text on standard error.
  EXPECT_EXIT(
      {
        SortKeyTable table;
        RunOptions options;
        testing::EchoConsole console({"", "", ""});
        EnterSortKeys(console, 1, table, options);
      },
      ::testing::ExitedWithCode(0),
      "\n Sort Key 1 > \n No keys to sort--run ended\n\n Press Enter to continue... $");
}

TEST(SortKeyEntryTest, QuitWordsOnlyQuitAtTheFirstPrompt) {
  // "Quit" is a tag key at a key prompt; only a lone q quits there.
  const Dialogue d = RunDialogue({"", "Quit", "0", "", ""});
  EXPECT_EQ(d.table.key(1).tag_name, "QUIT");
  // A first reply starting with 0 ends the program, but here 0 is taken as a tag name.
  EXPECT_EQ(d.table.key(2).tag_name, "0");
}

}  // namespace
}  // namespace quillon
