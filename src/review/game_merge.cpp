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

}  // namespace

GameMerge MergeGameCopies(const std::vector<const GameEntry*>& copies, int kept) {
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
  const std::string kept_moves = MovesOnlyText(parts[static_cast<std::size_t>(kept - 1)].moves);
  std::vector<int> annotation(copies.size(), 0);
  for (int c = 1; c <= count; ++c) {
    const CopyParts& copy = parts[static_cast<std::size_t>(c - 1)];
    // Words before move 1 outside comments are a header of plain lines.
    if (!OnlyComments(copy.preamble)) {
      merge.refusal = MergeRefusal::kHeaderNotTags;
      merge.refused_copy = c;
      return merge;
    }
    if (MovesOnlyText(copy.moves) != kept_moves) {
      merge.refusal = MergeRefusal::kMovesDiffer;
      return merge;
    }
    annotation[static_cast<std::size_t>(c - 1)] = AnnotationOf(MoveMatter(copy)).Total();
  }
  merge.header = MergeHeaders(headers, kept);
  if (!merge.header.readable) {
    merge.refusal = MergeRefusal::kHeaderNotTags;
    merge.refused_copy = merge.header.unreadable_copy;
    return merge;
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

  const CopyParts& own = parts[static_cast<std::size_t>(kept - 1)];
  const CopyParts& source = parts[static_cast<std::size_t>(merge.move_source - 1)];
  std::string text = merge.header.header;
  text += source.preamble;
  const std::size_t header_length = text.size();
  text += source.moves;
  text += own.ending;
  if (text.size() > static_cast<std::size_t>(kGameTextLimit)) {
    merge.refusal = MergeRefusal::kTooLong;
    return merge;
  }
  // Move 1 starts after the comments that come before it, as the reader
  // finds it.
  merge.game.header_length = static_cast<std::int16_t>(header_length);
  merge.game.move_text_length = static_cast<std::int16_t>(source.moves.size());
  merge.game.result_code = copies[static_cast<std::size_t>(kept - 1)]->result_code;
  merge.game.text = std::move(text);
  return merge;
}

}  // namespace quillon
