#pragma once
// The games of the input file, in file order, numbered from 1.

#include <cstdint>
#include <string>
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
  // False for a game whose move text does not begin with move 1: a game
  // without moves (a forfeit), or one from a set-up position. Its header
  // length is then where its header lines end.
  bool starts_at_move_one = true;
};

struct GameTable {
  std::vector<GameEntry> entries;  // entries[0] is game 1

  int count() const { return static_cast<int>(entries.size()); }
  // Game by its 1-based number.
  GameEntry& game(int number) { return entries[static_cast<std::size_t>(number - 1)]; }
  const GameEntry& game(int number) const { return entries[static_cast<std::size_t>(number - 1)]; }
};

// Releases every game text and empties the table.
void FreeGameTable(GameTable& games);

}  // namespace quillon
