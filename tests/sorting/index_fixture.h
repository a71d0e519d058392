// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Index records built straight from key strings, for tests of the order and
// of duplicate marking.

#include <memory>
#include <string>
#include <vector>

#include "sorting/index_record.h"

namespace quillon::testing {

// One record per entry, game numbers 1, 2, 3 ...; keys[i][k] is key k + 1 of
// game i + 1 ("" = absent).
inline IndexTable MakeIndex(const std::vector<std::vector<std::string>>& keys) {
  IndexTable index;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    auto record = std::make_unique<IndexRec>();
    record->game_number = static_cast<std::int16_t>(i + 1);
    for (std::size_t k = 0; k < keys[i].size(); ++k)
      record->key(static_cast<int>(k) + 1) = keys[i][k];
    index.refs.push_back(std::move(record));
  }
  return index;
}

}  // namespace quillon::testing
