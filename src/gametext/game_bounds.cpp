// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/game_bounds.h"

#include <string>

#include "text/strings.h"

namespace quillon {

namespace {

// Whether the string starting with the "1" of a candidate looks like a first
// move. `before` is the character before the "1" in the game text, or 0 at
// its start.
bool IsFirstMove(std::string_view s, bool at_start, char before) {
  auto at = [&](std::size_t i) { return i < s.size() ? s[i] : '\0'; };
  char c2 = at(2);
  char c3 = at(3);
  if (!((c2 >= 'a' && c2 <= 'h') || c2 == 'N')) return false;
  auto knight_target = [](char c) {
    return c == 'a' || c == 'b' || c == 'c' || c == 'f' || c == 'g' || c == 'h';
  };
  if (c3 == '2' || c3 == '3' || c3 == '4' || (c2 == 'N' && knight_target(c3))) {
    if (!at_start && !(before == '\t' || before == '\n' || before == '\r' || before == ' ')) {
      return false;
    }
    return true;
  }
  if (c3 == '1' && (c2 == 'b' || c2 == 'g')) {
    if (at(5) == '3' && knight_target(at(4))) return true;
    if (at(4) == '-' && at(6) == '3' && knight_target(at(5))) return true;
  }
  return false;
}

}  // namespace

int FindMoveOne(std::string_view text) {
  std::size_t p = 0;
  for (;;) {
    std::size_t one = text.find('1', p);
    if (one == std::string_view::npos) return -1;
    char next = one + 1 < text.size() ? text[one + 1] : '\0';
    if (next == ' ' || next == '.' || next == '\t') {
      char after = one + 2 < text.size() ? text[one + 2] : '\0';
      bool at_start = one == 0;
      char before = at_start ? '\0' : text[one - 1];
      bool first_move;
      if (IsBlankOrTab(after)) {
        std::string copy(text.substr(one, 30));
        SqueezeText(copy);
        std::size_t dot_blank = copy.find(". ");
        if (dot_blank != std::string::npos) copy.erase(dot_blank + 1, 1);
        first_move = copy.size() > 1 && (copy[1] == ' ' || copy[1] == '.') &&
                     IsFirstMove(copy, at_start, before);
      } else {
        first_move = IsFirstMove(text.substr(one), at_start, before);
      }
      if (first_move) return static_cast<int>(one);
    }
    p = one + 1;
    if (p >= text.size()) return -1;
  }
}

std::size_t HeaderLinesLength(std::string_view text) {
  std::size_t length = 0;
  while (length < text.size() && text[length] == '[') {
    const std::size_t cr = text.find('\r', length);
    if (cr == std::string_view::npos) break;
    length = cr + 1;
  }
  return length;
}

namespace {

bool IsTagLine(std::string_view line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// The name of a tag line's tag: what follows its "[" up to a blank, a
// quote or the "]".
std::string_view TagNameOf(std::string_view tag_line) {
  const std::size_t end = tag_line.find_first_of(" \"]", 1);
  return tag_line.substr(1, end - 1);
}

// Calls `each` with every line of `text`, a text of lines each ended by a
// CR, while it returns true; false when one did not.
template <class Each>
bool EveryLine(std::string_view text, Each each) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t cr = text.find('\r', start);
    if (cr == std::string_view::npos) return false;
    if (!each(text.substr(start, cr - start))) return false;
    start = cr + 1;
  }
  return true;
}

}  // namespace

bool IsTagLines(std::string_view text) {
  return !text.empty() && EveryLine(text, [](std::string_view line) { return IsTagLine(line); });
}

bool OpensHeaderBlock(std::string_view before, std::string_view line, bool after_empty_line) {
  const bool event = line.starts_with(kEventTagStart);
  if ((!event && !after_empty_line) || !IsTagLine(line) || !IsTagLines(before)) return false;
  const std::string_view name = TagNameOf(line);
  bool seen = false;
  EveryLine(before, [&](std::string_view tag) {
    seen = TagNameOf(tag) == name;
    return !seen;
  });
  return seen || (event && after_empty_line);
}

const Terminator& HeaderBlockResult(std::string_view header) {
  constexpr std::string_view kResultTag = "[Result \"";
  std::string_view value;
  EveryLine(header, [&](std::string_view tag) {
    if (!tag.starts_with(kResultTag) || !tag.ends_with("\"]")) return true;
    value = tag.substr(kResultTag.size(), tag.size() - kResultTag.size() - 2);
    return false;
  });
  for (const Terminator& t : kTerminators) {
    if (t.word == value) return t;
  }
  static constexpr Terminator kUnfinished{"*", kResultUnfinished};
  return kUnfinished;
}

void RecomputeGameLengths(const TextProblemSink& report, GameTable& games, int game_number) {
  GameEntry& game = games.game(game_number);
  const std::string_view text = game.text;
  char last = text.empty() ? '\0' : text.back();
  int terminator_length;
  switch (last) {
    case '*':
      terminator_length = 1;
      break;
    case '0':
    case '1':
      terminator_length = 3;
      break;
    case '2':
      terminator_length = 7;
      break;
    default:
      if (report) {
        TextProblem problem;
        problem.kind = TextProblem::Kind::kChangedText;
        problem.message = "end string error, game#" + std::to_string(game_number) + " ref 8472";
        report(problem);
      }
      return;
  }
  // A game without move 1 keeps its moves where its header lines end.
  int header =
      game.starts_at_move_one() ? FindMoveOne(text) : static_cast<int>(HeaderLinesLength(text));
  // A text whose move 1 can no longer be found keeps its old lengths rather
  // than pointing before the text.
  if (header < 0) return;
  int move_length = static_cast<int>(text.size()) - header - terminator_length - 1;
  game.header_length = header;
  game.move_text_length = move_length < 0 ? 0 : move_length;
}

}  // namespace quillon
