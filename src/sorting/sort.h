#pragma once
// Ordering the index records by their key strings, major key first. Only the
// references in the index table move; no game text is looked at.

#include "platform/console.h"
#include "sorting/index_record.h"
#include "sorting/sort_keys.h"

namespace quillon {

// Compares two key strings byte by byte as unsigned values with "a" to "z"
// folded to upper case (nothing else folded); a leading part of the other
// comes first. Negative, 0 or positive. Both must be present (non-empty).
int CompareKeyStrings(const std::string& a, const std::string& b);

// True when a sorts before b: keys 1 to the key count in turn, absent before
// present, every key reversed when table.invert is on; ties go to the lower
// game number, never reversed. A null record stops the run with "Nil sort
// structure".
bool Precedes(Console& console, const SortKeyTable& table, const IndexRec* a, const IndexRec* b);

// Sorts positions first..last (1-based, inclusive) of the index table into
// the ascending order of Precedes. A null reference stops the run with "Nil
// sort structure". An empty or one-element stretch is left as it is.
void SortIndexTable(Console& console, const SortKeyTable& table, IndexTable& index, int first,
                    int last);

}  // namespace quillon
