// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/macros.h"

namespace quillon {

bool SortKeyTable::partial_macro_at_start() const {
  const MacroEntry* macro = MacroForLetter(start_macro_letter);
  // Null for a letter outside A to D; macro A's window starts at 0, so both give false.
  return macro != nullptr && macro->partial();
}

}  // namespace quillon
