// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/group_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "group_fixture.h"

namespace quillon {
namespace {

using testing::CorpusHeader;
using testing::GroupFixture;
using testing::OtherSourceHeader;

const std::string kRule = " ---------------------------------------------\n";
// The transcript holds the scripted replies too, so kPrompt followed by "x\n" matches a prompt
// answered with x, and kPrompt followed by "\n" one answered with plain Enter.
const std::string kPrompt = " Group:1 Operation code or select item number > ";
const std::string kPressEnter = "\n Press Enter to continue... ";

// Ignores position and number of matches. Tests that depend on order compare find() positions or
// the whole transcript instead.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The second argument of SetUpGroup is the copy selected at the start; the others begin as
// dropped. Run takes the scripted replies and, optionally, the rest of a command typed at the page
// prompt. Transcript() covers the latest Run, while selection, resolve flag and header changes
// carry over from one Run to the next within a test.
class GroupDialogueTest : public GroupFixture {};

TEST_F(GroupDialogueTest, ListsEveryCopyWithItsHeaderAndScore) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  // A single empty reply accepts the selection and ends the dialogue, so the transcript is exactly
  // one listing and one prompt.
  Run({""});
  const std::string pad25(25, ' ');
  // The whole text is compared, blanks at line ends included: an unselected copy has two blanks
  // after its score where the selected one has " <<<", and the Date line is padded on the right.
  const std::string expected =
      "\n Choose game by item no. (or type h-help, e-edit, g-get, o, r, or s)\n" + kRule + pad25 +
      "(1)    Score: 100 <<<\n"
      " Event  Havana m\n"
      " Site   Havana\n"
      " Date   1901.??.??  Result 0-1      Round 1" +
      std::string(34, ' ') +
      "\n"
      " White  Capablanca,Jose Raul\n"
      " Black  Corzo y Prinzipe,Juan\n" +
      kRule + pad25 +
      "(2)    Score: 200  \n"
      " Event  Havana\n"
      " Site   Havana CUB\n"
      " Date   1901.??.??  Result 0-1      Round ?" +
      std::string(34, ' ') +
      "\n"
      " White  Capablanca\n"
      " Black  Corzo\n" +
      kRule + kPrompt + "\n";
  EXPECT_EQ(Transcript(), expected);
}

// The count is the text a copy has in addition to its bare moves, so copies with equal moves can
// be told apart by their annotation.
TEST_F(GroupDialogueTest, MovesOnlyListingSaysHowMuchTextACopyCarriesBeyondItsMoves) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader(), OtherSourceHeader()}, 1);
  // Copy 2 gets a mark after its first move, copy 3 a comment.
  const std::vector<std::string> additions = {"!", " {good move}"};
  for (int g = 2; g <= 3; ++g) {
    GameEntry& game = games_.game(g);
    // Stored moves have no blank between number and move, so the first blank after the header ends
    // the first move.
    const std::size_t first_move_end =
        game.text.find(' ', static_cast<std::size_t>(game.header_length));
    const std::string& addition = additions[static_cast<std::size_t>(g - 2)];
    game.text = game.text.str().insert(first_move_end, addition);
    // The text was changed directly, so the stored length has to grow by the same amount.
    // Otherwise the last characters of the moves would fall outside the move text.
    game.move_text_length = static_cast<std::int16_t>(game.move_text_length + addition.size());
  }
  context_.moves_only = true;
  Run({""});
  const std::string t = Transcript();
  const std::size_t one =
      t.find(" Black  Corzo y Prinzipe,Juan\n Extra  0 characters beyond the moves\n");
  const std::size_t two = t.find(" Black  Corzo\n Extra  1 character beyond the moves\n");
  // The blank before the brace counts as well: " {good move}" is 1 + 11 = 12 characters. Copy 2
  // with its single "!" tests the singular form.
  const std::size_t three = t.find(" Black  Corzo\n Extra  12 characters beyond the moves\n");
  EXPECT_NE(one, std::string::npos) << t;
  // npos is the largest size_t value, so the chain one < two < three, together with three being
  // found, also proves that two was found.
  EXPECT_LT(one, two) << t;
  EXPECT_LT(two, three) << t;
  EXPECT_NE(three, std::string::npos) << t;

  context_.moves_only = false;
  Run({""});
  EXPECT_FALSE(Contains(Transcript(), "Extra"))
      << "without moves-only keys the listing is as before";
}

TEST_F(GroupDialogueTest, ContainedListingSaysHowManyPliesACopyLacks) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader(), OtherSourceHeader()}, 3);
  // Copies 1 and 2 cut 2 plies and 1 ply short, as --contained joins them.
  for (int g = 1; g <= 2; ++g) {
    // Starts from the move key of copy 3, the longest. Each pass removes the last blank and what
    // follows it, which is one ply: copy 1 loses 3 - 1 = 2 plies and copy 2 loses 3 - 2 = 1.
    std::string moves = Key(3, kKeyMoves);
    for (int cut = 3 - g; cut > 0; --cut) moves.erase(moves.rfind(' '));
    // Just the index key is shortened while the game text stays whole, so the number of missing
    // plies in the listing has to come from the keys.
    index_.at(g).key(kKeyMoves) = moves;
  }
  context_.moves_only = true;
  context_.contained = true;
  Run({""});
  const std::string t = Transcript();
  const std::size_t one =
      t.find(" Extra  0 characters beyond the moves\n Moves  2 plies short of the longest copy\n");
  const std::string second =
      " Extra  0 characters beyond the moves\n Moves  1 ply short of the longest copy\n";
  const std::size_t two = t.find(second);
  EXPECT_NE(one, std::string::npos) << t;
  EXPECT_LT(one, two) << t;
  EXPECT_NE(two, std::string::npos) << t;
  // The search begins behind the line of copy 2, so a Moves line for copy 3, the longest, would be
  // found here.
  EXPECT_EQ(t.find(" Moves ", two + second.size()), std::string::npos)
      << "the longest copy lacks nothing";

  // moves_only stays on, which shows that the Moves line depends on the contained setting.
  context_.contained = false;
  Run({""});
  EXPECT_FALSE(Contains(Transcript(), " Moves ")) << "without --contained the listing is as before";
}

TEST_F(GroupDialogueTest, LongDateRunsUnderResultAndRound) {
  std::vector<std::string> header = OtherSourceHeader();
  // The date value starts at column 8, counted from 0, and its 31 characters reach column 38. They
  // cover the label Result and the "Rou" of Round, but the values of those fields are written
  // later: "*" lands on column 27, after 19 D's, and 11 more D's follow. The rest of the label,
  // "nd ", and the round then remain visible from column 39.
  header[2] = "[Date \"" + std::string(31, 'D') + "\"]";
  header[3] = "[Round \"111111\"]";
  header[6] = "[Result \"*\"]";
  SetUpGroup({header, OtherSourceHeader()}, 2);
  Run({""});
  // Each value overwrites what stands in its columns; the line stays 76 long.
  const std::string line = " Date   " + std::string(19, 'D') + "*" + std::string(11, 'D') +
                           "nd 111111" + std::string(29, ' ') + "\n";
  EXPECT_TRUE(Contains(Transcript(), line)) << Transcript();
}

// One reply and the dropped flags expected after it. Steps build on each other, so their order
// matters.
struct SelectionStep {
  const char* reply;
  bool dropped1;
  bool dropped2;
};

TEST_F(GroupDialogueTest, SelectionCommandsInAPair) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  // The start is copy 1 selected and copy 2 dropped. In the later steps "1" leaves copy 1 alone
  // selected, "s 1" then drops it too, and "s A" selects both. "X" inverts each flag, which is an
  // exchange when one copy is selected but drops both when both were kept. The last step has two
  // blanks, which must read like one.
  const SelectionStep steps[] = {
      {"2", true, false},     // selects the second, deselects the first
      {"x", false, true},     // exchange: the other copy
      {"s 2", false, false},  // toggles the second only: both kept
      {"s a", true, true},    // all equal: all inverted
      {"s a", false, false},  // and back
      {"1", false, true},    {"s 1", true, true}, {"s A", false, false},
      {"X", true, true},     {"1", false, true},  {"S  2", false, false},
  };
  for (const SelectionStep& step : steps) {
    // The empty reply ends this run; the flags stay in the slot for the next step.
    Run({step.reply, ""});
    EXPECT_EQ(Dropped(1), step.dropped1) << step.reply;
    EXPECT_EQ(Dropped(2), step.dropped2) << step.reply;
  }
}

// With mixed flags "s all" selects the whole group. It inverts just when the flags are all equal,
// as the pair test shows, so copy 3 stays selected here instead of being dropped.
TEST_F(GroupDialogueTest, SelectAllSelectsEveryCopyWhenTheyDiffer) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader(), CorpusHeader()}, 3);
  Run({"s all", ""});
  for (int l = 1; l <= 3; ++l) EXPECT_FALSE(Dropped(l)) << l;
}

// The first listing still marks copy 1, so the check has to look at the text after the reply.
TEST_F(GroupDialogueTest, ListingMarksTheSelectedCopies) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  Run({"2", ""});
  // The listing after "2" shows the new selection.
  const std::string after = Transcript().substr(Transcript().find(kPrompt + "2\n"));
  EXPECT_TRUE(Contains(after, "(1)    Score: 100  \n")) << after;
  EXPECT_TRUE(Contains(after, "(2)    Score: 200 <<<\n")) << after;
}

// A rejected number rings the bell, leaves the selection as it was and lists the group again. The
// dialogue stays open, hence the extra empty reply that ends it.
TEST_F(GroupDialogueTest, ItemNumberOutOfRange) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  Run({"9", ""});
  EXPECT_TRUE(Contains(Transcript(), kPrompt + "9\n\a\n Item number out of range (1-2)\n" + kRule))
      << Transcript();
  EXPECT_FALSE(Dropped(1));
  EXPECT_TRUE(Dropped(2));
  // A number too large for any integer is out of range too, never item 0.
  Run({"99999999999999999999", ""});
  EXPECT_TRUE(Contains(Transcript(), " Item number out of range (1-2)\n"));
  EXPECT_FALSE(Contains(Transcript(), "Quit?"));
}

// With three copies there is no single opposite game, so the command is refused and the flags stay
// as they are.
TEST_F(GroupDialogueTest, ExchangeOnlyForPairs) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader(), CorpusHeader()}, 1);
  Run({"x", ""});
  EXPECT_TRUE(
      Contains(Transcript(), kPrompt + "x\n\a\n can only be used for pairs (2 games)\n" + kRule))
      << Transcript();
  EXPECT_FALSE(Dropped(1));
  EXPECT_TRUE(Dropped(2));
  EXPECT_TRUE(Dropped(3));
}

TEST_F(GroupDialogueTest, ResolveTogglesAndEndsTheDialogue) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  // The empty reply answers the wait for Enter, not another prompt: after the toggle the group is
  // not listed again.
  Run({"r", ""});
  EXPECT_TRUE(slot().resolve);
  EXPECT_TRUE(Contains(Transcript(),
                       kPrompt + "r\n\n 2 items set aside for resolution\n" + kPressEnter + "\n"))
      << Transcript();
  // The dialogue ends after the wait.
  EXPECT_TRUE(Transcript().ends_with(kPressEnter + "\n"));
  // The same command on the flagged group clears the flag and shows a different message. Upper and
  // lower case are equal.
  Run({"R", ""});
  EXPECT_FALSE(slot().resolve);
  EXPECT_TRUE(Contains(Transcript(),
                       kPrompt + "R\n\n previous Resolve flag cleared\n" + kPressEnter + "\n"));
}

// Touched means that the dialogue was answered, even when nothing changed. It is recorded per slot
// and apart from the selection and the resolve flag.
TEST_F(GroupDialogueTest, AnyReplyTouchesTheSlot) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  EXPECT_FALSE(state_.current().IsTouched(1));
  Run({""});
  EXPECT_TRUE(state_.current().IsTouched(1));
  EXPECT_FALSE(state_.current().IsTouched(2));
  EXPECT_FALSE(Dropped(1));
  EXPECT_TRUE(Dropped(2));
  EXPECT_FALSE(slot().resolve);
}

TEST_F(GroupDialogueTest, DebugTogglesTheScoringTrace) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  // Two toggles in one dialogue cancel each other, so the trace is off again at the end.
  Run({"d", "D", ""});
  EXPECT_TRUE(Contains(Transcript(), kPrompt + "d\n**DEBUG TRUE\n" + kRule));
  EXPECT_TRUE(Contains(Transcript(), kPrompt + "D\n**DEBUG FALSE\n" + kRule));
  EXPECT_FALSE(trace_);
  // This time a single toggle is left in force, which shows that the setting outlives the
  // dialogue.
  Run({"d", ""});
  EXPECT_TRUE(trace_);
}

// An unreadable reply does not end the dialogue; the message is followed by a new listing.
TEST_F(GroupDialogueTest, UnknownReply) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  Run({"z", "  "});
  EXPECT_TRUE(Contains(
      Transcript(),
      kPrompt + "z\n\a\n unknown response. Press Enter, or type: help, e, g, o, r, x, or q\n" +
          kRule));
  // A reply of blanks squeezes to nothing and ends the dialogue.
  EXPECT_TRUE(Transcript().ends_with(kPrompt + "  \n"));
}

TEST_F(GroupDialogueTest, ZeroAndQAskBeforeQuitting) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  // "0" and "q" lead to the same question. Both "n" and plain Enter decline and return to the
  // listing, so the last empty reply is needed to leave the dialogue.
  Run({"0", "n", "q", "", ""});
  EXPECT_TRUE(Contains(Transcript(), kPrompt + "0\n\n Quit? y/n > n\n" + kRule));
  EXPECT_TRUE(Contains(Transcript(), kPrompt + "q\n\n Quit? y/n > \n" + kRule));
}

TEST_F(GroupDialogueTest, QuitConfirmedEndsTheProgram) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  // The quit ends the process, so EXPECT_EXIT runs it in a child. The transcript is lost with that
  // child, and the match is made against its stderr, which is why echo is switched on.
  EXPECT_EXIT(
      {
        console_.echo = true;
        Run({"q", "y"});
      },
      ::testing::ExitedWithCode(0), "Quit\\? y/n > y");
  // As a shortcut "0" skips the listing and the prompt but still asks for confirmation, so "y" is
  // the first reply read.
  EXPECT_EXIT(
      {
        console_.echo = true;
        Run({"y"}, "0");
      },
      ::testing::ExitedWithCode(0), "Quit\\? y/n > ");
}

struct ShortcutCase {
  const char* rest;
  bool shortcut;
};

TEST(ShortcutTest, WhichRestsRunSilently) {
  // Rests are in capitals here. A bare item number is a shortcut with one digit, so "2" passes and
  // "12" does not, while after "S" more digits are allowed. Letters have to be a complete command:
  // "R" passes, "RX" and "S 2X" do not. Edit, overwrite, help and debug go through the full
  // dialogue.
  const ShortcutCase cases[] = {
      {"", false},    {"2", true},     {"0", true},     {"R", true},    {"X", true},
      {"D", false},   {"E", false},    {"12", false},   {"S 2", true},  {"S 12", true},
      {"S A", true},  {"S ALL", true}, {"S", false},    {"S B", false}, {"S 2X", false},
      {"G R", true},  {"G LN", true},  {"G R 3", true}, {"G", false},   {"E S", false},
      {"O S", false}, {"H", false},    {"RX", false},
  };
  for (const ShortcutCase& c : cases) EXPECT_EQ(IsShortcut(c.rest), c.shortcut) << c.rest;
}

TEST_F(GroupDialogueTest, ShortcutsRunWithoutListingOrPrompt) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  // No reply is scripted, since a shortcut that succeeds must not read from the console.
  Run({}, "2");
  EXPECT_EQ(Transcript(), "");
  EXPECT_TRUE(Dropped(1));
  EXPECT_FALSE(Dropped(2));
  EXPECT_TRUE(state_.current().IsTouched(1));

  // Toggles copy 1 without touching copy 2, so both are selected from here on.
  Run({}, "S 1");
  EXPECT_EQ(Transcript(), "");
  EXPECT_FALSE(Dropped(1));
  EXPECT_FALSE(Dropped(2));

  Run({}, "R");
  EXPECT_EQ(Transcript(), "");
  EXPECT_TRUE(slot().resolve);

  // Both copies were selected, so inverting the flags drops both, as in the full dialogue.
  Run({}, "X");
  EXPECT_EQ(Transcript(), "");
  EXPECT_TRUE(Dropped(1));
  EXPECT_TRUE(Dropped(2));
}

// The full dialogue goes on with a new listing after such a message. A shortcut has no listing to
// return to, so it waits for Enter instead, and the single empty reply is for that wait.
TEST_F(GroupDialogueTest, ShortcutMessagesWaitForEnter) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader(), OtherSourceHeader()}, 1);
  Run({""}, "9");
  EXPECT_EQ(Transcript(), "\a\n Item number out of range (1-3)\n" + kPressEnter + "\n");
  Run({""}, "X");
  EXPECT_EQ(Transcript(), "\a\n can only be used for pairs (2 games)\n" + kPressEnter + "\n");
  // The item number may be left out in a pair, where the other game is obvious. In a group of
  // three it is required.
  Run({""}, "G R");
  EXPECT_EQ(Transcript(), "\a valid item number missing\n" + kPressEnter + "\n");
}

TEST_F(GroupDialogueTest, OtherRestsBecomeTheFirstReply) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  Run({""}, "12");
  const std::string& t = Transcript();
  // rfind with position 0 can match just at the start, so this checks that the transcript begins
  // with the heading.
  EXPECT_EQ(t.rfind("\n Choose game by item no.", 0), 0u) << t;
  // The rest is used at the first prompt without being read.
  EXPECT_TRUE(Contains(t, kPrompt + "\a\n Item number out of range (1-2)\n")) << t;
  EXPECT_TRUE(Contains(t, kPrompt + "\n")) << t;
}

// "3 e s" at the page prompt: the group is listed, its Site is edited at
// once, and the dialogue stays open for more replies.
TEST_F(GroupDialogueTest, EditRestStartsAtOnceAndStays) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
  // The site is "Havana CUB". The six blanks keep "Havana" and the four asterisks remove the blank
  // and "CUB". The empty reply accepts the result, "2" selects the other copy and the last empty
  // reply ends the dialogue.
  Run({"      ****", "", "2", ""}, "E S");
  const std::string& t = Transcript();
  EXPECT_TRUE(Contains(t, kPrompt + "\n Underwrite with changes or press Enter to accept.\n")) << t;
  EXPECT_TRUE(Contains(Text(1), "\r[Site \"Havana\"]\r")) << Text(1);
  // The "2" took effect, so the dialogue was still taking replies after the edit, unlike a
  // shortcut.
  EXPECT_TRUE(Dropped(1));
  EXPECT_FALSE(Dropped(2));
}

TEST_F(GroupDialogueTest, HelpShowsTheSampleEntries) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  // The first empty reply leaves the help without choosing a topic, the second ends the dialogue.
  Run({"h", "", ""});
  // Ends in the rule of the next listing: leaving the help with plain Enter leads straight back,
  // without another wait.
  const std::string expected =
      kPrompt +
      "h\n"
      "\n"
      " Some sample entries:\n"
      "   (a number)   (selects that game, deselects the other)\n"
      "   Edit Site    (edit Site field of selected game)\n"
      "   e s          (same, but shortened version)\n"
      "   e d          (edit Date, etc.)\n"
      "   Get Round 3  (Get Round field of game 3 to replace Round\n"
      "                 of selected game)\n"
      "   g r 3        (same, shortened)\n"
      "   g r          (game number can be omitted for simple dup-pair)\n"
      "   g LN         (get longest names - use most complete in dup-set)\n"
      "   o s          (like Edit but overwrites/replaces)\n"
      "   r            (resolve toggle - write games to Resolve.txt)\n"
      "   s 3          (select game toggle - does not deselect the other)\n"
      "   s a          {select game toggle - selects all or none)\n"
      "   x            (select the other game)\n"
      "   q            (quit - abandon run)\n"
      "\n"
      " Press Enter to continue or...\n"
      " get additional help by entering just the first word or letter > \n" +
      kRule;
  EXPECT_TRUE(Contains(Transcript(), expected)) << Transcript();
}

struct HelpTopicCase {
  const char* reply;
  std::string text;  // everything between the topic reply and the next listing
};

// Topics are chosen by word or letter in either case, and edit and overwrite share one text. A
// reply without a topic of its own prints nothing and returns to the listing.
TEST_F(GroupDialogueTest, HelpTopics) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  const std::string get =
      "\n"
      " GET - This option retrieves one field for use in another. The destination\n"
      " is always the selected game. Shortened formats (at original prompt) are:\n"
      "   g (PGN tag) (item)     eg: g r 3   \"get Round of game 3\"\n"
      "   g (PGN tag)            eg: g r     \"get Round of the other game\"\n"
      " Special option:\n"
      "   g LN    \"get longest names\" - this option checks all the dups in a group\n"
      "           and, finding a non-selected game with a longer player name, will\n"
      "           use it to replace the respective white/black names of the\n"
      "           selected game.\n" +
      kPressEnter + "\n";
  const std::string edit =
      "\n"
      " EDIT - Edit a PGN field identified by its Tag. Only the selected game\n"
      " is edited. Shortened format (at original prompt) is:\n"
      "\n"
      "   e (PGN tag)            eg: e s     \"edit Site field of selected game\"\n"
      "\n"
      " (Note: to remove text, underwrite unwanted characters with a row of ******\n"
      "  To restore original text, fill complete field with spaces or asterisks.\n"
      "\n"
      " OVERWRITE - Completely replace a PGN field with new text. Format:\n"
      "\n"
      "   o (PGN tag)            eg: o s     \"overwrite Site of selected game\"\n" +
      kPressEnter + "\n";
  const std::string exchange =
      "\n EXCHANGE - Select the opposite game (limited to dup pairs).\n" + kPressEnter + "\n";
  const std::string select =
      "\n"
      " SELECT - Select (or deselect) games in situations where more than one is\n"
      " to be kept (or none at all). This command operates like the regular item\n"
      " number select except that it has no effect on the others in the group. A\n"
      " typical situation where all games might be kept would be in the case of\n"
      " short GM draws.\n"
      "\n"
      " Prompt:\n"
      "\n"
      "   s (game#)              eg: s 3     \"select or de-select game 3\"\n"
      "   s all                  eg: s a     \"select or de-select all\"\n" +
      kPressEnter + "\n";
  const std::string resolve =
      "\n"
      " RESOLVE - Flag a group of duplicates to be written to the Resolve file.\n"
      " This is most often done when there are conflicts is player names, game\n"
      " results, or dates. The resolve flags (R) can be removed by selecting\n"
      " Resolve again.\n" +
      kPressEnter + "\n";
  const HelpTopicCase cases[] = {
      {"get", get},       {"e", edit},    {"Overwrite", edit}, {"x", exchange},
      {"select", select}, {"r", resolve}, {"q", ""},           {"zz", ""},
  };
  for (const HelpTopicCase& c : cases) {
    // A shown topic waits for Enter and needs one more reply. Scripting it for an empty topic as
    // well would shift the replies: it would already end the dialogue at the next prompt.
    const bool waits = !c.text.empty();
    std::vector<std::string> replies = {"h", c.reply};
    if (waits) replies.push_back("");
    replies.push_back("");
    Run(replies);
    const std::string after_reply = " or letter > " + std::string(c.reply) + "\n";
    const std::size_t at = Transcript().find(after_reply);
    // Fatal, because the positions below are computed from at and would be meaningless if it were
    // npos.
    ASSERT_NE(at, std::string::npos) << Transcript();
    const std::size_t from = at + after_reply.size();
    // A repeated listing starts with the rule, without the "Choose game" heading, so the first
    // rule after the reply marks the end of the topic text.
    const std::size_t to = Transcript().find(kRule, from);
    EXPECT_EQ(Transcript().substr(from, to - from), c.text) << c.reply;
  }
}

// A header that breaks the rules stops the dialogue before any reply, in
// shortcut mode too, and leaves the group as it was.
TEST_F(GroupDialogueTest, CopyInTheWrongFormEndsTheDialogue) {
  std::vector<std::string> broken = OtherSourceHeader();
  // Copy 2 carries the faulty tag while copy 1 is sound and selected, so the check has to cover
  // unselected copies too.
  broken.push_back("[Round2 \"3\"]");
  SetUpGroup({CorpusHeader(), broken}, 1);
  const std::string stop =
      "\a\n One or more of the games selected does not follow usual\n"
      " PGN format. Run MENDER.exe.\n" +
      kPressEnter + "\n";
  Run({""});
  // Copies are checked as they are listed: copy 1 appears in full, then the message stands in
  // place of copy 2, and no prompt follows.
  EXPECT_EQ(Transcript(),
            "\n Choose game by item no. (or type h-help, e-edit, g-get, o, r, or s)\n" + kRule +
                std::string(25, ' ') +
                "(1)    Score: 100 <<<\n"
                " Event  Havana m\n"
                " Site   Havana\n"
                " Date   1901.??.??  Result 0-1      Round 1" +
                std::string(34, ' ') +
                "\n"
                " White  Capablanca,Jose Raul\n"
                " Black  Corzo y Prinzipe,Juan\n" +
                kRule + stop);
  // Without a listing the check still comes before the command runs. The empty reply answers the
  // wait for Enter.
  Run({""}, "R");
  EXPECT_EQ(Transcript(), stop);
  Run({""}, "2");
  EXPECT_EQ(Transcript(), stop);
  EXPECT_FALSE(slot().resolve);
  EXPECT_FALSE(Dropped(1));
  EXPECT_TRUE(Dropped(2));
  // Even the touched mark is missing, so a group stopped this way does not count as answered.
  EXPECT_FALSE(state_.current().IsTouched(1));
}

TEST_F(GroupDialogueTest, HeaderBeyondTheBufferIsTheWrongForm) {
  std::vector<std::string> long_header = OtherSourceHeader();
  // Each line has 12 + 20 + 2 = 34 characters, so 40 of them add at least 1360 to the header. The
  // tags are well formed, which leaves the length as the reason for the stop.
  for (int i = 0; i < 40; ++i)
    long_header.push_back("[Annotator \"" + std::string(20, 'a') + "\"]");
  SetUpGroup({CorpusHeader(), long_header}, 1);
  // Makes sure that the header really exceeds the limit; with a shorter one the checks below would
  // say nothing about it.
  ASSERT_GT(games_.game(2).header_length, 999);
  Run({""});
  EXPECT_TRUE(Contains(Transcript(), " PGN format. Run MENDER.exe.\n")) << Transcript();
  EXPECT_FALSE(Contains(Transcript(), kPrompt));
}

// With no copy selected, the field commands work on the copy the listing
// last had as selected: the last selected one in order.
TEST_F(GroupDialogueTest, WithNothingSelectedEditsGoToTheLastSelectedCopy) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader(), OtherSourceHeader()}, 1);
  // Set directly in the slot, so that the first listing already has two selected copies and copy 2
  // is the last of them.
  slot().member(2).dropped = false;  // copies 1 and 2 selected
  const std::string first_before = Text(1);
  const std::string third_before = Text(3);
  // "s 1" leaves copy 2 as the sole selected one and "s 2" drops that as well, so the next listing
  // shows none selected. "o s" then still works on copy 2. "Linares" is the new text, and the two
  // empty replies accept it and end the dialogue.
  Run({"s 1", "s 2", "o s", "Linares", "", ""});
  for (int l = 1; l <= 3; ++l) EXPECT_TRUE(Dropped(l)) << l;
  EXPECT_TRUE(Contains(Text(2), "\r[Site \"Linares\"]\r")) << Text(2);
  EXPECT_EQ(Text(1), first_before);
  EXPECT_EQ(Text(3), third_before);
  // The site key in the index has to follow the edited header, or later comparisons would use the
  // old value.
  EXPECT_EQ(Key(2, kKeySite), "Linares");
}

TEST_F(GroupDialogueTest, EmptySlotIsLeftAlone) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  // A slot without games must return before it lists, prompts or marks anything, including the
  // touched flag.
  state_.current().slot(2).game_count = 0;
  console_.ClearTranscript();
  // Called directly because this test needs slot 2, and the transcript was cleared beforehand so
  // that any output would come from this call.
  ReviewGroup(context_, state_, 2, "");
  EXPECT_EQ(Transcript(), "");
  EXPECT_FALSE(state_.current().IsTouched(2));
}

}  // namespace
}  // namespace quillon
