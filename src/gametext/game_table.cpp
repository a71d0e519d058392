// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/game_table.h"

#include <cstdint>
#include <iterator>
#include <utility>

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

void AppendGames(GameTable& to, GameTable&& from, std::int64_t lines_before) {
  if (lines_before != 0) {
    for (GameEntry& entry : from.entries) {
      if (entry.source_line != 0) entry.source_line += lines_before;
    }
  }
  const int before = to.count();
  for (auto& [number, text] : from.texts_as_read)
    to.texts_as_read.emplace(number + before, std::move(text));
  if (to.entries.empty() && to.entries.capacity() < from.entries.size()) {
    to.entries = std::move(from.entries);
  } else {
    to.entries.insert(to.entries.end(), std::make_move_iterator(from.entries.begin()),
                      std::make_move_iterator(from.entries.end()));
  }
  from.entries.clear();
  from.entries.shrink_to_fit();
  from.texts_as_read.clear();
}

}  // namespace quillon
