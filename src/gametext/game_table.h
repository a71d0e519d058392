// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The games of the input file, in file order, numbered from 1.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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

struct GameEntry {
  // Lines squeezed and joined by a single CR, ending with the terminator word.
  // Never empty for a stored game.
  std::string text;
  // Offset of the "1" that starts move 1; 0 when the game has no header.
  // For a game that does not start at move 1, where its header lines end
  // (the offset of its result word when it has no moves).
  std::int32_t header_length = 0;
  // Length of text - header length - terminator length - 1; 0 for a game
  // without moves.
  std::int32_t move_text_length = 0;
  std::int16_t result_code = kResultUnfinished;
  // Where the game starts in the file: its first line's number (from 1; 0
  // when not known) and byte offset.
  std::int64_t source_line = 0;
  std::int64_t source_offset = 0;
  // False for a game whose move text does not begin with move 1: a game
  // without moves (a forfeit), or one from a set-up position. Its header
  // length is then where its header lines end.
  bool starts_at_move_one = true;
};

struct GameTable {
  std::vector<GameEntry> entries;  // entries[0] is game 1
  // When set (a report is written), the first change of a game's text keeps
  // the text as it was read in `texts_as_read`, by game number.
  bool keep_texts_as_read = false;
  std::unordered_map<int, std::string> texts_as_read;

  int count() const { return static_cast<int>(entries.size()); }
  // Game by its 1-based number.
  GameEntry& game(int number) { return entries[static_cast<std::size_t>(number - 1)]; }
  const GameEntry& game(int number) const { return entries[static_cast<std::size_t>(number - 1)]; }
  // The text of game `number` as it was read.
  const std::string& TextAsRead(int number) const {
    const auto kept = texts_as_read.find(number);
    return kept != texts_as_read.end() ? kept->second : game(number).text;
  }
};

// Before game `number`'s text changes: keeps it as read, when asked to and
// not kept yet.
inline void KeepTextAsRead(GameTable& games, int number) {
  if (games.keep_texts_as_read && !games.texts_as_read.contains(number)) {
    games.texts_as_read.emplace(number, games.game(number).text);
  }
}

// Releases every game text and empties the table.
void FreeGameTable(GameTable& games);

// Moves the games of `from` after those of `to`, in order, adding
// `lines_before` to the source line of each (a table read from a later part
// of the file counts its lines from that part's start); the texts move
// without a copy, and `from` is left empty.
void AppendGames(GameTable& to, GameTable&& from, std::int64_t lines_before = 0);

}  // namespace quillon
