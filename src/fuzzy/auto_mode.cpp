// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/auto_mode.h"

#include <string_view>

#include "dialogue/dialogue.h"
#include "dialogue/fatal.h"
#include "text/strings.h"

namespace quillon {
namespace {

constexpr std::size_t kMenuReplyLength = 9;

// The lines are views held in an initializer_list, which owns nothing. They stay valid because
// kRuleHelp is initialised in place at namespace scope, so its backing arrays live as long as the
// table; an entry assigned from a temporary would dangle.
struct RuleHelp {
  std::string_view title;
  std::initializer_list<std::string_view> lines;
  std::string_view question;
};

// Indexed by rule number - 1.
const RuleHelp kRuleHelp[] = {
    {" Random selection rule",
     {" This rule forms the assumption that more good games exist than bad and",
      " that successive cleaning operations will tend to favor correct scores.",
      " It randomly selects one game from a set of potential fuzzy duplicates.",
      " \"Random\" is the only rule that is not subject to interrupts. That is,",
      " once \"automatic\" (a) is started, Random goes till the end of file. Even",
      " in the case of short GM draws, Random will select only a single game."},
     " Use the Random rule? y/n > "},
    {" Longest game rule",
     {" The longest game is always chosen. In case of ties, Site, Event, Round,",
      " and player names are checked and the most complete game taken. An",
      " interrupt will occur when the players last names are different or when",
      " results conflict."},
     " Use the longest game rule? y/n > "},
    {" Header contents game rule",
     {" The game with the most complete header information is chosen. This rule",
      " uses the scoring weights of Macro A dup selection. Changing the weights",
      " for Macro A will also change these rules. Interrupts occur on player last",
      " name differences, and result and year conflicts."},
     " Use the header content rule? y/n > "},
    {" Combination rule",
     {" This rule considers a combination of factors when choosing a game. Game",
      " length and header contents are considered. When a fuzzy set contains three",
      " or more games, a \"majority\" rule is also used. Interrupts include those of",
      " the \"header\" rule. In addition, games with substantial position conflicts",
      " in the endings interrupt. These games often include one with a missplaced",
      " piece and are good candidates for resolution."},
     " Use the Combination rule? y/n > "},
};

// Same order as kRuleHelp, and likewise without an entry for kNoRule, so the index is the rule
// number less one.
const std::string_view kRuleNames[] = {"random (1)", "longest game (2)", "header content (3)",
                                       "combined rule (4)"};

void WriteMenu(Console& console) {
  console.BlankLine();
  console.WriteLine(" Automatic and semi-automatic fuzzy elimination rules");
  console.BlankLine();
  console.WriteLine("   To install a rule, type its option number only. For help on a rule,");
  console.WriteLine("   follow the option number with \"h\". An installed rule or mode will");
  console.WriteLine("   become active when \"automatic\" is requested (\"a\" typed at the main");
  console.WriteLine("   game prompt). Use also (eg) \"a 3\" to test three iterations of auto.");
  console.BlankLine();
  console.WriteLine("   0   - manual");
  console.WriteLine("   1/h - random");
  console.WriteLine("   2/h - longest game");
  console.WriteLine("   3/h - game with best headers");
  console.WriteLine("   4/h - combination rule");
}

// Shows the help of rule 1..4 and asks whether to use it.
bool ConfirmRule(Console& console, int rule) {
  // There is no range check here: the caller must pass 1 to 4. Rule 3 reads kRuleHelp[2], the
  // header rule.
  const RuleHelp& help = kRuleHelp[rule - 1];
  console.BlankLine();
  console.WriteLine(help.title);
  console.BlankLine();
  for (std::string_view line : help.lines) console.WriteLine(line);
  console.BlankLine();
  console.Write(help.question);
  return ReadYesNo(console);
}

}  // namespace

void InstallRule(Console& console, std::unique_ptr<AutoModeRec>& record, RunRec& settings,
                 char option) {
  // The menu carries out '0' itself, and stopping here comes before the record or the settings are
  // touched.
  if (option == '0') Terminate(console, "Logic 7283");
  // A record that already exists is kept, so changing the rule leaves its entries, countdown and
  // auto_active as they were.
  if (!record) record = std::make_unique<AutoModeRec>();
  // The saved rule goes in first and a digit then overrides it. With 2 saved, option '4' puts 4 in
  // both places, while a blank leaves 2 in both.
  record->rule = settings.installed_rule;
  if (option >= '1' && option <= '4') {
    record->rule = static_cast<std::uint8_t>(option - '0');
    settings.installed_rule = record->rule;
  }
  // A choice worked out under the previous rule must not be shown by the banner as the new rule's.
  record->calculated_choice = 0;
  // Keeps the rule that a record exists only while a rule is installed; callers must expect a null
  // pointer afterwards.
  if (record->rule == kNoRule) record.reset();
}

void OptionsMenu(Console& console, std::unique_ptr<AutoModeRec>& record, RunRec& settings) {
  for (;;) {
    WriteMenu(console);
    std::string reply = ReadReply(console, " > ", kMenuReplyLength);
    CheckQuit(console, reply);
    // Squeezing before the tests makes a reply of blanks count as Enter and lets " 2" select rule
    // 2.
    Squeeze(reply);
    if (reply.empty()) return;
    const char first = reply[0];
    // Only the first character counts, so "0h" also means manual. Setting and record are cleared
    // together, or a later InstallRule could bring the old rule back from the settings.
    if (first == '0') {
      settings.installed_rule = kNoRule;
      record.reset();
      return;
    }
    if (first >= '1' && first <= '4') {
      // A lone "2" installs at once; anything after the digit, as in "2h" or "2x", shows the help
      // and asks first. A refusal, like an unknown first character, leads back to the menu.
      const bool chosen = reply.size() == 1 || ConfirmRule(console, first - '0');
      if (chosen) {
        InstallRule(console, record, settings, first);
        return;
      }
    }
  }
}

void RuleBanner(Console& console, const AutoModeRec* record, std::uint8_t rule) {
  // Tested before the record, since without a rule a null record is the normal state.
  if (rule == kNoRule) return;
  if (record == nullptr) Terminate(console, "Logic 5738");
  // A number above 4 gives an empty name instead of reading past the end of kRuleNames.
  std::string_view name = rule <= kCombinationRule ? kRuleNames[rule - 1] : std::string_view();
  console.Write(" ");
  console.Write(name);
  console.WriteLine(" rule in effect; a - auto (invoke) / o - options (change)");
  if (record->calculated_choice != 0) {
    console.Write(" calculated choice: ");
    console.WriteLine(std::string(1, record->calculated_choice));
  } else {
    // The empty line stands in for the choice, so the banner takes two lines either way.
    console.BlankLine();
  }
}

}  // namespace quillon
