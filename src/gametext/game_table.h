// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The games of the input file, in file order, numbered from 1.

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "gametext/game_text.h"

namespace quillon {

// The longest game the old limits let through: buffers sized for it serve
// the usual game without growing.
constexpr int kGameTextLimit = 9000;
// A file of more games than this makes the long steps (sorting, the fuzzy
// listing, writing) end with a beep, so the user may look away meanwhile.
constexpr int kManyGames = 500;

// Result codes of a game, from its terminator word.
enum ResultCode : std::int16_t {
  kResultUnfinished = 0,
  kResultWhiteWon = 1,
  kResultDraw = 2,
  kResultBlackWon = 3,
};

// One game of the table: 32 bytes, since a large file holds millions.
struct GameEntry {
  // Lines squeezed and joined by a single CR, ending with the terminator word.
  // Never empty for a stored game.
  GameText text;
  // Offset of the "1" that starts move 1; 0 when the game has no header.
  // For a game that does not start at move 1, where its header lines end
  // (the offset of its result word when it has no moves).
  std::int32_t header_length = 0;
  // Length of text - header length - terminator length - 1; 0 for a game
  // without moves.
  std::int32_t move_text_length = 0;

  // The result code (ResultCode) from the terminator word.
  std::int16_t result_code() const {
    return static_cast<std::int16_t>((high_ >> kResultShift) & kResultMask);
  }
  void set_result_code(std::int16_t code) {
    high_ = (high_ & ~(kResultMask << kResultShift)) |
            ((static_cast<std::uint32_t>(code) & kResultMask) << kResultShift);
  }
  // False for a game whose move text does not begin with move 1: a game
  // without moves (a forfeit), or one from a set-up position. Its header
  // length is then where its header lines end.
  bool starts_at_move_one() const { return (high_ & kNotAtMoveOne) == 0; }
  void set_starts_at_move_one(bool starts) {
    high_ = starts ? high_ & ~kNotAtMoveOne : high_ | kNotAtMoveOne;
  }
  // Where the game starts in the file: its first line's number (from 1; 0
  // when not known; at most kLongestLine) and byte offset (at most
  // kLongestOffset). A larger one is kept as the largest.
  static constexpr std::int64_t kLongestLine = (std::int64_t{1} << 40) - 1;
  static constexpr std::int64_t kLongestOffset = (std::int64_t{1} << 48) - 1;
  std::int64_t source_line() const {
    return static_cast<std::int64_t>(line_low_) |
           static_cast<std::int64_t>((high_ >> kLineShift) & kLineHighMask) << 32;
  }
  void set_source_line(std::int64_t line) {
    const auto kept = static_cast<std::uint64_t>(std::clamp<std::int64_t>(line, 0, kLongestLine));
    line_low_ = static_cast<std::uint32_t>(kept);
    high_ = (high_ & ~(kLineHighMask << kLineShift)) |
            (static_cast<std::uint32_t>(kept >> 32) << kLineShift);
  }
  std::int64_t source_offset() const {
    return static_cast<std::int64_t>(offset_low_) |
           static_cast<std::int64_t>(high_ & kOffsetHighMask) << 32;
  }
  void set_source_offset(std::int64_t offset) {
    const auto kept =
        static_cast<std::uint64_t>(std::clamp<std::int64_t>(offset, 0, kLongestOffset));
    offset_low_ = static_cast<std::uint32_t>(kept);
    high_ = (high_ & ~kOffsetHighMask) | static_cast<std::uint32_t>(kept >> 32);
  }

 // The packed fields, public only so that an entry stays an aggregate
  // (GameEntry{.text = ...}): read and set them through the accessors.
  // high_ holds, lowest first: the offset's bits from 32 on (16), the
  // line's bits from 32 on (8), the result code (2) and whether the game
  // does not start at move 1 (1).
  static constexpr std::uint32_t kOffsetHighMask = 0xFFFF;
  static constexpr unsigned kLineShift = 16;
  static constexpr std::uint32_t kLineHighMask = 0xFF;
  static constexpr unsigned kResultShift = 24;
  static constexpr std::uint32_t kResultMask = 0x3;
  static constexpr std::uint32_t kNotAtMoveOne = std::uint32_t{1} << 26;

  std::uint32_t offset_low_ = 0;
  std::uint32_t line_low_ = 0;
  std::uint32_t high_ = 0;
};

static_assert(sizeof(GameEntry) == 32);

struct GameTable {
  std::vector<GameEntry> entries;  // entries[0] is game 1
  // The texts as read, which the entries' texts view until they change.
  TextArena arena;
  // When set (a report is written), the first change of a game's text keeps
  // the text as it was read in `texts_as_read`, by game number.
  bool keep_texts_as_read = false;
  // A text that viewed the arena is kept as a view: its bytes stay there.
  std::unordered_map<int, GameText> texts_as_read;

  int count() const { return static_cast<int>(entries.size()); }
  // Game by its 1-based number.
  GameEntry& game(int number) { return entries[static_cast<std::size_t>(number - 1)]; }
  const GameEntry& game(int number) const { return entries[static_cast<std::size_t>(number - 1)]; }
  // The text of game `number` as it was read.
  const GameText& TextAsRead(int number) const {
    const auto kept = texts_as_read.find(number);
    return kept != texts_as_read.end() ? kept->second : game(number).text;
  }
};

// Before game `number`'s text changes: keeps it as read, when asked to and
// not kept yet.
inline void KeepTextAsRead(GameTable& games, int number) {
  if (games.keep_texts_as_read && !games.texts_as_read.contains(number)) {
    const GameText& text = games.game(number).text;
    // A text as read keeps its bytes in the arena when it changes.
    games.texts_as_read.emplace(number, text.owns() ? GameText(text) : GameText::View(text));
  }
}

// Releases every game text and empties the table.
void FreeGameTable(GameTable& games);

// Appends the games of `from` to those of `to`, in their order, adding
// `lines_before` to the source line of each (a table read from a later part
// of the file counts its lines from that part's start), and hands `from`'s
// text blocks to `to`, so the texts moved stay where they are; `from` is
// left empty. The texts kept as read in `from` (by its game numbers) join
// `to`'s under the numbers their games get there.
void AppendGames(GameTable& to, GameTable&& from, std::int64_t lines_before = 0);

}  // namespace quillon
