// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Repairing the header of the copy a group keeps: a field is underwritten,
// retyped, fetched from another copy of the group, or the longest player
// names of the group are taken. Every change goes to the selected copy only,
// into its game text (so the output file carries it) and into the matching
// key string of its index record (so the page shows and scores it at once).

#include <cstddef>
#include <string>
#include <string_view>

#include "gametext/header_parse.h"
#include "review/page_records.h"

namespace quillon {

// One open group dialogue: the group's slot, its size when the dialogue
// started, and the copy that field commands apply to.
struct GroupSession {
  ReviewContext& context;
  GroupSlot& group;
  HeaderFields& fields;   // the review's header fields record
  int member_count = 0;   // games of the group when the dialogue started
  int selected_item = 1;  // 1..member_count; kept when nothing is selected
  bool shortcut = false;  // one command run silently from the page prompt
};

// Why a copy's header could not be loaded.
enum class LoadFailure {
  kNone,
  kTooShort,      // fewer than 10 characters
  kNotBracketed,  // does not begin with "[" or end with "]"
  kNonStandard,   // the parser found a broken rule
};

// Fills session.fields from the header of group member `member` (1-based).
// A header longer than the 1000-character buffer is refused as non-standard
// rather than cut, so no value is ever taken from part of a header.
LoadFailure LoadHeaderFields(GroupSession& session, int member);

// As LoadHeaderFields for a copy that already passed the listing: a failure
// is an internal inconsistency and stops the run ("Logic 7375", "Logic
// 7376", "Logic 7377").
void ReloadHeaderFields(GroupSession& session, int member);

// Maps a typed tag abbreviation to its field. On return `abbreviation` is
// the field name ("Site") when found, else its first two characters upper
// cased with "X" first for Result. Result complains and is not found.
bool LookUpTagField(GroupSession& session, std::string& abbreviation, std::string& current_value);

// The value of field `field_name` in the header of `source_member`; the
// record holds the selected copy again afterwards.
std::string MemberField(GroupSession& session, int source_member, const std::string& field_name);

// Writes new_value over current_value in the selected copy's header line and
// index key. When the line cannot be replaced, complains and changes nothing.
void ReplaceSelectedField(GroupSession& session, const std::string& field_name,
                          const std::string& current_value, const std::string& new_value);

// "e" (underwrite) and "o" (overwrite) commands at the group prompt.
void EditCommand(GroupSession& session, const std::string& reply);

// Lets the user retype `value` under itself until an empty line; a row of
// four or more "*" or only blanks bring the original back. An empty final
// value, or one beginning with "?", becomes "????.??.??" for a Date, else "?".
void OverwriteField(Console& console, const std::string& name, std::string& value);

// "g" command: fetches one field of another copy into the selected copy.
void GetCommand(GroupSession& session, const std::string& reply);

// "g LN": the selected copy takes the longest White and Black names found in
// the group's index keys (counted in characters), when its own are shorter.
void GetLongestNames(GroupSession& session);

// The value of an item number typed by the user: 0 when it is not all
// digits; values beyond an int stay large, so they count as out of range.
int ItemNumber(const std::string& text);

// Beep, the message on its own line after a blank, and a wait for Enter.
void Complain(Console& console, const std::string& message);

// The argument a one-word command asks for: `show_help`, a blank line, then
// `prompt` and a reply of at most `max_length` characters, quit-checked and
// cleaned (upper case). Empty when the user pressed Enter.
std::string AskForArgument(Console& console, void (*show_help)(Console&), std::string_view prompt,
                           std::size_t max_length);

}  // namespace quillon
