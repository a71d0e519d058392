// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small index tables of macro A runs for the review tests: one record per
// game with its header keys, grouped as duplicate marking would group them.

#include <memory>
#include <string>

#include "review/scoring.h"
#include "settings/run_rec.h"
#include "sorting/index_record.h"

namespace quillon::testing {

// The header keys of one copy; an empty field is an absent key.
struct Header {
  std::string white = "Morphy, Paul";
  std::string black = "Anderssen, Adolf";
  std::string event = "Paris m";
  std::string site = "Paris";
  std::string date = "1858.12.20";
  std::string round = "3";
  std::string result = "1-0";
  std::string moves = "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 1-0";
};

inline std::unique_ptr<IndexRec> MakeRecord(const Header& h, int group, int game_number) {
  auto record = std::make_unique<IndexRec>();
  record->game_number = static_cast<std::int16_t>(game_number);
  record->group_number = static_cast<std::int16_t>(group);
  record->key(kKeyMoves) = h.moves;
  record->key(kKeyWhite) = h.white;
  record->key(kKeyBlack) = h.black;
  record->key(kKeyEvent) = h.event;
  record->key(kKeySite) = h.site;
  record->key(kKeyDate) = h.date;
  record->key(kKeyRound) = h.round;
  record->key(kKeyResult) = h.result;
  return record;
}

// Appends one record; game numbers follow the table position.
inline void AddGame(IndexTable& table, const Header& h, int group) {
  table.refs.push_back(MakeRecord(h, group, table.count() + 1));
}

inline RunRec DefaultPoints() {
  RunRec settings;
  for (int i = 0; i < kRuleItems; ++i)
    settings.points[static_cast<std::size_t>(i)] = kDefaultRulePoints[i];
  return settings;
}

}  // namespace quillon::testing
