// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/rules.h"

#include <cstdlib>
#include <string>

#include "dialogue/fatal.h"

namespace quillon {
namespace {

// Upper-cased first character of a name; 0 for an empty name, which then
// matches only another empty name.
char Initial(const std::string& name) {
  if (name.empty()) return 0;
  char c = name[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c;
}

// Finds "COMP" anywhere in the name, whatever the case of its ASCII letters.
bool ContainsComp(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper.find("COMP") != std::string::npos;
}

// Games whose bars both end in a conflict stretch this long disagree in the
// ending itself, not only in its length.
constexpr int kEndingConflictMarks = 10;
// Games whose lengths differ by at most this many plies support each other.
constexpr int kMajorityPlySpread = 4;

int CandidateCount(const CandidateSet& set) { return static_cast<int>(set.count()); }

}  // namespace

CandidateSet AllPositions(const AutoModeRec& record) {
  CandidateSet set;
  // The second bound matters because setting a bit beyond the bitset's end throws.
  for (int p = 1; p <= record.set_size && p <= kRuleSetLimit; ++p)
    set.set(static_cast<std::size_t>(p));
  return set;
}

// Every entry is compared with position 1, not with its neighbour; only the level 2 test looks at
// adjacent pairs.
bool InterruptTest(const AutoModeRec& record, int level, std::int16_t date_variation) {
  const int n = record.set_size;
  // Needs a pass of its own: one computer name anywhere in the set lifts the initials test for all
  // its entries, including those before it.
  bool computer_game = false;
  for (int p = 1; p <= n; ++p) {
    const RuleSetEntry& e = record.entry(p);
    if (ContainsComp(e.white) || ContainsComp(e.black)) computer_game = true;
  }
  const RuleSetEntry& first = record.entry(1);
  for (int p = 1; p <= n; ++p) {
    const RuleSetEntry& e = record.entry(p);
    if (!computer_game &&
        (Initial(e.white) != Initial(first.white) || Initial(e.black) != Initial(first.black))) {
      return true;
    }
    if (e.result_code != first.result_code) return true;
    // A year of 0 counts as unknown and never interrupts. With a variation of 1, 1990 against 1991
    // passes and 1990 against 1992 does not.
    if (level >= 1 && e.year > 0 && first.year > 0 &&
        std::abs(e.year - first.year) > date_variation) {
      return true;
    }
  }
  if (level == 2) {
    for (int p = 1; p < n; ++p) {
      if (record.entry(p).trailing_conflicts >= kEndingConflictMarks &&
          record.entry(p + 1).trailing_conflicts >= kEndingConflictMarks) {
        return true;
      }
    }
  }
  return false;
}

// Ties all stay in the result, and a set whose ply counts are all 0 returns every position.
CandidateSet LongestGames(const AutoModeRec& record) {
  int longest = 0;
  for (int p = 1; p <= record.set_size; ++p) {
    if (record.entry(p).ply_count > longest) longest = record.entry(p).ply_count;
  }
  CandidateSet set;
  for (int p = 1; p <= record.set_size; ++p) {
    if (record.entry(p).ply_count == longest) set.set(static_cast<std::size_t>(p));
  }
  return set;
}

CandidateSet MajorityFilter(Console& console, const AutoModeRec& record) {
  const int n = record.set_size;
  if (n < 2) Terminate(console, "TEMP 3883");
  CandidateSet candidates = AllPositions(record);
  if (n == 2) return candidates;

  // Support is how many other games lie within the ply spread. Lengths 40, 42 and 80 give 1, 1 and
  // 0, so position 3 goes. The counts are not renewed as candidates drop out.
  std::array<int, kRuleSetLimit + 1> support{};
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      if (j != i &&
          std::abs(record.entry(i).ply_count - record.entry(j).ply_count) <= kMajorityPlySpread) {
        ++support[static_cast<std::size_t>(i)];
      }
    }
  }
  // Removes one candidate per pass and judges afresh whether the remaining supports agree. Lengths
  // 40, 41, 80 and 81 all have support 1, so the shortest goes each time: first 40, then 41,
  // leaving 80 and 81.
  while (CandidateCount(candidates) > 2) {
    bool all_equal = true;
    int first_support = -1;
    for (int p = 1; p <= n; ++p) {
      if (!candidates.test(static_cast<std::size_t>(p))) continue;
      if (first_support < 0) first_support = support[static_cast<std::size_t>(p)];
      if (support[static_cast<std::size_t>(p)] != first_support) all_equal = false;
    }
    // The weakest candidate goes: by support while supports differ, by
    // length once they agree; the lowest position among equals.
    int weakest = 0;
    for (int p = 1; p <= n; ++p) {
      if (!candidates.test(static_cast<std::size_t>(p))) continue;
      if (weakest == 0) {
        weakest = p;
        continue;
      }
      const int value =
          all_equal ? record.entry(p).ply_count : support[static_cast<std::size_t>(p)];
      const int best =
          all_equal ? record.entry(weakest).ply_count : support[static_cast<std::size_t>(weakest)];
      // The strict comparison leaves the earlier position as the weakest when values are equal:
      // lengths 40, 43 and 46 have supports 1, 2 and 1, and position 1 goes.
      if (value < best) weakest = p;
    }
    candidates.reset(static_cast<std::size_t>(weakest));
  }
  if (CandidateCount(candidates) < 2) Terminate(console, "TEMP 6283");
  return candidates;
}

}  // namespace quillon
