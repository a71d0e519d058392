// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four macros of the key dialogue in one table: the letter the user
// types, the keys each installs, and for the partial-duplicate macros the
// eight-ply window in which the copies must agree. Every step that depends on
// the macro (key installation, duplicate marking, the comparison bars, the
// resolution dialogue) reads it from here.

#include <array>
#include <cstdint>
#include <string_view>

#include "sorting/sort_keys.h"

namespace quillon {

// Number of plies in a partial-duplicate window.
constexpr int kWindowPlies = 8;

struct MacroEntry {
  Macro macro;
  char letter;
  // First and last ply of the window (33 = "17w"); 0 for the whole move text.
  std::int16_t window_first_ply;
  std::int16_t window_last_ply;
  // The window as the resolution dialogue names it; empty for macro A.
  std::string_view window_text;
  // Tag names of keys 2 to 8 (key 1 is always the move text).
  std::array<std::string_view, kMaxSortKeys - 1> key_names;

  constexpr bool partial() const { return window_first_ply > 0; }
};

// clang-format off
inline constexpr MacroEntry kMacroTable[] = {
    {Macro::kA, 'A',  0,  0, "",        {"WHITE", "BLACK", "EVENT", "SITE", "DATE", "ROUND", "RESULT"}},
    {Macro::kB, 'B', 33, 40, "17w-20b", {"NOTA", "WHITE", "BLACK", "SITE", "DATE", "ROUND", "RESULT"}},
    {Macro::kC, 'C', 41, 48, "21w-24b", {"NOTA", "WHITE", "BLACK", "SITE", "DATE", "ROUND", "RESULT"}},
    {Macro::kD, 'D', 49, 56, "25w-28b", {"NOTA", "WHITE", "BLACK", "SITE", "DATE", "ROUND", "RESULT"}},
};
// clang-format on

// The macro typed as `letter` (upper case A to D); null for any other.
constexpr const MacroEntry* MacroForLetter(char letter) {
  for (const MacroEntry& entry : kMacroTable) {
    if (entry.letter == letter) return &entry;
  }
  return nullptr;
}

// The table entry of `macro`; null for Macro::kNone.
constexpr const MacroEntry* MacroEntryOf(Macro macro) {
  for (const MacroEntry& entry : kMacroTable) {
    if (entry.macro == macro) return &entry;
  }
  return nullptr;
}

// The later steps read keys back by position; these must be the positions
// the table fills.
static_assert(kMacroTable[0].key_names[kKeyWhite - 2] == "WHITE" &&
              kMacroTable[0].key_names[kKeyBlack - 2] == "BLACK" &&
              kMacroTable[0].key_names[kKeyEvent - 2] == "EVENT" &&
              kMacroTable[0].key_names[kKeySite - 2] == "SITE" &&
              kMacroTable[0].key_names[kKeyDate - 2] == "DATE" &&
              kMacroTable[0].key_names[kKeyRound - 2] == "ROUND" &&
              kMacroTable[0].key_names[kKeyResult - 2] == "RESULT");
static_assert([] {
  for (const MacroEntry& entry : kMacroTable) {
    if (!entry.partial()) continue;
    if (entry.window_last_ply - entry.window_first_ply + 1 != kWindowPlies) return false;
    if (entry.key_names[kPartialKeyMoveText - 2] != "NOTA" ||
        entry.key_names[kPartialKeyWhite - 2] != "WHITE" ||
        entry.key_names[kPartialKeyBlack - 2] != "BLACK" ||
        entry.key_names[kPartialKeySite - 2] != "SITE" ||
        entry.key_names[kPartialKeyDate - 2] != "DATE" ||
        entry.key_names[kPartialKeyRound - 2] != "ROUND" ||
        entry.key_names[kPartialKeyResult - 2] != "RESULT")
      return false;
  }
  return true;
}());

}  // namespace quillon
