// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ordering the index records by their key strings, major key first. Only the
// references in the index table move; no game text is looked at.

#include "platform/progress.h"
#include "sorting/index_record.h"
#include "sorting/sort_keys.h"
#include "text/internal_error.h"

namespace quillon {

// Compares two key strings byte by byte as unsigned values with "a" to "z"
// folded to upper case (nothing else folded); a leading part of the other
// comes first; a line break of a key kept in a game text reads as a blank.
// Negative, 0 or positive. Both must be present (non-empty).
int CompareKeyStrings(const KeyString& a, const KeyString& b);

// True when a sorts before b: keys 1 to the key count in turn, absent before
// present, every key reversed when table.invert is on; ties go to the lower
// game number, never reversed. A null record gives false and sets `error` to
// "Nil sort structure".
bool Precedes(const SortKeyTable& table, const IndexRec* a, const IndexRec* b,
              InternalError& error);

// Sorts positions first..last (1-based, inclusive) of the index table into
// the ascending order of Precedes. A null reference leaves the table as it
// is and sets `error` to "Nil sort structure". An empty or one-element
// stretch is left as it is.
// `progress`, when given, is told how many records have their place.
void SortIndexTable(const SortKeyTable& table, IndexTable& index, int first, int last,
                    InternalError& error, Progress* progress = nullptr);

}  // namespace quillon
