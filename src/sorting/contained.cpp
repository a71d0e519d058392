// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/contained.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "sorting/key_entry.h"
#include "text/player_names.h"

namespace quillon {
namespace {

// A key's character as the sort compares it: a to z folded, a line break
// of a game text read as a blank.
char FoldedAt(std::string_view bytes, bool breaks_are_blanks, std::size_t i) {
  const char c = bytes[i];
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c == '\r' && breaks_are_blanks ? ' ' : c;
}

// True when `start` is the start of `key`, character by character as the
// sort compares them.
bool StartsWithFolded(const KeyString& key, const KeyString& start) {
  if (start.size() > key.size()) return false;
  const std::string_view x = key.bytes();
  const std::string_view y = start.bytes();
  const bool x_breaks = key.breaks_are_blanks();
  const bool y_breaks = start.breaks_are_blanks();
  // Nearly always the same bytes: compared at once.
  if (x.substr(0, y.size()) == y && (x_breaks == y_breaks || y.find('\r') == y.npos)) return true;
  for (std::size_t i = 0; i < y.size(); ++i) {
    if (x[i] != y[i] && FoldedAt(x, x_breaks, i) != FoldedAt(y, y_breaks, i)) return false;
  }
  return true;
}

// The blanks of `moves` from character `from` on.
int BlanksFrom(const KeyString& moves, std::size_t from) {
  const std::string_view bytes = moves.bytes().substr(std::min(from, moves.size()));
  // Counted in one sweep each, which the compiler does many bytes at a time.
  auto blanks = std::count(bytes.begin(), bytes.end(), ' ');
  if (moves.breaks_are_blanks()) blanks += std::count(bytes.begin(), bytes.end(), '\r');
  return static_cast<int>(blanks);
}

// True when `moves` has at least `plies` plies; reads no further.
bool HasPlies(const KeyString& moves, int plies) {
  if (moves.empty()) return false;
  const std::string_view bytes = moves.bytes();
  const char line_break = moves.breaks_are_blanks() ? '\r' : ' ';
  int blanks = 0;
  for (std::size_t i = 0; i < bytes.size() && blanks < plies - 1; ++i) {
    if (bytes[i] == ' ' || bytes[i] == line_break) ++blanks;
  }
  return blanks == plies - 1;
}

// A run of copies with the same move text: a duplicate group as marked, or
// one game in none. Positions count along the table as the pass reads it.
struct SameMoves {
  int first = 0;  // first and last place in the reading order
  int last = 0;
  int joins = -1;  // the run it joins, or -1
  int extra_plies = INT_MAX;
};

// Where the runs stand: the table's positions in ascending order of the
// moves (backwards when the order is inverted).
struct Reading {
  const IndexTable& index;
  bool backwards;
  int count() const { return index.count(); }
  int Position(int place) const { return backwards ? index.count() - place + 1 : place; }
  const IndexRec& At(int place) const { return index.at(Position(place)); }
};

std::vector<SameMoves> RunsOf(const Reading& reading) {
  std::vector<SameMoves> runs;
  for (int place = 1; place <= reading.count(); ++place) {
    const auto group = reading.At(place).group_number;
    if (!runs.empty() && group > 0 && reading.At(runs.back().last).group_number == group) {
      runs.back().last = place;
    } else {
      runs.push_back(SameMoves{.first = place, .last = place});
    }
  }
  return runs;
}

// The key under which games of the same two players meet; empty when a name
// is missing, for a game without players says nothing about whose it is.
std::string PlayersKey(const IndexRec& record) {
  const KeyString& white = record.key(kKeyWhite);
  const KeyString& black = record.key(kKeyBlack);
  if (white.empty() || black.empty()) return {};
  std::string white_surname = ComparableSurname(white.str());
  std::string black_surname = ComparableSurname(black.str());
  if (white_surname.empty() || black_surname.empty()) return {};
  // A NUL never stands in a name the reader kept.
  white_surname += '\0';
  white_surname += black_surname;
  return white_surname;
}

// The pass: for each pair of players, the runs of theirs read so far whose
// moves are the start of the current game's, nested, longest on top. In
// sorted order every game a run's moves are the start of follows it before
// any game they are not, so a run leaves the stack for good once a game
// does not start with it. A game that starts with the top run is the
// nearest extension of that run yet; for a run further down, the run above
// it is a nearer one already, so only the top is told.
void FindJoins(const Reading& reading, std::vector<SameMoves>& runs) {
  struct Entry {
    int run;
    int below;  // the entry under it, or -1
  };
  std::vector<Entry> entries;
  entries.reserve(runs.size());
  std::unordered_map<std::string, int> tops;  // the players' top entry
  for (std::size_t r = 0; r < runs.size(); ++r) {
    SameMoves& run = runs[r];
    const KeyString& moves = reading.At(run.first).key(kKeyMoves);
    if (moves.empty()) continue;
    // Too short to join, and too short to be the longer game of one that
    // may.
    if (!HasPlies(moves, kContainedMinPlies)) continue;
    for (int place = run.first; place <= run.last; ++place) {
      std::string players = PlayersKey(reading.At(place));
      if (players.empty()) continue;
      const auto [slot, added] = tops.try_emplace(std::move(players), -1);
      int& top = slot->second;
      // A copy of this run with the same players has put it there already.
      if (top >= 0 && entries[static_cast<std::size_t>(top)].run == static_cast<int>(r)) continue;
      while (top >= 0) {
        const SameMoves& below =
            runs[static_cast<std::size_t>(entries[static_cast<std::size_t>(top)].run)];
        if (StartsWithFolded(moves, reading.At(below.first).key(kKeyMoves))) break;
        top = entries[static_cast<std::size_t>(top)].below;
      }
      if (top >= 0) {
        const int shorter_index = entries[static_cast<std::size_t>(top)].run;
        SameMoves& shorter = runs[static_cast<std::size_t>(shorter_index)];
        const KeyString& start = reading.At(shorter.first).key(kKeyMoves);
        // Each blank from where the shorter one ends starts a ply it lacks.
        if (IsStartOfMoves(start, moves)) {
          const int extra = BlanksFrom(moves, start.size());
          if (extra < shorter.extra_plies) {
            shorter.joins = static_cast<int>(r);
            shorter.extra_plies = extra;
          }
        }
      }
      entries.push_back(Entry{static_cast<int>(r), top});
      top = static_cast<int>(entries.size()) - 1;
    }
  }
  // Joins point to later runs only: from the back, each run's target has
  // found its own final run already.
  for (std::size_t r = runs.size(); r-- > 0;) {
    SameMoves& run = runs[r];
    if (run.joins >= 0 && runs[static_cast<std::size_t>(run.joins)].joins >= 0) {
      run.joins = runs[static_cast<std::size_t>(run.joins)].joins;
    }
  }
}

}  // namespace

int PliesOfMoves(const KeyString& moves) { return moves.empty() ? 0 : BlanksFrom(moves, 0) + 1; }

std::string PliesShortText(int short_by) {
  return std::to_string(short_by) + (short_by == 1 ? " ply" : " plies") +
         " short of the longest copy";
}

bool IsStartOfMoves(const KeyString& shorter, const KeyString& longer) {
  if (shorter.empty() || shorter.size() >= longer.size()) return false;
  return longer[shorter.size()] == ' ' && StartsWithFolded(longer, shorter);
}

bool KeysTheWholeMoveText(const SortKeyTable& table) {
  if (table.key_count < kKeyBlack) return false;
  const SortKey& moves = table.key(kKeyMoves);
  // A typed key over columns reaches the end of the move text by default.
  return moves.tag_name == "NOTA" && !moves.ply_range && moves.from <= 1 &&
         moves.to >= kDefaultKeyTo && table.key(kKeyWhite).tag_name == "WHITE" &&
         table.key(kKeyBlack).tag_name == "BLACK";
}

std::vector<int> ContainingPositions(const SortKeyTable& table, const IndexTable& index) {
  std::vector<int> containing(static_cast<std::size_t>(index.count()), 0);
  if (!KeysTheWholeMoveText(table)) return containing;
  const Reading reading{index, table.invert};
  std::vector<SameMoves> runs = RunsOf(reading);
  FindJoins(reading, runs);
  for (const SameMoves& run : runs) {
    if (run.joins < 0) continue;
    const SameMoves& target = runs[static_cast<std::size_t>(run.joins)];
    const int target_first =
        std::min(reading.Position(target.first), reading.Position(target.last));
    for (int place = run.first; place <= run.last; ++place) {
      containing[static_cast<std::size_t>(reading.Position(place) - 1)] = target_first;
    }
  }
  return containing;
}

int JoinContainedCopies(const SortKeyTable& table, IndexTable& index) {
  const std::vector<int> containing = ContainingPositions(table, index);
  const int count = index.count();
  // The games that join each run, by its first position, in table order.
  std::vector<std::vector<int>> joining(static_cast<std::size_t>(count) + 1);
  for (int p = 1; p <= count; ++p) {
    const int target = containing[static_cast<std::size_t>(p - 1)];
    if (target > 0) joining[static_cast<std::size_t>(target)].push_back(p);
  }
  // The new order, each record with the first position of its group-to-be
  // in the old order (0 for a game in none).
  std::vector<RecordRef> order;
  std::vector<int> group_of;
  order.reserve(static_cast<std::size_t>(count));
  group_of.reserve(static_cast<std::size_t>(count));
  int p = 1;
  while (p <= count) {
    if (containing[static_cast<std::size_t>(p - 1)] > 0) {
      ++p;  // goes with the game it joins
      continue;
    }
    const auto group = index.at(p).group_number;
    int last = p;
    while (group > 0 && last < count && index.at(last + 1).group_number == group) ++last;
    const std::vector<int>& joiners = joining[static_cast<std::size_t>(p)];
    const int key = group > 0 || !joiners.empty() ? p : 0;
    for (int joiner : joiners) {
      order.push_back(std::move(index.refs[static_cast<std::size_t>(joiner - 1)]));
      group_of.push_back(key);
    }
    for (int q = p; q <= last; ++q) {
      order.push_back(std::move(index.refs[static_cast<std::size_t>(q - 1)]));
      group_of.push_back(key);
    }
    p = last + 1;
  }
  index.refs = std::move(order);
  int groups = 0;
  for (std::size_t i = 0; i < group_of.size(); ++i) {
    if (group_of[i] > 0 && (i == 0 || group_of[i - 1] != group_of[i])) ++groups;
    index.refs[i]->group_number =
        static_cast<decltype(IndexRec::group_number)>(group_of[i] > 0 ? groups : 0);
  }
  return groups;
}

}  // namespace quillon
