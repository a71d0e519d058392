// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/bar_marks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "gametext/tags.h"
#include "sorting/macros.h"
#include "text/strings.h"

namespace quillon {
namespace {

// Puts `mark` at a 1-based column; a column past the bar's current length
// belongs to the shorter game and is not shown.
void Mark(std::string& bar, int column, char mark) {
  if (column >= 1 && column <= static_cast<int>(bar.size())) {
    bar[static_cast<std::size_t>(column - 1)] = mark;
  }
}

void FitWidth(std::string& bar, int width) { bar.resize(static_cast<std::size_t>(width), ' '); }

// Calls keep(c, offset) for every character of text[from, to) that the move
// text keeps without its comments {..}, variations (..) and glyphs ($n); an
// unmatched ")" or "}" is kept as a blank. An unclosed comment or variation
// runs to the end. At every kept character the walk is outside any comment,
// so a walk may start at a kept character's offset.
template <typename Keep>
void ForEachKeptChar(std::string_view text, std::size_t from, std::size_t to, Keep keep) {
  int braces = 0;
  int parens = 0;
  bool glyph = false;
  for (std::size_t i = from; i < to; ++i) {
    if (braces > 0) {
      // Nothing but "}" ends a comment, so the walk jumps to it.
      const void* close = std::memchr(text.data() + i, '}', to - i);
      if (close == nullptr) return;
      i = static_cast<std::size_t>(static_cast<const char*>(close) - text.data());
      --braces;
      continue;
    }
    const char c = text[i];
    if (c == '{') {
      ++braces;
      continue;
    }
    if (c == '(') {
      ++parens;
      continue;
    }
    if (parens > 0) {
      if (c == ')') --parens;
      continue;
    }
    if (glyph && c >= '0' && c <= '9') continue;
    glyph = c == '$';
    if (glyph) continue;
    keep(c == ')' || c == '}' ? ' ' : c, i);
  }
}

// The ply of the move numbered `number` (the word before the last period,
// "40" or "40.." of "40...Kg7"): Black's when another token follows or the
// number continues with Black's move, else White's; 0 when it is not a whole
// number above 0.
std::int16_t PlyOfMoveNumber(std::string number, bool token_follows) {
  // "40...Kg7" continues with Black's move of that number.
  const std::size_t dots = number.find_last_not_of('.');
  const bool black_continues = dots != std::string::npos && dots + 1 < number.size();
  if (black_continues) number.resize(dots + 1);
  if (!IsAllDigits(number) || TextToInt(number) <= 0) return 0;
  const std::int16_t ply = PlyOfText(number + (token_follows || black_continues ? "b" : "w"));
  return ply > 0 ? ply : 0;
}

// Whether the text reads as it stands: no comment, variation or glyph
// characters, no blank runs, no leading or trailing blank (move-text keys
// are squeezed, so most texts do).
bool ReadsAsItStands(std::string_view text) {
  if (text.empty()) return true;
  if (text.front() == ' ' || text.back() == ' ') return false;
  for (const char c : {'{', '}', '(', ')', '$'}) {
    if (std::memchr(text.data(), c, text.size()) != nullptr) return false;
  }
  // No early exit, so the loop runs as wide vector operations: it is asked
  // of the whole move text of every game a pair shows.
  unsigned doubled = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    doubled |= static_cast<unsigned>(text[i] == ' ') & static_cast<unsigned>(text[i - 1] == ' ');
  }
  return doubled == 0;
}

// LastPly of a text that reads as it stands: searched backwards from its end,
// so only its last moves are looked at.
std::int16_t LastPlyOfPlainText(std::string_view text) {
  if (text.size() < 2) return 0;
  bool token_follows = false;
  std::size_t period = std::string_view::npos;
  // A period only at the very first character is not looked at.
  for (std::size_t i = text.size() - 1; i >= 1; --i) {
    if (text[i] == '.') {
      period = i;
      break;
    }
    // A blank right after the period is not a following token: a move
    // number that ended a line in the file ("27.", then "Rd4" on the next
    // line) reaches the move-text key as "27. Rd4", which is White's move.
    if (text[i] == ' ' && text[i - 1] != '.') token_follows = true;
  }
  if (period == std::string_view::npos) return 0;
  const std::size_t blank = text.rfind(' ', period);
  const std::size_t start = blank == std::string_view::npos ? 0 : blank + 1;
  return PlyOfMoveNumber(std::string(text.substr(start, period - start)), token_follows);
}

// LastPly of a text with annotations or blank runs: one walk notes the last
// period and what follows it as the text reads without them; nothing is
// copied.
std::int16_t LastPlyOfAnnotatedText(std::string_view move_text) {
  std::size_t length = 0;  // of the text as read so far, a pending blank left out
  bool blank_pending = false;
  char last = '\0';
  std::size_t token_offset = 0;  // where the word being read starts in move_text
  bool period_seen = false;
  std::size_t period_index = 0;   // in the text as read
  std::size_t period_offset = 0;  // in move_text
  std::size_t number_offset = 0;  // start of the period's word in move_text
  bool token_follows = false;
  ForEachKeptChar(move_text, 0, move_text.size(), [&](char c, std::size_t offset) {
    if (c == ' ') {
      blank_pending = length > 0;
      return;
    }
    if (blank_pending) {
      // A blank right after the period is not a following token: a move
      // number that ended a line in the file ("27.", then "Rd4" on the next
      // line) reaches the move-text key as "27. Rd4", which is White's move.
      if (period_seen && last != '.') token_follows = true;
      ++length;
      blank_pending = false;
      token_offset = offset;
    } else if (length == 0) {
      token_offset = offset;
    }
    if (c == '.') {
      period_seen = true;
      period_index = length;
      period_offset = offset;
      number_offset = token_offset;
      token_follows = false;
    }
    last = c;
    ++length;
  });
  // A period only at the very first character is not looked at.
  if (length < 2 || !period_seen || period_index == 0) return 0;
  std::string number;
  ForEachKeptChar(move_text, number_offset, period_offset,
                  [&](char c, std::size_t) { number.push_back(c); });
  return PlyOfMoveNumber(number, token_follows);
}

}  // namespace

std::int16_t LastPly(const std::string& move_text) {
  // Comments, variations and glyphs are not moves (the replay blanks them
  // too): a game ending in "{White resigns.}" still ends on its last move.
  return ReadsAsItStands(move_text) ? LastPlyOfPlainText(move_text)
                                    : LastPlyOfAnnotatedText(move_text);
}

int BarColumn(int ply, int longest, int width) {
  if (longest <= 0) return 1;
  const int column = static_cast<int>(std::lround(static_cast<double>(ply) / longest * width));
  return std::max(column, 1);
}

PairBars BuildBars(Macro macro, int ply_a, int ply_b, std::span<const std::uint16_t> upper_hashes,
                   std::span<const std::uint16_t> lower_hashes) {
  const int lo = std::min(ply_a, ply_b);
  const int hi = std::max(ply_a, ply_b);
  const int width = std::min(hi, kBarWidth);
  // Columns of the shorter game; unlike a ply's column this may be 0.
  const int short_length =
      hi > 0 ? static_cast<int>(std::lround(static_cast<double>(lo) / hi * width)) : 0;

  const auto full = static_cast<std::size_t>(kBarWidth);
  const auto short_form = std::min(static_cast<std::size_t>(short_length), full);
  PairBars bars;
  // Equal lengths give the lower bar the short form, so the upper one is the
  // "longer" that receives the (then invisible) length marks.
  bars.upper.assign(ply_a < ply_b ? short_form : full, '-');
  bars.lower.assign(ply_a < ply_b ? full : short_form, '-');

  for (int x = kFirstTick; x <= hi; x += kTickSpacing) {
    const int column = BarColumn(x, hi, width);
    Mark(bars.upper, column, '.');
    Mark(bars.lower, column, '.');
  }

  const MacroEntry* entry = MacroEntryOf(macro);
  if (entry != nullptr && entry->partial()) {
    const int last = BarColumn(entry->window_last_ply, hi, width);
    for (int column = BarColumn(entry->window_first_ply, hi, width); column <= last; ++column) {
      Mark(bars.upper, column, '=');
      Mark(bars.lower, column, '=');
    }
  }

  std::string& longer = bars.upper.size() >= bars.lower.size() ? bars.upper : bars.lower;
  for (int column = short_length + 1; column <= static_cast<int>(longer.size()); ++column) {
    Mark(longer, column, '*');
  }

  const std::size_t compared = std::min(upper_hashes.size(), lower_hashes.size());
  // Most pairs are copies of one game, whose positions agree throughout: one
  // library comparison tells so before any ply is looked at.
  const bool all_agree = compared == 0 || std::memcmp(upper_hashes.data(), lower_hashes.data(),
                                                      compared * sizeof(std::uint16_t)) == 0;
  for (std::size_t d = 0; d < (all_agree ? 0 : compared); ++d) {
    if (upper_hashes[d] != lower_hashes[d]) {
      const int column = BarColumn(static_cast<int>(d) + 1, hi, width);
      Mark(bars.upper, column, '*');
      Mark(bars.lower, column, '*');
    }
  }

  FitWidth(bars.upper, width);
  FitWidth(bars.lower, width);
  return bars;
}

int TrailingMarks(const std::string& bar) {
  int count = 0;
  for (auto it = bar.rbegin(); it != bar.rend() && *it == '*'; ++it) ++count;
  return count;
}

}  // namespace quillon
