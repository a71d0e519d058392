// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/field_edit.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "group_fixture.h"

namespace quillon {
namespace {

using testing::CorpusHeader;
using testing::GroupFixture;
using testing::OtherSourceHeader;

// Checks the commands that change header fields of one copy in a group of duplicates: get, edit,
// overwrite and longest names, and with them the select toggle. Most tests build a group with
// SetUpGroup, play typed replies through Run, and then look at the game text, the index key and
// the transcript, because a new value has to reach both text and key. Others call the look-up,
// overwrite and header loading functions directly. Where a command is refused, a Snapshot from
// before is compared with one from after.
const std::string kPressEnter = "\n Press Enter to continue... ";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class FieldEditTest : public GroupFixture {
 protected:
  // Everything a field command may change: game texts and index keys.
  struct Snapshot {
    std::vector<std::string> texts;
    std::vector<std::array<KeyString, kMaxSortKeys>> keys;
    bool operator==(const Snapshot&) const = default;
  };
  // Copies the texts and keys of all games and index records, not just those of the selected copy,
  // so a comparison also finds a change made to the wrong copy.
  Snapshot Take() const {
    Snapshot s;
    for (const GameEntry& g : games_.entries) s.texts.push_back(g.text.str());
    for (const auto& r : index_.refs) {
      std::array<KeyString, kMaxSortKeys> keys;
      // Keys are numbered from 1 and the array from 0, hence the shift by one.
      for (int k = 1; k <= kMaxSortKeys; ++k) keys[static_cast<std::size_t>(k - 1)] = r->key(k);
      s.keys.push_back(keys);
    }
    return s;
  }
};

// The look-up writes its answer into the string it was given, so typed goes in and after is
// expected in the same variable.
struct LookUpCase {
  const char* typed;
  bool found;
  const char* after;  // the field name, or the abbreviation as reported
  const char* value;
};

TEST_F(FieldEditTest, LookUpTagField) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
  GroupSession session = Session(1);
  // Case does not matter and the first letters are enough. A name that is not found comes back in
  // capitals, z as Z, ready for use in a complaint. LN is no tag here, although "g ln" is a
  // command of its own.
  const LookUpCase cases[] = {
      {"e", true, "Event", "Havana"},
      {"ev", true, "Event", "Havana"},
      {"Event", true, "Event", "Havana"},
      {"s", true, "Site", "Havana CUB"},
      {"SITE", true, "Site", "Havana CUB"},
      {"d", true, "Date", "1901.??.??"},
      {"r", true, "Round", "?"},
      {"w", true, "White", "Capablanca"},
      {"b", true, "Black", "Corzo"},
      {"bl", true, "Black", "Corzo"},
      {"z", false, "Z", ""},
      {"zz", false, "ZZ", ""},
      {"LN", false, "LN", ""},
      {"", false, "", ""},
  };
  for (const LookUpCase& c : cases) {
    console_.ClearTranscript();
    std::string abbreviation = c.typed;
    std::string value;
    EXPECT_EQ(LookUpTagField(session, abbreviation, value), c.found) << c.typed;
    EXPECT_EQ(abbreviation, c.after) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
    EXPECT_EQ(Transcript(), "") << c.typed;
  }
}

TEST_F(FieldEditTest, ResultIsRefused) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
  GroupSession session = Session(1);
  // A second letter E means Result, whatever the first; a lone X too.
  for (const char* typed : {"re", "Result", "RESULT", "x", "se", "We"}) {
    console_.ClearTranscript();
    // The refusal waits for Enter, so one reply is queued for it in each round.
    console_.AddReply("");
    std::string abbreviation = typed;
    std::string value;
    EXPECT_FALSE(LookUpTagField(session, abbreviation, value)) << typed;
    // The refusal puts X over the first letter, which callers can recognise: "re" typed at the tag
    // prompt later leads to a complaint about XE.
    EXPECT_EQ(abbreviation[0], 'X') << typed;
    EXPECT_EQ(Transcript(), "\a Result cannot be changed. Use Resolve.\n" + kPressEnter + "\n")
        << typed;
  }
}

TEST_F(FieldEditTest, MemberFieldLeavesTheSelectedCopyLoaded) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
  GroupSession session = Session(1);
  EXPECT_EQ(MemberField(session, 2, "Round"), "1");
  EXPECT_EQ(MemberField(session, 2, "White"), "Capablanca,Jose Raul");
  // Reading item 2 must not leave its values behind: MemberField has just returned
  // "Capablanca,Jose Raul", yet the session still describes item 1, whose White is "Capablanca".
  // Commands that go on to change item 1 depend on this.
  EXPECT_EQ(session.fields.white, "Capablanca");
  EXPECT_EQ(MemberField(session, 1, "Site"), "Havana CUB");
  EXPECT_EQ(session.fields.site, "Havana CUB");
}

TEST_F(FieldEditTest, GetCopiesAFieldFromTheOtherCopyOfAPair) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
  // The copy that gives the value must stay as it is, so its text is kept for comparison.
  const std::string second = Text(2);
  // In a pair no item number is needed, since there is just one other copy to take the value from.
  // Round "?" of copy 1 becomes "1" from copy 2; the second reply leaves the group prompt.
  Run({"g r", ""});
  EXPECT_TRUE(Contains(Text(1), "\r[Round \"1\"]\r")) << Text(1);
  EXPECT_FALSE(Contains(Text(1), "[Round \"?\"]"));
  EXPECT_EQ(Key(1, kKeyRound), "1");
  EXPECT_EQ(Text(2), second);
  // The next listing shows the new value.
  EXPECT_TRUE(Contains(Transcript(), "Result 0-1      Round 1 ")) << Transcript();
  // The move text and its lengths are intact.
  EXPECT_EQ(games_.game(1).text.substr(static_cast<std::size_t>(games_.game(1).header_length)),
            Key(1, kKeyMoves));
}

// "1 g r" at the page prompt: fetched silently, nothing listed.
TEST_F(FieldEditTest, GetRunsAsAShortcut) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
  Run({}, "G R");
  EXPECT_EQ(Transcript(), "");
  EXPECT_EQ(Key(1, kKeyRound), "1");
  EXPECT_TRUE(Contains(Text(1), "\r[Round \"1\"]\r"));
  // Even without output, the change has to mark item 1 as touched.
  EXPECT_TRUE(state_.current().IsTouched(1));
}

TEST_F(FieldEditTest, GetWithAnItemNumber) {
  std::vector<std::string> third = OtherSourceHeader();
  // Lines of this header are replaced by index in several tests: 3 is Round, 4 is White and 5 is
  // Black. Reordering the header in the fixture would break them.
  third[3] = "[Round \"7\"]";
  SetUpGroup({OtherSourceHeader(), CorpusHeader(), third}, 1);
  // With three copies the item number picks the source, so Round comes from copy 3 and not from
  // copy 2.
  Run({"g r 3", ""});
  EXPECT_EQ(Key(1, kKeyRound), "7");
  // At the tag prompt of a bare g: tag and item.
  Run({"g", "", "d 2", ""});
  EXPECT_TRUE(Contains(Text(1), "[Date \"1901.??.??\"]"));
  // The prompt takes the full tag name too. Copy 1 still has Round 7 from the first command, so
  // the 1 can come only from copy 2.
  Run({"g", "", "Round 2", ""});
  EXPECT_EQ(Key(1, kKeyRound), "1");
}

// Each complaint uses up one Enter. "g x" causes two of them and so has two empty replies; a bare
// command needs one more for the help shown before its prompt.
struct ComplaintCase {
  std::vector<std::string> replies;  // from the group prompt on, Enter included
  std::vector<std::string> complaints;
};

// Wrong field commands complain, each with a beep and a wait, and change
// nothing.
TEST_F(FieldEditTest, WrongCommandsComplainAndChangeNothing) {
  // Copy 1 is the selected one, so "g r 1" names the game itself, while "g r 3" lies outside the
  // group of two.
  const ComplaintCase pair_cases[] = {
      {{"g r 1", ""}, {"cannot combine a game with itself"}},
      {{"g r 3", ""}, {"valid item number missing"}},
      {{"g r x", ""}, {"valid item number missing"}},
      {{"g z", ""}, {"invalid response"}},
      {{"e q", ""}, {"invalid response"}},
      {{"o z", ""}, {"invalid response"}},
      {{"g x", "", ""}, {"Result cannot be changed. Use Resolve.", "invalid response"}},
      {{"e re", "", ""}, {"Result cannot be changed. Use Resolve.", "invalid response"}},
      {{"e", "", "zz", ""}, {"ZZ is not a valid PGN tag abbreviation"}},
      {{"e", "", "re", "", ""},
       {"Result cannot be changed. Use Resolve.", "XE is not a valid PGN tag abbreviation"}},
      {{"g", "", "result 2", "", ""},
       {"Result cannot be changed. Use Resolve.", "XE is not a valid PGN abbreviation"}},
      {{"g", "", "zz", ""}, {"ZZ is not a valid PGN abbreviation"}},
      {{"g", "", "g r", ""}, {"use \"G\" only at original prompt"}},
      {{"g", "", "r x", ""}, {"expected word two to be numeric or omitted"}},
      {{"g", "", "r 1", ""}, {"cannot combine a game with itself"}},
      {{"s", "", "x", ""}, {"X is not a game (item) number"}},
      {{"s", "", "3", ""}, {"valid item number missing"}},
      {{"s b", ""}, {"B is not a game (item) number"}},
      {{"s 0", ""}, {"valid item number missing"}},
  };
  for (const ComplaintCase& c : pair_cases) {
    // The group is built anew for each case, so a change let through by one case cannot disturb
    // the next.
    SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
    const Snapshot before = Take();
    std::vector<std::string> replies = c.replies;
    replies.push_back("");  // Enter at the group prompt ends the dialogue
    Run(replies);
    std::string expected;
    // The complaints are joined into one string, so the search also checks their order and that
    // nothing is printed between them.
    for (const std::string& complaint : c.complaints) {
      expected += "\a " + complaint + "\n" + kPressEnter + "\n";
    }
    EXPECT_TRUE(Contains(Transcript(), expected)) << c.replies[0] << "\n" << Transcript();
    EXPECT_TRUE(Take() == before) << c.replies[0];
    // Drop marks are not part of the snapshot, so the selection is checked here: copy 1 is still
    // kept and copy 2 still dropped, also after the refused select commands.
    EXPECT_FALSE(Dropped(1)) << c.replies[0];
    EXPECT_TRUE(Dropped(2)) << c.replies[0];
  }
}

TEST_F(FieldEditTest, GetWithoutItemNeedsAPair) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader(), CorpusHeader()}, 1);
  const Snapshot before = Take();
  // With three copies there is no single other one, so the item number is required. The two empty
  // replies answer the complaint and leave the group prompt.
  Run({"g r", "", ""});
  EXPECT_TRUE(Contains(Transcript(), "\a valid item number missing\n"));
  EXPECT_TRUE(Take() == before);
}

TEST_F(FieldEditTest, TagPromptsOfBareCommands) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
  // Each of the three commands takes three replies: the command, Enter after its help and Enter at
  // its prompt. The tenth reply ends the dialogue.
  Run({"e", "", "", "g", "", "", "s", "", "", ""});
  const std::string& t = Transcript();
  EXPECT_TRUE(
      Contains(t, kPressEnter + "\n\n Type a PGN field tag name (or press Enter to exit) > \n"))
      << t;
  EXPECT_TRUE(Contains(t, kPressEnter + "\n\n Type: Tag [item#] (or press Enter to exit) > \n"));
  EXPECT_TRUE(
      Contains(t, kPressEnter + "\n\n Type item# for select toggle (or press Enter to exit) > \n"));
  // The help shown first is the command's own topic.
  EXPECT_TRUE(Contains(t, "\n EDIT - Edit a PGN field identified by its Tag."));
  EXPECT_TRUE(Contains(t, "\n GET - This option retrieves one field"));
  EXPECT_TRUE(Contains(t, "\n SELECT - Select (or deselect) games"));
  // Bare s with an item number at its prompt toggles that copy.
  Run({"s", "", "2", ""});
  // Copy 2 starts out dropped because copy 1 was selected, so one toggle makes it a kept copy.
  EXPECT_FALSE(Dropped(2));
}

TEST_F(FieldEditTest, QAtTheTagPromptEndsTheProgram) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
  // The exit happens in a child process, and the pattern is matched against what that process
  // writes to standard error. Echo has to be on for the prompt to be found there.
  EXPECT_EXIT(
      {
        console_.echo = true;
        Run({"e", "", " q "});
      },
      ::testing::ExitedWithCode(0), "Type a PGN field tag name \\(or press Enter to exit\\) >  q ");
}

TEST_F(FieldEditTest, OverwriteSiteWritesTextAndKey) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
  // The replies are the command, the new value, Enter to accept it and Enter to leave the group.
  // The doubled space in the typed value is reduced to one before the value is shown again and
  // stored.
  Run({"o s", "Linares  ESP", "", ""});
  EXPECT_TRUE(Contains(Transcript(),
                       "o s\n\n Site > Havana CUB\n      > Linares  ESP\n\n Site > Linares ESP\n"
                       "      > \n"))
      << Transcript();
  EXPECT_TRUE(Contains(Text(1), "\r[Site \"Linares ESP\"]\r")) << Text(1);
  EXPECT_FALSE(Contains(Text(1), "Havana CUB"));
  EXPECT_EQ(Key(1, kKeySite), "Linares ESP");
  EXPECT_TRUE(Contains(Transcript(), " Site   Linares ESP\n"));
}

TEST_F(FieldEditTest, OverwriteWithUnknownValuesMakesTheKeyAbsent) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
  Run({"o s", "?", "", ""});
  EXPECT_TRUE(Contains(Text(1), "\r[Site \"?\"]\r"));
  EXPECT_EQ(Key(1, kKeySite), "");
  // The question mark becomes the full unknown date, and this also goes into the index key; the
  // unknown Site above is treated differently there.
  Run({"o d", "? ", "", ""});
  EXPECT_TRUE(Contains(Text(1), "\r[Date \"????.??.??\"]\r"));
  EXPECT_EQ(Key(1, kKeyDate), "????.??.??");
}

TEST_F(FieldEditTest, EditSiteByUnderwriting) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
  // The typed line is read position by position against the value above it. Six spaces leave
  // "Havana" alone and four asterisks delete the four characters of " CUB".
  Run({"e s", "      ****", "", ""});
  EXPECT_TRUE(Contains(Transcript(),
                       "e s\n\n Underwrite with changes or press Enter to accept.\n"
                       "\n Site > Havana CUB\n      > "))
      << Transcript();
  EXPECT_TRUE(Contains(Text(1), "\r[Site \"Havana\"]\r")) << Text(1);
  EXPECT_EQ(Key(1, kKeySite), "Havana");
  EXPECT_TRUE(Contains(Transcript(), " Site   Havana\n"));
}

struct UnderwriteCase {
  std::vector<std::string> replies;
  int key;
  const char* line;  // the header line afterwards
};

TEST_F(FieldEditTest, EditCommandsThroughTheUnderwriteEditor) {
  // Typed characters replace those above them and spaces keep them: "Zorzo" under "Corzo" gives
  // "Zorzo", and four spaces before "blanca" keep the "Capa" of "Capablanca".
  const UnderwriteCase cases[] = {
      // One letter has no second character: "r" is Round, not Result.
      {{"e r", "7", ""}, kKeyRound, "[Round \"7\"]"},
      // A lone q comes back from the editor as "Q" and is written as it is.
      {{"e s", "q"}, kKeySite, "[Site \"Q\"]"},
      {{"E WHITE", "    blanca", ""}, kKeyWhite, "[White \"Capablanca\"]"},
      {{"e", "", "b", "Zorzo", ""}, kKeyBlack, "[Black \"Zorzo\"]"},
      // Blanking the whole value brings the original back.
      {{"e e", "      ", ""}, kKeyEvent, "[Event \"Havana\"]"},
  };
  for (const UnderwriteCase& c : cases) {
    SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
    std::vector<std::string> replies = c.replies;
    replies.push_back("");
    Run(replies);
    EXPECT_TRUE(Contains(Text(1), std::string(c.line) + "\r")) << c.replies[0] << "\n" << Text(1);
    std::string value = c.line;
    // The expected key value is cut out of the expected header line: [Round "7"] is shortened to
    // 7"] here, and the two removals below leave 7.
    value = value.substr(value.find('"') + 1);
    value.pop_back();
    value.pop_back();
    EXPECT_EQ(Key(1, c.key), value) << c.replies[0];
  }
}

// The value is shown and typed over until an empty line accepts it, so typed lists the rounds of
// one field in order.
struct OverwriteCase {
  const char* name;
  const char* value;
  std::vector<std::string> typed;  // the last one empty
  const char* result;
};

TEST(OverwriteFieldTest, RetypesUntilAnEmptyLine) {
  // Four or more asterisks, or a line of spaces, bring back the value the field had at the start,
  // not the one typed before: after "Linares" it is "Havana" again. Three asterisks are ordinary
  // text. A reply that begins with a question mark counts as unknown whatever follows, so "?x"
  // gives "?".
  const OverwriteCase cases[] = {
      {"Site", "Havana", {"Linares", ""}, "Linares"},
      {"Site", "Havana", {"  Wijk   aan Zee ", ""}, "Wijk aan Zee"},
      {"Site", "Havana", {"Linares", "*****", ""}, "Havana"},
      {"Site", "Havana", {"Linares", "****", ""}, "Havana"},
      {"Site", "Havana", {"Linares", "***", ""}, "***"},
      {"Site", "Havana", {"Linares", "   ", ""}, "Havana"},
      {"Site", "Havana", {"?", ""}, "?"},
      {"Site", "Havana", {"?x", ""}, "?"},
      {"Date", "1901.??.??", {"?", ""}, "????.??.??"},
      {"Date", "1901.??.??", {"1901.05.02", ""}, "1901.05.02"},
      {"Round", "", {""}, "?"},
      {"Date", "", {""}, "????.??.??"},
      {"Event", "Havana m", {""}, "Havana m"},
  };
  for (const OverwriteCase& c : cases) {
    ScriptedConsole console(c.typed);
    std::string value = c.value;
    OverwriteField(console, c.name, value);
    EXPECT_EQ(value, c.result) << c.name << " " << c.typed[0];
    // No reply may be left over; otherwise the loop would have ended before the empty line.
    EXPECT_EQ(console.replies_left(), 0u) << c.typed[0];
  }
}

TEST(OverwriteFieldTest, ShowsTheValueAboveTheTypingPlace) {
  // The three replies give three rounds. Each shows the value as it stands after the round before,
  // so the last one shows "Havana" again, brought back by the asterisks.
  ScriptedConsole console({"Linares", "*****", ""});
  std::string value = "Havana";
  OverwriteField(console, "Site", value);
  EXPECT_EQ(console.transcript(),
            "\n Site > Havana\n      > Linares\n"
            "\n Site > Linares\n      > *****\n"
            "\n Site > Havana\n      > \n");
}

// The parser reads "Capablanca, Jose Raul" as "Capablanca,Jose Raul", which
// is not the line in the text: the line as written is the one replaced.
TEST_F(FieldEditTest, ValueTheParserTidiedIsReplacedWhereItIsWritten) {
  // CorpusHeader comes first here, unlike in most tests, because its White is the one the parser
  // reads differently from the line in the text.
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  Run({"o w", "Capablanca, J.R.", "", ""});
  EXPECT_FALSE(Contains(Transcript(), "MENDER")) << Transcript();
  EXPECT_TRUE(Contains(Text(1), "\r[White \"Capablanca, J.R.\"]\r")) << Text(1);
  EXPECT_FALSE(Contains(Text(1), "Jose Raul\"]")) << Text(1);
  // The key takes the typed name with its space after the comma; it is not tidied the way the
  // parser would do it.
  EXPECT_EQ(Key(1, kKeyWhite), "Capablanca, J.R.");
}

// Opening the editor and leaving the value as shown changes nothing, also
// when the text holds the untidied form.
TEST_F(FieldEditTest, UnchangedTidiedValueLeavesTheTextAsWritten) {
  SetUpGroup({CorpusHeader(), OtherSourceHeader()}, 1);
  const Snapshot before = Take();
  Run({"e w", "", ""});
  EXPECT_FALSE(Contains(Transcript(), "MENDER")) << Transcript();
  EXPECT_TRUE(Take() == before);
}

// A new value whose header line would not fit a short string is refused
// the same way, rather than written cut.
TEST_F(FieldEditTest, ValueTooLongForItsLineChangesNothing) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
  const Snapshot before = Take();
  // The 250 characters and the 10 of [Event ""] make a line of 260. The last three replies accept
  // the value, answer the complaint and leave the group.
  Run({"o e", std::string(250, 'x'), "", "", ""});
  EXPECT_TRUE(Contains(Transcript(), "\a Replacement could not be made. Run MENDER.exe.\n"))
      << Transcript();
  EXPECT_TRUE(Take() == before);
}

// A double quote typed into a value would close the tag value early and
// break the header line in the output file: refused, nothing changes.
TEST_F(FieldEditTest, ValueWithADoubleQuoteChangesNothing) {
  // The quotes stand inside the value, alone, and at its end, so the refusal cannot depend on
  // their place or on having a pair.
  for (const char* typed : {"Havana \"CUB\"", "\"", "Havana\"\""}) {
    SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
    const Snapshot before = Take();
    Run({"o s", typed, "", "", ""});
    EXPECT_TRUE(Contains(Transcript(), "\a Replacement could not be made. Run MENDER.exe.\n"))
        << typed << Transcript();
    EXPECT_TRUE(Take() == before) << typed;
    // The copy still lists, so the group can be worked on again.
    EXPECT_FALSE(Contains(Transcript(), "does not follow usual")) << typed;
  }
}

TEST_F(FieldEditTest, ReplacementReportsTheItemNumberInTheGroup) {
  // Copy 2 is selected, so the message has to name the selected item; with copy 1 a fixed number
  // would go unnoticed.
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 2);
  const Snapshot before = Take();
  Run({"o e", std::string(250, 'x'), "", "", ""});
  EXPECT_TRUE(Contains(Transcript(), "\n Game 2 may have non-standard headers.\n")) << Transcript();
  EXPECT_TRUE(Take() == before);
}

TEST_F(FieldEditTest, UnchangedEditLeavesTheGameAsItWas) {
  SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
  const Snapshot before = Take();
  // Enter at the first prompt accepts the value as shown, and an equal value must not be reported
  // as a failed replacement.
  Run({"o e", "", ""});
  EXPECT_TRUE(Take() == before);
  EXPECT_FALSE(Contains(Transcript(), "MENDER"));
}

TEST_F(FieldEditTest, LongestNamesComeFromTheGroupKeys) {
  std::vector<std::string> short_names = OtherSourceHeader();
  short_names[4] = "[White \"Veriduve\"]";
  short_names[5] = "[Black \"Zidodo, Anton\"]";
  std::vector<std::string> long_white = OtherSourceHeader();
  long_white[4] = "[White \"Veriduve, G.\"]";
  long_white[5] = "[Black \"Zidodo\"]";
  std::vector<std::string> same_length = OtherSourceHeader();
  same_length[4] = "[White \"Veriduve, X.\"]";
  same_length[5] = "[Black \"Zidodo, A.\"]";
  // The White names have 8, 12 and 12 characters, so copies 2 and 3 tie and the earlier one wins.
  // The Black names have 13, 6 and 10, so copy 1 already has the longest.
  SetUpGroup({short_names, long_white, same_length}, 1);
  const std::string black_line = "[Black \"Zidodo, Anton\"]";
  Run({"g ln", ""});
  // The first copy with the longest White gives its name as the parser
  // reads it; Black is already the longest and stays.
  EXPECT_TRUE(Contains(Text(1), "\r[White \"Veriduve,G.\"]\r")) << Text(1);
  EXPECT_EQ(Key(1, kKeyWhite), "Veriduve,G.");
  EXPECT_TRUE(Contains(Text(1), black_line));
  // The space after the comma shows that Black was not written again: a fetched name would have
  // come back as the parser reads it, without the space.
  EXPECT_EQ(Key(1, kKeyBlack), "Zidodo, Anton");
}

TEST_F(FieldEditTest, LongestNamesLeaveTheLongestCopyAlone) {
  std::vector<std::string> short_names = OtherSourceHeader();
  short_names[4] = "[White \"Veriduve\"]";
  std::vector<std::string> long_names = OtherSourceHeader();
  long_names[4] = "[White \"Veriduve, G.\"]";
  long_names[5] = "[Black \"Corzo, J.\"]";
  // The selected copy 2 has the longer name for both colours, 12 characters against 8 for White
  // and 9 against 5 for Black, so there is nothing to fetch.
  SetUpGroup({short_names, long_names}, 2);
  const Snapshot before = Take();
  Run({}, "G LN");
  EXPECT_TRUE(Take() == before);
  EXPECT_EQ(Transcript(), "");
}

// Names are compared in characters: Алехин (6 letters, 12 bytes) is
// shorter than Alekhine (8), and Réti written with a combining accent is no
// longer than Réti written with one letter.
TEST_F(FieldEditTest, LongestNamesCountUtf8Characters) {
  std::vector<std::string> cyrillic = OtherSourceHeader();
  cyrillic[4] = "[White \"\xd0\x90\xd0\xbb\xd0\xb5\xd1\x85\xd0\xb8\xd0\xbd\"]";
  cyrillic[5] = "[Black \"R\xc3\xa9ti\"]";
  std::vector<std::string> latin = OtherSourceHeader();
  latin[4] = "[White \"Alekhine\"]";
  latin[5] = "[Black \"Re\xcc\x81ti\"]";
  // Counting bytes would go wrong for both names: White would stay, with 12 bytes against 8, and
  // Black would be replaced by the combining form, with 6 bytes against 5.
  SetUpGroup({cyrillic, latin}, 1);
  Run({"g ln", ""});
  EXPECT_TRUE(Contains(Text(1), "\r[White \"Alekhine\"]\r")) << Text(1);
  EXPECT_EQ(Key(1, kKeyWhite), "Alekhine");
  EXPECT_TRUE(Contains(Text(1), "\r[Black \"R\xc3\xa9ti\"]\r")) << Text(1);
  EXPECT_EQ(Key(1, kKeyBlack), "R\xc3\xa9ti");
}

// Both colours are fetched, each line replaced where it is written.
TEST_F(FieldEditTest, LongestNamesTryBothColours) {
  std::vector<std::string> short_names = CorpusHeader();  // White read back changed
  short_names[4] = "[White \"Capablanca, J\"]";
  short_names[5] = "[Black \"Corzo\"]";
  std::vector<std::string> long_names = CorpusHeader();
  SetUpGroup({short_names, long_names}, 1);
  // White grows from 13 to 20 characters, which moves the Black line behind it by 7. A position
  // found before that change would no longer point at Black.
  Run({"g LN", ""});
  EXPECT_FALSE(Contains(Transcript(), "non-standard headers")) << Transcript();
  EXPECT_TRUE(Contains(Text(1), "\r[White \"Capablanca,Jose Raul\"]\r")) << Text(1);
  EXPECT_EQ(Key(1, kKeyWhite), "Capablanca,Jose Raul");
  EXPECT_TRUE(Contains(Text(1), "\r[Black \"Corzo y Prinzipe,Juan\"]\r")) << Text(1);
  EXPECT_EQ(Key(1, kKeyBlack), "Corzo y Prinzipe,Juan");
}

struct LoadCase {
  const char* file;
  LoadFailure failure;
  const char* logic;
};

// A copy that loads badly after the listing passed it is an internal
// inconsistency; each step of the load has its own number.
TEST(LoadHeaderFieldsTest, FailuresAndTheirInternalErrors) {
  // A header can be too short, have a line that is not in brackets, or have brackets but values or
  // tags the parser does not accept, such as Round "1a" or a missing Black. The three failures
  // lead to three different numbers.
  const LoadCase cases[] = {
      {"[White \"A\"]\r\n[Black \"B\"]\r\n\r\n1.e4 e5 1-0\r\n", LoadFailure::kNone, ""},
      {"[W \"A\"]\r\n1.e4 e5 1-0\r\n", LoadFailure::kTooShort, "Logic 7375"},
      {"1.e4 e5 1-0\r\n", LoadFailure::kTooShort, "Logic 7375"},
      {"Casual game\r\n1.e4 e5 1-0\r\n", LoadFailure::kNotBracketed, "Logic 7376"},
      {"[White \"A\"]\r\nCasual\r\n1.e4 e5 1-0\r\n", LoadFailure::kNotBracketed, "Logic 7376"},
      {"[White \"A\"]\r\n[Black \"B\"]\r\n[Round \"1a\"]\r\n1.e4 e5 1-0\r\n",
       LoadFailure::kNonStandard, "Logic 7377"},
      {"[White \"A\"]\r\n1.e4 e5 1-0\r\n", LoadFailure::kNonStandard, "Logic 7377"},
  };
  // The tables are built by hand here because the texts are ones the normal group set-up is not
  // meant for.
  for (const LoadCase& c : cases) {
    testing::EchoConsole console;
    GameTable games;
    IndexTable index;
    RunRec settings;
    bool trace = false;
    std::string message;
    ASSERT_TRUE(ReadGameText(ShowingTextProblems(console), c.file, "one.pgn", games, message))
        << c.file;
    ASSERT_EQ(games.count(), 1) << c.file;
    // The load follows a chain that has to be complete: member 1 of the group points to position 1
    // of the index, and that record points to game 1 of the table.
    index.refs.push_back(std::make_unique<IndexRec>());
    index.at(1).game_number = 1;
    GroupSlot group;
    group.game_count = 1;
    group.member(1).position = 1;
    HeaderFields fields;
    ReviewContext context{console, games, index, settings, trace};
    GroupSession session{context, group, fields};
    session.member_count = 1;
    // LoadHeaderFields hands the failure back to its caller, while ReloadHeaderFields below ends
    // the program for the same copy. Both are tried on the same session.
    EXPECT_EQ(LoadHeaderFields(session, 1), c.failure) << c.file;
    if (c.failure == LoadFailure::kNone) {
      EXPECT_EQ(fields.white, "A");
      // For a good copy this call has to return; an exit here would end the whole test run.
      ReloadHeaderFields(session, 1);
      continue;
    }
    // The program ends in a child process, so the loop can go on to the next case.
    EXPECT_EXIT(
        {
          console.echo = true;
          ReloadHeaderFields(session, 1);
        },
        ::testing::ExitedWithCode(1), std::string("Terminating Error: ") + c.logic)
        << c.file;
  }
}

// The header buffer holds 999 characters: a copy whose header (up to move
// 1, its line break included) is longer is refused whole, even when the
// parser would only have seen the part before that line break.
TEST_F(FieldEditTest, HeaderOfMoreThan999CharactersIsRefused) {
  // An Annotator line is added whose value can be made as long as needed; each filler character
  // lengthens the header by exactly one.
  const auto header_with = [](std::size_t filler) {
    std::vector<std::string> header = OtherSourceHeader();
    header.push_back("[Annotator \"" + std::string(filler, 'a') + "\"]");
    return header;
  };
  SetUpGroup({header_with(0)}, 1);
  // The header is measured once with an empty filler. The difference to the wanted length is then
  // the filler needed: a base of 200 would take 799 characters to reach 999.
  const std::size_t base = static_cast<std::size_t>(games_.game(1).header_length);
  // The two lengths lie on either side of the limit: 999 still loads and 1000 is refused.
  for (const std::size_t length : {kHeaderTextCapacity, kHeaderTextCapacity + 1}) {
    SetUpGroup({header_with(length - base)}, 1);
    ASSERT_EQ(static_cast<std::size_t>(games_.game(1).header_length), length);
    // The session keeps a reference to these fields, so they must exist before it is built.
    if (!state_.header_fields) state_.header_fields = std::make_shared<HeaderFields>();
    GroupSession session{context_, slot(), *state_.header_fields};
    session.member_count = 1;
    const bool fits = length <= kHeaderTextCapacity;
    EXPECT_EQ(LoadHeaderFields(session, 1), fits ? LoadFailure::kNone : LoadFailure::kNonStandard)
        << length;
    EXPECT_EQ(session.fields.white, fits ? "Capablanca" : "") << length;
  }
}

TEST_F(FieldEditTest, UnmappedFieldNameIsAnInternalError) {
  std::vector<std::string> header = OtherSourceHeader();
  header.push_back("[Annotator \"Lasker\"]");
  SetUpGroup({header, CorpusHeader()}, 1);
  GroupSession session = Session(1);
  // The header does hold an Annotator line with this very value, so the call fails over the field
  // name and not over a text that cannot be found.
  EXPECT_EXIT(
      {
        console_.echo = true;
        ReplaceSelectedField(session, "Annotator", "Lasker", "Tarrasch");
      },
      ::testing::ExitedWithCode(1), "Terminating Error: Logic 4340");
}

}  // namespace
}  // namespace quillon
