// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/group_exception.h"

#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

#include "review/scoring.h"
#include "text/strings.h"

namespace quillon {

namespace {

// Compares two copies of a game by their index keys and raises a flag when they disagree.
// CheckGroupException tests White, Black, result and date in that order and stops at the first
// difference, so the date test, which alone can set the error, runs only when the others agree.
// The flag is never lowered, so one flag can be carried through several pairs.
bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }

char ThirdChar(std::string_view s) { return s.size() >= 3 ? s[2] : '\0'; }

// Two characters tell results apart: "1-0" and "1/2-1/2" share the first but differ in the third,
// '0' against '2'. Missing characters count as '\0', so short texts are not read past their end.
bool ResultsDiffer(std::string_view a, std::string_view b) {
  const char first_a = a.empty() ? '\0' : a[0];
  const char first_b = b.empty() ? '\0' : b[0];
  return first_a != first_b || ThirdChar(a) != ThirdChar(b);
}

}  // namespace

bool InitialsConflict(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return IsSmall(c) ? static_cast<char>(c - 'a' + 'A') : c; };
  const char first_a = a.empty() ? '\0' : upper(a[0]);
  const char first_b = b.empty() ? '\0' : upper(b[0]);
  // An empty name counts as '\0': two empty names agree, while an empty one conflicts with a name
  // unless that name begins with COMP.
  if (first_a == first_b) return false;
  const auto computer = [&upper](std::string_view name) {
    return name.size() >= 4 && upper(name[0]) == 'C' && upper(name[1]) == 'O' &&
           upper(name[2]) == 'M' && upper(name[3]) == 'P';
  };
  return !computer(a) && !computer(b);
}

bool DatesConflict(std::string_view a, std::string_view b, std::int16_t variation,
                   InternalError& error) {
  if (a.empty() || b.empty() || a[0] == ' ' || b[0] == ' ') {
    error.Set("logic 7783");
    return false;
  }
  // Equal years, the usual case, need no copies.
  if (a.substr(0, 4) == b.substr(0, 4)) return false;
  const std::string year_a(a.substr(0, 4));
  const std::string year_b(b.substr(0, 4));
  if (IsAllDigits(year_a) && IsAllDigits(year_b)) {
    return std::abs(TextToInt(year_a) - TextToInt(year_b)) > variation;
  }
  return true;
}

void CheckGroupException(const IndexRec& game, const IndexRec& partner, bool& exception,
                         std::int16_t date_variation, InternalError& error) {
  if (exception) return;
  // Empty keys are settled here as an exception, so an empty date never reaches DatesConflict,
  // which would set the error instead.
  if (game.key(kKeyResult).empty() || partner.key(kKeyResult).empty() ||
      game.key(kKeyDate).empty() || partner.key(kKeyDate).empty()) {
    exception = true;
    return;
  }
  // The tests only read the key texts, so they look at the stored keys.
  std::string spare_game;
  std::string spare_partner;
  const auto texts = [&](int k) {
    return std::pair(KeyTextView(game, k, spare_game), KeyTextView(partner, k, spare_partner));
  };
  auto [a, b] = texts(kKeyWhite);
  if (InitialsConflict(a, b)) {
    exception = true;
    return;
  }
  std::tie(a, b) = texts(kKeyBlack);
  if (InitialsConflict(a, b)) {
    exception = true;
    return;
  }
  std::tie(a, b) = texts(kKeyResult);
  if (ResultsDiffer(a, b)) {
    exception = true;
    return;
  }
  std::tie(a, b) = texts(kKeyDate);
  if (DatesConflict(a, b, date_variation, error)) exception = true;
}

}  // namespace quillon
