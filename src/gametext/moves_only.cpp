// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/moves_only.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "text/display_width.h"

namespace quillon {
namespace {

// The result words a move text may still carry; they are no moves.
constexpr std::array<std::string_view, 4> kResultWords = {"1-0", "0-1", "1/2-1/2", "*"};
// Some editors write a black move number with one ellipsis character.
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Characters that end a move token without being part of it.
bool EndsToken(char c) {
  return IsBlankChar(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == ';' || c == '$';
}

bool IsResultWord(std::string_view token) {
  for (std::string_view word : kResultWords) {
    if (token == word) return true;
  }
  return false;
}

// Collects the moves of a text token by token. A White move number written
// apart from its move ("12. Nf3", or "12." before a comment) waits here for
// the move it belongs to.
class MoveCollector {
 public:
  explicit MoveCollector(std::string& out) : out_(out) {}

  void Token(std::string_view token) {
    while (!token.empty() && (token.back() == '!' || token.back() == '?')) token.remove_suffix(1);
    // A move number is taken off the front and what follows it is read as a
    // token of its own, so "12...Nf6" and "12.Nf3" part like "12... Nf6".
    while (!token.empty() && !IsResultWord(token)) {
      std::size_t digits = 0;
      while (digits < token.size() && IsDigitChar(token[digits])) ++digits;
      std::size_t periods = 0;
      while (digits + periods < token.size() && token[digits + periods] == '.') ++periods;
      if (periods == 0 && digits > 0 && token.substr(digits).starts_with(kEllipsis)) {
        pending_number_ = {};  // a black move number
        token.remove_prefix(digits + kEllipsis.size());
      } else if (periods == 0) {
        Move(token);
        return;
      } else if (digits == 0 || periods > 1) {
        // A black move number says nothing the order of the moves does not;
        // "..." alone stands for a White move left out.
        pending_number_ = {};
        token.remove_prefix(digits + periods);
      } else {
        pending_number_ = token.substr(0, digits + 1);
        token.remove_prefix(digits + 1);
      }
    }
  }

 private:
  void Move(std::string_view move) {
    if (!out_.empty()) out_ += ' ';
    out_ += pending_number_;
    out_ += move;
    pending_number_ = {};
  }

  std::string& out_;
  std::string_view pending_number_;
};

}  // namespace

void MovesOnlyTextInto(std::string_view move_text, std::string& out) {
  out.clear();
  MoveCollector moves(out);
  int variation_depth = 0;
  std::size_t i = 0;
  const std::size_t size = move_text.size();
  while (i < size) {
    const char c = move_text[i];
    if (c == '{') {
      // Braces do not nest: the first "}" closes the comment.
      const std::size_t close = move_text.find('}', i + 1);
      i = close == std::string_view::npos ? size : close + 1;
    } else if (c == ';') {
      const std::size_t line_end = move_text.find_first_of("\r\n", i + 1);
      i = line_end == std::string_view::npos ? size : line_end + 1;
    } else if (c == '(') {
      ++variation_depth;
      ++i;
    } else if (c == ')') {
      if (variation_depth > 0) --variation_depth;
      ++i;
    } else if (c == '$') {
      ++i;
      while (i < size && IsDigitChar(move_text[i])) ++i;
    } else if (IsBlankChar(c) || c == '}') {
      ++i;
    } else {
      std::size_t end = i + 1;
      while (end < size && !EndsToken(move_text[end])) ++end;
      if (variation_depth == 0) moves.Token(move_text.substr(i, end - i));
      i = end;
    }
  }
}

std::string MovesOnlyText(std::string_view move_text) {
  std::string out;
  out.reserve(move_text.size());
  MovesOnlyTextInto(move_text, out);
  return out;
}

std::string_view GameMoveText(const GameEntry& game) {
  const std::string_view text(game.text);
  const std::size_t start = std::min<std::size_t>(
      static_cast<std::size_t>(std::max<int>(game.header_length, 0)), text.size());
  const std::size_t length = std::min<std::size_t>(
      static_cast<std::size_t>(std::max<int>(game.move_text_length, 0)), text.size() - start);
  return text.substr(start, length);
}

void MovesOnlyGameInto(const GameEntry& game, GameEntry& moves_only, std::string& out) {
  const std::string_view text(game.text);
  const std::string_view moves = GameMoveText(game);
  // The result word follows the move text and the one separator before it.
  const std::size_t result_start = std::min(
      text.size(), static_cast<std::size_t>(moves.data() - text.data()) + moves.size() + 1);
  MovesOnlyTextInto(moves, out);
  moves_only.header_length = 0;
  moves_only.move_text_length = static_cast<std::int32_t>(out.size());
  out += ' ';
  out += text.substr(result_start);
  moves_only.text = GameText::View(out);
  moves_only.set_result_code(game.result_code());
}

GameEntry MovesOnlyGame(const GameEntry& game) {
  GameEntry moves_only;
  std::string text;
  MovesOnlyGameInto(game, moves_only, text);
  moves_only.text = text;
  return moves_only;
}

bool SameMoveText(const GameEntry& a, const GameEntry& b) {
  const std::string_view x = GameMoveText(a);
  const std::string_view y = GameMoveText(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const char cx = x[i] == '\r' || x[i] == '\n' ? ' ' : x[i];
    const char cy = y[i] == '\r' || y[i] == '\n' ? ' ' : y[i];
    if (cx != cy) return false;
  }
  return true;
}

int TextBeyondMoves(const GameEntry& game) {
  // Characters, not bytes: a comment in UTF-8 counts as it reads.
  const std::string_view moves = GameMoveText(game);
  return static_cast<int>(CharCount(moves) - CharCount(MovesOnlyText(moves)));
}

}  // namespace quillon
