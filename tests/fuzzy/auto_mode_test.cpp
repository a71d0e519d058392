// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/auto_mode.h"

#include <gtest/gtest.h>

#include "support/stderr_console.h"

namespace quillon {
namespace {

// Checks how a fuzzy elimination rule is installed, chosen from the options menu and announced in
// the banner. The chosen rule lives in two places, the run settings and an optional auto-mode
// record, and the tests check that both agree after each install or menu dialogue. Menu tests feed
// scripted replies to a console and judge its transcript, so prompts, echoed replies and spacing
// count as behaviour. Inconsistent calls are expected to end the process, and run as death tests.
// The menu text here is matched whole, so a change to the menu's wording must be made here too.
const char kMenu[] =
    "\n"
    " Automatic and semi-automatic fuzzy elimination rules\n"
    "\n"
    "   To install a rule, type its option number only. For help on a rule,\n"
    "   follow the option number with \"h\". An installed rule or mode will\n"
    "   become active when \"automatic\" is requested (\"a\" typed at the main\n"
    "   game prompt). Use also (eg) \"a 3\" to test three iterations of auto.\n"
    "\n"
    "   0   - manual\n"
    "   1/h - random\n"
    "   2/h - longest game\n"
    "   3/h - game with best headers\n"
    "   4/h - combination rule\n"
    " > ";

TEST(InstallRuleTest, Cases) {
  struct Case {
    const char* what;
    std::uint8_t saved;
    bool record_before;
    char option;
    std::uint8_t rule_after;  // 0 = no record
  };
  // The option character decides the source of the rule: '1' over a saved 4 gives 1, while ' ' and
  // 'x' both fall back to the saved number. With nothing saved, a blank has nothing to install and
  // the record stays null.
  const Case cases[] = {
      {"a blank reinstalls the saved rule", 3, false, ' ', 3},
      {"a blank with no saved rule leaves no record", 0, false, ' ', 0},
      {"an option installs that rule", 0, false, '2', 2},
      {"an option replaces the saved rule", 4, true, '1', 1},
      {"another character keeps the saved rule", 4, true, 'x', 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::StderrConsole console;
    RunRec settings;
    settings.installed_rule = c.saved;
    std::unique_ptr<AutoModeRec> record;
    if (c.record_before) {
      record = std::make_unique<AutoModeRec>();
      // A leftover choice from an earlier set. The record is given no rule here, so the rule
      // expected afterwards has to come from the option or the settings.
      record->calculated_choice = '2';
      record->auto_active = true;
    }
    InstallRule(console, record, settings, c.option);
    if (c.rule_after == 0) {
      EXPECT_EQ(record, nullptr);
    } else {
      // Must be fatal, since the next checks dereference the record.
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->rule, c.rule_after);
      // The planted '2' has to be gone even in the 'x' case, where the rule number itself stays 4.
      EXPECT_EQ(record->calculated_choice, 0);
    }
    EXPECT_EQ(settings.installed_rule, c.rule_after);
  }
}

// Option '0' is not a way to clear the rule through this call; the menu accepts the reply "0" and
// ends with no rule instead. The objects are built inside the statement because it runs in a child
// process, whose stderr is matched against the message.
TEST(InstallRuleDeathTest, ZeroIsAnInternalError) {
  EXPECT_EXIT(
      {
        testing::StderrConsole console;
        RunRec settings;
        std::unique_ptr<AutoModeRec> record;
        InstallRule(console, record, settings, '0');
      },
      ::testing::ExitedWithCode(1), "Terminating Error: Logic 7283");
}

struct MenuRun {
  std::string transcript;
  std::uint8_t saved_rule;
  std::uint8_t record_rule;  // 0 = no record
};

// Runs one whole menu dialogue and returns what it left behind.
MenuRun RunMenu(std::vector<std::string> replies, std::uint8_t saved) {
  ScriptedConsole console(std::move(replies));
  RunRec settings;
  settings.installed_rule = saved;
  std::unique_ptr<AutoModeRec> record;
  // The blank option builds the record from the saved rule, so the menu starts with record and
  // settings in agreement; with 0 saved it starts without a record.
  InstallRule(console, record, settings, ' ');
  OptionsMenu(console, record, settings);
  // Catches a dialogue that ends before using its replies. It can't be an ASSERT, which needs a
  // function returning void.
  EXPECT_EQ(console.replies_left(), 0u);
  // The typed zero keeps the conditional from widening to int, which the braces would reject as
  // narrowing.
  return {console.transcript(), settings.installed_rule, record ? record->rule : std::uint8_t{0}};
}

TEST(OptionsMenuTest, Replies) {
  struct Case {
    const char* what;
    std::vector<std::string> replies;
    std::uint8_t saved;
    std::uint8_t rule_after;
    int menus_shown;
  };
  // The menu count tells a direct exit from a return to the prompt. For "4h", "n", "": the first
  // menu leads to help, the refusal brings a second menu, and Enter leaves with rule 1 untouched,
  // so two menus.
  const Case cases[] = {
      {"Enter leaves the rule as it was", {""}, 2, 2, 1},
      {"blanks only count as Enter", {"   "}, 2, 2, 1},
      {"a number alone installs at once", {"3"}, 0, 3, 1},
      {"blanks around the number", {" 4 "}, 1, 4, 1},
      {"help then yes installs", {"2h", "y"}, 0, 2, 1},
      {"help with a blank then yes", {"1 h", "Yes"}, 0, 1, 1},
      {"help answered no shows the menu again", {"4h", "n", ""}, 1, 1, 2},
      {"help answered with Enter shows the menu again", {"4h", "", "2"}, 0, 2, 2},
      {"zero forgets the rule", {"0"}, 3, 0, 1},
      {"anything else shows the menu again", {"9", "x", ""}, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MenuRun run = RunMenu(c.replies, c.saved);
    EXPECT_EQ(run.saved_rule, c.rule_after);
    EXPECT_EQ(run.record_rule, c.rule_after);
    int menus = 0;
    // Resuming one character after each match is enough, as the menu text cannot overlap itself.
    for (std::size_t at = run.transcript.find(kMenu); at != std::string::npos;
         at = run.transcript.find(kMenu, at + 1)) {
      ++menus;
    }
    EXPECT_EQ(menus, c.menus_shown);
  }
}

TEST(OptionsMenuTest, HelpTextsAndQuestions) {
  struct Case {
    std::string reply;
    std::string help;
  };
  const Case cases[] = {
      {"1h",
       "\n Random selection rule\n\n"
       " This rule forms the assumption that more good games exist than bad and\n"
       " that successive cleaning operations will tend to favor correct scores.\n"
       " It randomly selects one game from a set of potential fuzzy duplicates.\n"
       " \"Random\" is the only rule that is not subject to interrupts. That is,\n"
       " once \"automatic\" (a) is started, Random goes till the end of file. Even\n"
       " in the case of short GM draws, Random will select only a single game.\n"
       "\n Use the Random rule? y/n > "},
      {"2h",
       "\n Longest game rule\n\n"
       " The longest game is always chosen. In case of ties, Site, Event, Round,\n"
       " and player names are checked and the most complete game taken. An\n"
       " interrupt will occur when the players last names are different or when\n"
       " results conflict.\n"
       "\n Use the longest game rule? y/n > "},
      {"3h",
       "\n Header contents game rule\n\n"
       " The game with the most complete header information is chosen. This rule\n"
       " uses the scoring weights of Macro A dup selection. Changing the weights\n"
       " for Macro A will also change these rules. Interrupts occur on player last\n"
       " name differences, and result and year conflicts.\n"
       "\n Use the header content rule? y/n > "},
      {"4h",
       "\n Combination rule\n\n"
       " This rule considers a combination of factors when choosing a game. Game\n"
       " length and header contents are considered. When a fuzzy set contains three\n"
       " or more games, a \"majority\" rule is also used. Interrupts include those of\n"
       " the \"header\" rule. In addition, games with substantial position conflicts\n"
       " in the endings interrupt. These games often include one with a missplaced\n"
       " piece and are good candidates for resolution.\n"
       "\n Use the Combination rule? y/n > "},
  };
  for (const Case& c : cases) {
    const MenuRun run = RunMenu({c.reply, "y"}, 0);
    // Exact equality also proves that nothing is printed before the menu or after the final "y";
    // the line break after each reply comes from the console's echo.
    EXPECT_EQ(run.transcript, std::string(kMenu) + c.reply + "\n" + c.help + "y\n");
  }
}

TEST(RuleBannerTest, Cases) {
  struct Case {
    std::uint8_t rule;
    // A digit character, not a number: '2' prints as 2, while the null character means no choice
    // and leaves an empty line in its place. A banner therefore takes two lines either way.
    char choice;
    const char* expected;
  };
  const Case cases[] = {
      {0, '1', ""},
      {1, '2',
       " random (1) rule in effect; a - auto (invoke) / o - options (change)\n"
       " calculated choice: 2\n"},
      {2, 0, " longest game (2) rule in effect; a - auto (invoke) / o - options (change)\n\n"},
      {3, '9',
       " header content (3) rule in effect; a - auto (invoke) / o - options (change)\n"
       " calculated choice: 9\n"},
      {4, 0, " combined rule (4) rule in effect; a - auto (invoke) / o - options (change)\n\n"},
  };
  for (const Case& c : cases) {
    ScriptedConsole console;
    AutoModeRec record;
    record.rule = c.rule;
    record.calculated_choice = c.choice;
    RuleBanner(console, &record, c.rule);
    EXPECT_EQ(console.transcript(), c.expected);
  }
}

// A nonzero rule requires a record, because the banner's second line depends on its calculated
// choice.
TEST(RuleBannerDeathTest, RuleWithoutRecordStops) {
  EXPECT_EXIT(
      {
        testing::StderrConsole console;
        RuleBanner(console, nullptr, 2);
      },
      ::testing::ExitedWithCode(1), "Terminating Error: Logic 5738");
}

// With rule 0 a null record is accepted and nothing is printed, so callers need no record before a
// rule is installed.
TEST(RuleBannerTest, NoRuleNeedsNoRecord) {
  ScriptedConsole console;
  RuleBanner(console, nullptr, 0);
  EXPECT_EQ(console.transcript(), "");
}

}  // namespace
}  // namespace quillon
