// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/game_table.h"

#include <cstdint>

namespace quillon {

void FreeGameTable(GameTable& games) {
  // Freeing a text reads the heap's notes just before it and after it,
  // which the writing left out of the nearer caches; the texts lie one
  // after the other, so asking for each a few games ahead hides the wait.
  constexpr std::size_t kAhead = 8;
  std::vector<GameEntry>& entries = games.entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i + kAhead < entries.size()) {
      // An address, not a pointer into the text: the notes lie before it.
      const auto text = reinterpret_cast<std::uintptr_t>(entries[i + kAhead].text.data());
      __builtin_prefetch(reinterpret_cast<const void*>(text - 16));
    }
    std::string().swap(entries[i].text);
  }
  games.entries.clear();
  games.entries.shrink_to_fit();
}

}  // namespace quillon
