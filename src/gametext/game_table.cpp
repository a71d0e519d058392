// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/game_table.h"

#include <iterator>
#include <utility>

namespace quillon {

void FreeGameTable(GameTable& games) {
  // The texts as read go with their few blocks; only the changed texts
  // have blocks of their own, freed with their entries.
  games.texts_as_read.clear();
  games.entries.clear();
  games.entries.shrink_to_fit();
  games.arena.Clear();
}

void AppendGames(GameTable& to, GameTable&& from, std::int64_t lines_before) {
  if (&to == &from) return;
  if (lines_before != 0) {
    for (GameEntry& entry : from.entries) {
      if (entry.source_line() != 0) entry.set_source_line(entry.source_line() + lines_before);
    }
  }
  const int before = to.count();
  to.arena.TakeBlocksOf(std::move(from.arena));
  // An empty table that was given room for all the games keeps it.
  if (to.entries.empty() && to.entries.capacity() < from.entries.size()) {
    to.entries = std::move(from.entries);
  } else {
    to.entries.insert(to.entries.end(), std::make_move_iterator(from.entries.begin()),
                      std::make_move_iterator(from.entries.end()));
  }
  for (auto& [number, text] : from.texts_as_read) {
    to.texts_as_read.emplace(before + number, std::move(text));
  }
  from.entries.clear();
  from.entries.shrink_to_fit();
  from.texts_as_read.clear();
}

}  // namespace quillon
