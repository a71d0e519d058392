// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/game_merge.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "gametext/annotation.h"
#include "gametext/moves_only.h"

namespace quillon {
namespace {

// A copy's text in the parts a join takes apart.
struct CopyParts {
  std::string_view tags;      // the leading tag lines, each with its CR
  std::string_view preamble;  // the rest before move 1: comments on the game
  std::string_view moves;     // the move text
  std::string_view ending;    // the separator and the result word
};

CopyParts PartsOf(const GameEntry& game) {
  const std::string_view text(game.text);
  const std::string_view moves = GameMoveText(game);
  const std::size_t moves_at = static_cast<std::size_t>(moves.data() - text.data());
  const std::string_view header = text.substr(0, moves_at);
  std::size_t tags_end = 0;
  while (tags_end < header.size() && header[tags_end] == '[') {
    const std::size_t line_end = header.find('\r', tags_end);
    if (line_end == std::string_view::npos) break;
    tags_end = line_end + 1;
  }
  // A line that starts as a tag and runs into move 1 is left to the tag
  // reader, which refuses it.
  if (tags_end < header.size() && header[tags_end] == '[') tags_end = header.size();
  CopyParts parts;
  parts.tags = header.substr(0, tags_end);
  parts.preamble = header.substr(tags_end);
  parts.moves = moves;
  parts.ending = text.substr(moves_at + moves.size());
  return parts;
}

// True when the lines before move 1 are comments only and close before it:
// a comment left open there would swallow the moves that follow.
bool OnlyComments(std::string_view preamble) {
  if (preamble.empty()) return true;
  std::string probe(preamble);
  probe += " 1.e4";
  return MovesOnlyText(probe) == "1.e4";
}

// The moves and comments of a copy as one text: what is counted.
std::string MoveMatter(const CopyParts& parts) {
  std::string matter(parts.preamble);
  matter += parts.moves;
  return matter;
}

// True when the moves `shorter` are the start of the moves `longer`, ending
// where a move ends.
bool IsStartOf(std::string_view shorter, std::string_view longer) {
  return !shorter.empty() && shorter.size() < longer.size() && longer.starts_with(shorter) &&
         longer[shorter.size()] == ' ';
}

}  // namespace

GameMerge MergeGameCopies(const std::vector<const GameEntry*>& copies, int kept, bool with_game,
                          bool cut_short) {
  GameMerge merge;
  merge.kept = kept;
  merge.move_source = kept;
  const int count = static_cast<int>(copies.size());
  if (kept < 1 || kept > count) {
    merge.refusal = MergeRefusal::kMovesDiffer;
    return merge;
  }
  std::vector<CopyParts> parts;
  std::vector<std::string_view> headers;
  for (const GameEntry* copy : copies) {
    parts.push_back(PartsOf(*copy));
    headers.push_back(parts.back().tags);
  }
  // Most copies are exact copies of the kept one's moves: those agree and
  // count alike without being read again.
  const CopyParts& own = parts[static_cast<std::size_t>(kept - 1)];
  std::string kept_moves;
  bool kept_moves_read = false;
  // Counted only when some copy has other move text: with none, there is
  // no choice to make.
  int own_annotation = -1;
  std::vector<int> annotation(copies.size(), 0);
  // Forfeits and other games without moves all agree in their moves.
  if (own.moves.empty()) {
    merge.refusal = MergeRefusal::kNoMoves;
    return merge;
  }
  for (int c = 1; c <= count; ++c) {
    const CopyParts& copy = parts[static_cast<std::size_t>(c - 1)];
    // Words before move 1 outside comments are a header of plain lines.
    if (!OnlyComments(copy.preamble)) {
      merge.refusal = MergeRefusal::kHeaderNotTags;
      merge.refused_copy = c;
      return merge;
    }
    if (copy.moves == own.moves && copy.preamble == own.preamble) continue;
    if (own_annotation < 0) own_annotation = AnnotationOf(MoveMatter(own)).Total();
    if (!kept_moves_read) {
      kept_moves = MovesOnlyText(own.moves);
      kept_moves_read = true;
    }
    if (kept_moves.empty()) {
      merge.refusal = MergeRefusal::kNoMoves;
      return merge;
    }
    const std::string copy_moves = MovesOnlyText(copy.moves);
    if (copy_moves != kept_moves) {
      if (!cut_short || !IsStartOf(copy_moves, kept_moves)) {
        merge.refusal = MergeRefusal::kMovesDiffer;
        return merge;
      }
      // A copy cut short would lose the kept game's last moves.
      annotation[static_cast<std::size_t>(c - 1)] = -1;
      continue;
    }
    annotation[static_cast<std::size_t>(c - 1)] = AnnotationOf(MoveMatter(copy)).Total();
  }
  merge.header = MergeHeaders(headers, kept);
  if (!merge.header.readable) {
    merge.refusal = MergeRefusal::kHeaderNotTags;
    merge.refused_copy = merge.header.unreadable_copy;
    return merge;
  }
  // Copies with the kept copy's moves count as it does.
  for (int c = 1; c <= count; ++c) {
    const CopyParts& copy = parts[static_cast<std::size_t>(c - 1)];
    if (copy.moves == own.moves && copy.preamble == own.preamble) {
      annotation[static_cast<std::size_t>(c - 1)] = own_annotation;
    }
  }
  // The moves of another game's copy bring that game's clocks and comments.
  for (int c = 1; c <= count; ++c) {
    const auto& left_out = merge.header.left_out;
    if (std::find(left_out.begin(), left_out.end(), c) != left_out.end()) continue;
    // The kept copy wins a tie.
    const int mine = annotation[static_cast<std::size_t>(c - 1)];
    const int best = annotation[static_cast<std::size_t>(merge.move_source - 1)];
    if (mine > best) merge.move_source = c;
  }

  const CopyParts& source = parts[static_cast<std::size_t>(merge.move_source - 1)];
  const std::size_t header_length = merge.header.header.size() + source.preamble.size();
  const std::size_t length = header_length + source.moves.size() + own.ending.size();
  if (!with_game) return merge;
  std::string text;
  text.reserve(length);
  text += merge.header.header;
  text += source.preamble;
  text += source.moves;
  text += own.ending;
  // Move 1 starts after the comments that come before it, as the reader
  // finds it.
  merge.game.header_length = static_cast<std::int32_t>(header_length);
  merge.game.move_text_length = static_cast<std::int32_t>(source.moves.size());
  merge.game.set_starts_at_move_one(
      copies[static_cast<std::size_t>(merge.move_source - 1)]->starts_at_move_one());
  merge.game.set_result_code(copies[static_cast<std::size_t>(kept - 1)]->result_code());
  merge.game.text = std::move(text);
  return merge;
}

}  // namespace quillon
