// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/field_edit.h"

#include <array>
#include <climits>
#include <string_view>

#include "dialogue/dialogue.h"
#include "dialogue/fatal.h"
#include "dialogue/underwrite.h"
#include "gametext/tags.h"
#include "review/group_dialogue.h"
#include "review/scoring.h"
#include "text/display_width.h"
#include "text/strings.h"

namespace quillon {

namespace {

// Carries out the commands that change a header value of the selected copy in a duplicate group:
// edit it, type over it, take it from another copy, or take the longest player names.
// LookUpTagField turns the typed word into a tag name and reads the current value, then
// ReplaceSelectedField puts the new one into the game's text and afterwards into its index key.
// session.fields is one shared buffer holding a single copy's header; lookups expect the selected
// copy in it, so MemberField loads another copy and then restores the selected one.
constexpr std::size_t kMinHeaderLength = 10;
// Limit on the characters LoadHeaderFields takes off the end while it looks for the last "]": a
// header ending in two CR LF pairs loses 4, and one with more than 5 trailing characters is
// refused as not bracketed.
constexpr int kTrailingCharsDropped = 5;
constexpr std::size_t kAbbreviationLength = 31;
constexpr std::string_view kUnknownDateValue = "????.??.??";

// The editable fields by the first letter of their name.
struct EditableField {
  char letter;
  std::string_view name;
  std::string HeaderFields::*field;
};

// Lookup is by first letter and the first match wins, so the letters must stay distinct.
constexpr std::array<EditableField, 6> kEditableFields{{
    {'E', "Event", &HeaderFields::event},
    {'S', "Site", &HeaderFields::site},
    {'D', "Date", &HeaderFields::date},
    {'R', "Round", &HeaderFields::round},
    {'W', "White", &HeaderFields::white},
    {'B', "Black", &HeaderFields::black},
}};

const EditableField* FieldByLetter(char letter) {
  for (const EditableField& f : kEditableFields) {
    if (f.letter == letter) return &f;
  }
  return nullptr;
}

IndexRec& MemberRecord(GroupSession& session, int l) {
  return session.context.index.at(session.group.member(l).position);
}

}  // namespace

// Gives 0 for text that is not a number and stops at INT_MAX for one too large; GetCommand's range
// check turns both down.
int ItemNumber(const std::string& text) {
  if (!IsAllDigits(text)) return 0;
  long long value = 0;
  for (char c : text) {
    value = value * 10 + (c - '0');
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

void Complain(Console& console, const std::string& message) {
  Beep(console);
  console.WriteLine(" " + message);
  PressEnter(console);
}

std::string AskForArgument(Console& console, void (*show_help)(Console&), std::string_view prompt,
                           std::size_t max_length) {
  show_help(console);
  console.BlankLine();
  std::string argument = ReadReply(console, prompt, max_length);
  CheckQuit(console, argument);
  CleanReply(argument);
  return argument;
}

// Fills session.fields from the header part of a member's current game text. The old contents are
// cleared first, so after a failure they are gone too, and a usable member has to be loaded before
// the next lookup.
LoadFailure LoadHeaderFields(GroupSession& session, int member) {
  HeaderFields& fields = session.fields;
  fields.Clear();
  const IndexRec& record = MemberRecord(session, member);
  const GameEntry& game = session.context.games.game(record.game_number);
  const std::size_t header_length =
      game.header_length > 0 ? static_cast<std::size_t>(game.header_length) : 0;
  fields.header_text = game.text.substr(0, header_length);

  std::string& text = fields.header_text;
  if (text.size() < kMinHeaderLength) return LoadFailure::kTooShort;
  // The whole copy must fit the buffer, before its line break is dropped.
  if (text.size() > kHeaderTextCapacity) return LoadFailure::kNonStandard;
  // Drops the line break after the last tag line.
  for (int i = 0; i < kTrailingCharsDropped && !text.empty() && text.back() != ']'; ++i) {
    text.pop_back();
  }
  if (text.empty() || text.back() != ']' || text.front() != '[') {
    return LoadFailure::kNotBracketed;
  }
  InternalError error;
  ParseHeader(fields, error);
  // An internal error of the parser ends the program, while a header it merely marks non-standard
  // is reported to the caller, under the same code as one too long for the buffer.
  if (error) Terminate(session.context.console, error.message);
  if (fields.non_standard) return LoadFailure::kNonStandard;
  return LoadFailure::kNone;
}

// For members expected to load: each cause of failure ends the run with its own message, so code
// after this call can rely on session.fields.
void ReloadHeaderFields(GroupSession& session, int member) {
  switch (LoadHeaderFields(session, member)) {
    case LoadFailure::kNone:
      return;
    case LoadFailure::kTooShort:
      Terminate(session.context.console, "Logic 7375");
    case LoadFailure::kNotBracketed:
      Terminate(session.context.console, "Logic 7376");
    case LoadFailure::kNonStandard:
      Terminate(session.context.console, "Logic 7377");
  }
}

// On success `abbreviation` changes from what was typed to the full tag name, which the later
// steps need: "wh" becomes "WH" and then "White". Past the test for Result, the first letter alone
// picks the field.
bool LookUpTagField(GroupSession& session, std::string& abbreviation, std::string& current_value) {
  abbreviation = FirstChars(abbreviation, 2);
  UpperAscii(abbreviation);
  // None of the editable tags has E as its second letter, so a two-letter start ending in E is
  // taken for Result: "RE" turns into "XE" and is refused, while "R" and "RO" go on to Round.
  if (CharCount(abbreviation) == 2 && abbreviation.back() == 'E') abbreviation[0] = 'X';
  if (abbreviation.empty()) return false;
  if (abbreviation[0] == 'X') {
    Complain(session.context.console, "Result cannot be changed. Use Resolve.");
    return false;
  }
  const EditableField* field = FieldByLetter(abbreviation[0]);
  if (field == nullptr) return false;
  abbreviation = std::string(field->name);
  current_value = session.fields.*(field->field);
  return true;
}

std::string MemberField(GroupSession& session, int source_member, const std::string& field_name) {
  ReloadHeaderFields(session, source_member);
  std::string value;
  const EditableField* field = field_name.empty() ? nullptr : FieldByLetter(field_name[0]);
  // The value is copied out before the reload below, which clears the fields.
  if (field != nullptr) value = session.fields.*(field->field);
  if (source_member != session.selected_item) {
    ReloadHeaderFields(session, session.selected_item);
  }
  return value;
}

void ReplaceSelectedField(GroupSession& session, const std::string& field_name,
                          const std::string& current_value, const std::string& new_value) {
  ReviewContext& context = session.context;
  IndexRec& record = MemberRecord(session, session.selected_item);
  // A typed double quote would end the value early and leave a broken tag
  // line in the output (and a copy the listing refuses from then on).
  const bool breaks_line = new_value.find('"') != std::string::npos;
  bool replaced =
      !breaks_line && ReplaceTagValue(ShowingTextProblems(context.console), context.games,
                                      new_value, current_value, record.game_number, field_name);
  if (!breaks_line && !replaced) {
    // The parser tidies what it reads ("Reti, Richard" becomes "Reti,Richard"),
    // so the line in the text may hold the value as it was written: replace
    // that line. An unchanged value leaves the text as written.
    const std::string written =
        TagValue(field_name, TextToString(context.games.game(record.game_number).text));
    if (!written.empty() && written != current_value) {
      if (new_value == current_value) return;
      replaced = ReplaceTagValue(ShowingTextProblems(context.console), context.games, new_value,
                                 written, record.game_number, field_name);
    }
  }
  // Also reached when the new value holds a double quote. Returning here leaves the index key as
  // it was, in step with the unchanged text.
  if (!replaced) {
    context.console.WriteLine(" Game " + std::to_string(session.selected_item) +
                              " may have non-standard headers.");
    Complain(context.console, "Replacement could not be made. Run MENDER.exe.");
    return;
  }
  constexpr std::string_view kLetters = "WBESDR";
  const std::size_t at = field_name.empty() ? std::string_view::npos : kLetters.find(field_name[0]);
  // The letters stand in the order of the index keys from kKeyWhite on: "S" is at 3 and gives
  // kKeyWhite + 3. Reordering either list alone would write a value to the wrong key.
  const int key = at == std::string_view::npos ? 0 : static_cast<int>(at) + kKeyWhite;
  if (key < kKeyWhite || key > kKeyRound) Terminate(context.console, "Logic 4340");
  // Key strings are never empty: an empty or unknown value is an absent key.
  record.key(key) = (new_value.empty() || new_value == "?") ? std::string() : new_value;
}

void EditCommand(GroupSession& session, const std::string& reply) {
  Console& console = session.context.console;
  std::string cleaned = reply;
  CleanReply(cleaned);
  std::string abbreviation;
  std::string current_value;
  if (WordCount(cleaned) <= 1) {
    abbreviation = AskForArgument(console, ShowEditHelp,
                                  " Type a PGN field tag name (or press Enter to exit) > ",
                                  kAbbreviationLength);
    if (abbreviation.empty()) return;
    if (!LookUpTagField(session, abbreviation, current_value)) {
      Complain(console, abbreviation + " is not a valid PGN tag abbreviation");
      return;
    }
  } else {
    abbreviation = CutToBytes(WordAt(cleaned, 2), kAbbreviationLength);
    if (!LookUpTagField(session, abbreviation, current_value)) {
      Complain(console, "invalid response");
      return;
    }
  }
  const std::string& field_name = abbreviation;
  std::string new_value = current_value;
  if (cleaned[0] == 'E') {
    UnderwriteEdit(console, field_name, new_value);
  } else if (cleaned[0] == 'O') {
    OverwriteField(console, field_name, new_value);
  }
  // The replacement runs even when nothing changed: a line replaced by
  // itself leaves the game as it was.
  ReplaceSelectedField(session, field_name, current_value, new_value);
}

// Each non-empty line becomes the value and is shown again for another try, until Enter alone
// accepts what is shown. Four or more stars, or a line that Squeeze leaves empty, bring back the
// value the call began with.
void OverwriteField(Console& console, const std::string& name, std::string& value) {
  const std::string original = value;
  // The reply is typed right under the value.
  const std::string pad(static_cast<std::size_t>(DisplayWidth(name)), ' ');
  while (true) {
    console.BlankLine();
    console.WriteLine(" " + name + " > " + value);
    std::string line = ReadReply(console, " " + pad + " > ", kReplyLength);
    if (line.empty()) break;
    Squeeze(line);
    const bool all_stars = line.size() >= 4 && line.find_first_not_of('*') == std::string::npos;
    value = (line.empty() || all_stars) ? original : line;
  }
  Squeeze(value);
  if (value.empty() || value[0] == '?') {
    value = (!name.empty() && name[0] == 'D') ? std::string(kUnknownDateValue) : "?";
  }
}

void GetCommand(GroupSession& session, const std::string& reply) {
  Console& console = session.context.console;
  int default_source = 0;
  // With two copies the default source is the other one. With more it stays 0 unless a number is
  // typed, and the range check further down then complains.
  if (session.member_count == 2) default_source = session.selected_item == 1 ? 2 : 1;
  std::string cleaned = reply;
  CleanReply(cleaned);
  std::string abbreviation;
  std::string current_value;
  int source = default_source;
  if (WordCount(cleaned) <= 1) {
    const std::string typed = AskForArgument(
        console, ShowGetHelp, " Type: Tag [item#] (or press Enter to exit) > ", kReplyLength);
    if (typed.empty()) return;
    if (typed[0] == 'G') {
      Complain(console, "use \"G\" only at original prompt");
      return;
    }
    abbreviation = CutToBytes(WordAt(typed, 1), kAbbreviationLength);
    const std::string item = CutToBytes(WordAt(typed, 2), kAbbreviationLength);
    if (!item.empty()) {
      if (!IsAllDigits(item)) {
        Complain(console, "expected word two to be numeric or omitted");
        return;
      }
      source = ItemNumber(item);
    }
    if (!LookUpTagField(session, abbreviation, current_value)) {
      Complain(console, abbreviation + " is not a valid PGN abbreviation");
      return;
    }
  } else {
    abbreviation = CutToBytes(WordAt(cleaned, 2), kAbbreviationLength);
    const std::string item = CutToBytes(WordAt(cleaned, 3), kAbbreviationLength);
    // Tested before the tag lookup, which would refuse it because no editable tag starts with L.
    if (abbreviation == "LN") {
      GetLongestNames(session);
      return;
    }
    // A word that is not a number gives 0 here and fails the range check below, so this path needs
    // no digit test of its own.
    if (!item.empty()) source = ItemNumber(item);
    if (!LookUpTagField(session, abbreviation, current_value)) {
      Complain(console, "invalid response");
      return;
    }
  }
  if (source <= 0 || source > session.member_count) {
    Complain(console, "valid item number missing");
    return;
  }
  if (source == session.selected_item) {
    Complain(console, "cannot combine a game with itself");
    return;
  }
  const std::string new_value = MemberField(session, source, abbreviation);
  ReplaceSelectedField(session, abbreviation, current_value, new_value);
}

// Compares the names in the index keys, then fetches the winning name from that copy's header
// through MemberField. White and Black are decided separately, so they may come from different
// copies.
void GetLongestNames(GroupSession& session) {
  int longest[2] = {0, 0};  // White, Black: the first member with the greatest length
  std::size_t greatest[2] = {0, 0};
  std::size_t selected[2] = {0, 0};
  for (int i = 1; i <= session.member_count; ++i) {
    const IndexRec& record = MemberRecord(session, i);
    for (int colour = 0; colour < 2; ++colour) {
      // Counted in characters: an accented name is no longer than its plain
      // spelling because its letters take more bytes.
      const std::size_t length = CharCount(record.key(kKeyWhite + colour).bytes());
      if (i == session.selected_item) selected[colour] = length;
      if (length > greatest[colour]) {
        greatest[colour] = length;
        longest[colour] = i;
      }
    }
  }
  constexpr std::string_view kNames[2] = {"WHITE", "BLACK"};
  for (int colour = 0; colour < 2; ++colour) {
    // Also skips a colour for which no copy has a name, so longest[colour] is a real member number
    // below. With 10 characters in the selected copy and 14 in another, the longer name is taken;
    // at equal length the selected copy keeps its own.
    if (selected[colour] >= greatest[colour]) continue;
    std::string field_name(kNames[colour]);
    std::string current_value;
    // "WHITE" is cut to "WH" and comes back as "White"; both names match an editable field, so the
    // result needs no test.
    LookUpTagField(session, field_name, current_value);
    const std::string new_value = MemberField(session, longest[colour], field_name);
    ReplaceSelectedField(session, field_name, current_value, new_value);
  }
}

}  // namespace quillon
