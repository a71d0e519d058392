// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sort key table the key dialogue fills and key extraction reads.

#include <array>
#include <cstdint>
#include <string>

namespace quillon {

constexpr int kMaxSortKeys = 8;
// The last column or ply of a key whose range was not given; as a column,
// the end of a move text however long.
constexpr int kDefaultKeyTo = 9999;

struct SortKey {
  // First and last column (1-based), or plies when ply_range is on.
  std::int16_t from = 1;
  std::int16_t to = kDefaultKeyTo;
  // Upper-case tag name ("WHITE", "ECO") or "NOTA", "RAND", "HEAD", "INVE";
  // at most 31 characters.
  std::string tag_name;
  bool ply_range = false;
};

struct SortKeyTable {
  std::int16_t key_count = 0;
  // Games are duplicates when keys 1..dup_key_count are equal; 0 = none.
  std::int16_t dup_key_count = 0;
  std::array<SortKey, kMaxSortKeys> keys{};
  // Set by an "INVE" key: every key comparison is reversed.
  bool invert = false;
  // The macro letter typed at the start prompt, or a blank.
  char start_macro_letter = ' ';

  SortKey& key(int key_number) { return keys[static_cast<std::size_t>(key_number - 1)]; }
  const SortKey& key(int key_number) const {
    return keys[static_cast<std::size_t>(key_number - 1)];
  }
  // True when B, C or D was given at the start prompt: such runs key on
  // Site with Event and tag where copies part.
  bool partial_macro_at_start() const;
};

// Where the macros put their keys, for the steps that read them back; the
// macro tables of the key dialogue fill exactly these positions.
// Macro A: the whole move text first, then the headers.
constexpr int kKeyMoves = 1;
constexpr int kKeyWhite = 2;
constexpr int kKeyBlack = 3;
constexpr int kKeyEvent = 4;
constexpr int kKeySite = 5;
constexpr int kKeyDate = 6;
constexpr int kKeyRound = 7;
constexpr int kKeyResult = 8;
// Macros B to D: the eight-ply window first, then the whole move text.
constexpr int kPartialKeyMoveText = 2;
constexpr int kPartialKeyWhite = 3;
constexpr int kPartialKeyBlack = 4;
constexpr int kPartialKeySite = 5;
constexpr int kPartialKeyDate = 6;
constexpr int kPartialKeyRound = 7;
constexpr int kPartialKeyResult = 8;

// The macro a run's keys came from; kNone for typed keys.
enum class Macro : std::uint8_t { kNone, kA, kB, kC, kD };

// Per-run options.
struct RunOptions {
  Macro macro = Macro::kNone;
  // --moves-only on the command line (or implied by --merge or --contained).
  bool moves_only = false;
  // --merge: macro A joins the copies of each group into the one kept.
  bool merge = false;
  // --contained: under macro A a game whose moves are the start of a longer
  // game's, by the same players, joins that game's group.
  bool contained = false;
};

}  // namespace quillon
