#include "fuzzy/bar_marks.h"

#include <algorithm>
#include <cmath>

#include "gametext/tags.h"
#include "sorting/macros.h"
#include "text/strings.h"

namespace quillon {
namespace {

// Ticks stand on White's 10th, 20th, 30th ... move.
constexpr int kFirstTick = 19;
constexpr int kTickSpacing = 20;

// Puts `mark` at a 1-based column; a column past the bar's current length
// belongs to the shorter game and is not shown.
void Mark(std::string& bar, int column, char mark) {
  if (column >= 1 && column <= static_cast<int>(bar.size())) {
    bar[static_cast<std::size_t>(column - 1)] = mark;
  }
}

void FitWidth(std::string& bar, int width) { bar.resize(static_cast<std::size_t>(width), ' '); }

// The move text with comments {..}, variations (..) and glyphs ($n) taken
// out, blanks squeezed and trimmed. An unclosed comment or variation runs
// to the end of the text.
std::string WithoutAnnotations(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  int braces = 0;
  int parens = 0;
  bool glyph = false;
  for (const char c : text) {
    if (braces > 0) {
      if (c == '}') --braces;
      continue;
    }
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
    const char put = c == ')' || c == '}' ? ' ' : c;
    if (put == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(put);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::int16_t LastPly(const std::string& raw_move_text) {
  // Comments, variations and glyphs are not moves (the replay blanks them
  // too): a game ending in "{White resigns.}" still ends on its last move.
  const std::string move_text = WithoutAnnotations(raw_move_text);
  if (move_text.size() < 2) return 0;
  bool token_follows = false;
  std::size_t period = std::string::npos;
  for (std::size_t i = move_text.size() - 1; i >= 1; --i) {
    if (move_text[i] == '.') {
      period = i;
      break;
    }
    // A blank right after the period is not a following token: a move
    // number that ended a line in the file ("27.", then "Rd4" on the next
    // line) reaches the move-text key as "27. Rd4", which is White's move.
    if (move_text[i] == ' ' && move_text[i - 1] != '.') token_follows = true;
  }
  if (period == std::string::npos) return 0;
  const std::size_t blank = move_text.rfind(' ', period);
  const std::size_t start = blank == std::string::npos ? 0 : blank + 1;
  std::string number = move_text.substr(start, period - start);
  // "40...Kg7" continues with Black's move of that number.
  const std::size_t dots = number.find_last_not_of('.');
  const bool black_continues = dots != std::string::npos && dots + 1 < number.size();
  if (black_continues) number.resize(dots + 1);
  if (!IsAllDigits(number) || TextToInt(number) <= 0) return 0;
  const std::int16_t ply = PlyOfText(number + (token_follows || black_continues ? "b" : "w"));
  return ply > 0 ? ply : 0;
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

  const std::string full(kBarWidth, '-');
  PairBars bars;
  // Equal lengths give the lower bar the short form, so the upper one is the
  // "longer" that receives the (then invisible) length marks.
  if (ply_a < ply_b) {
    bars.upper = full.substr(0, static_cast<std::size_t>(short_length));
    bars.lower = full;
  } else {
    bars.upper = full;
    bars.lower = full.substr(0, static_cast<std::size_t>(short_length));
  }

  for (int x = kFirstTick; x <= hi; x += kTickSpacing) {
    const int column = BarColumn(x, hi, width);
    Mark(bars.upper, column, '.');
    Mark(bars.lower, column, '.');
  }

  const MacroSpec* spec = SpecOf(macro);
  if (spec != nullptr && spec->partial()) {
    const int last = BarColumn(spec->window_last_ply, hi, width);
    for (int column = BarColumn(spec->window_first_ply, hi, width); column <= last; ++column) {
      Mark(bars.upper, column, '=');
      Mark(bars.lower, column, '=');
    }
  }

  std::string& longer = bars.upper.size() >= bars.lower.size() ? bars.upper : bars.lower;
  for (int column = short_length + 1; column <= static_cast<int>(longer.size()); ++column) {
    Mark(longer, column, '*');
  }

  const std::size_t compared = std::min(upper_hashes.size(), lower_hashes.size());
  for (std::size_t d = 0; d < compared; ++d) {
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
