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

void AppendGames(GameTable& to, GameTable&& from) {
  if (&to == &from) return;
  const int before = to.count();
  to.arena.TakeBlocksOf(std::move(from.arena));
  if (to.entries.empty()) {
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
