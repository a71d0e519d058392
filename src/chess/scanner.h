#pragma once
// Replays the move text of one game on the board, ply by ply from the initial
// position, recording a position hash or a copy of the cells after each ply.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "chess/board.h"
#include "dialogue/fatal.h"
#include "platform/console.h"

namespace quillon {

constexpr std::size_t kScanOptionLength = 31;
constexpr std::size_t kScanMessageLength = 255;

// Request and result of ScanMoves. The caller owns it (value-initialised) and
// reuses it across calls; the option flags persist once set.
struct ScanRec {
  // Option words ("Trm", "Car", "Ann", "Pur", "Brd", "Hsh", any order, e.g.
  // "AnnHsh"); read at the start of a call when not empty, turned into the
  // flags below, then emptied. At most 31 characters count.
  std::string option_letters;
  std::int16_t ply_limit = 0;    // stop once this many plies are interpreted
  bool trm = false;              // cut the last word (the result) off the text
  bool car = false;              // carriage returns become blanks
  bool ann = false;              // blank out comments, variations and "$" glyphs
  bool pur = false;              // blank out move numbers and periods
  bool hsh = false;              // record a position hash after each ply
  bool brd = false;              // record the cells after each ply
  std::int16_t end_index = 0;    // 0-based cut of the text before scanning; <= 0 no cut
  std::int16_t ply_count = 0;    // out: plies interpreted (only on success)
  std::uint16_t final_hash = 0;  // out: hash after the last ply (Hsh, no hash array)
  BoardBytes final_board{};      // out: cells after the last ply, markers removed
  // Ply p (from 1) writes hash_array[p - 1]; empty = not given. Plies beyond
  // the span's size are not recorded.
  std::span<std::uint16_t> hash_array;
  // Ply p (from 1) writes board_array[p - 1] (markers removed); empty = not given.
  std::span<BoardBytes> board_array;
  std::string message;  // out: why the scan failed (at most 255 characters)
  // Where the cleaned copy of the text is prepared; may be null. The caller
  // reserves working_buffer_size bytes in it so the scan allocates nothing.
  std::string* working_buffer = nullptr;
  std::uint16_t working_buffer_size = 0;  // capacity, terminator included
};

// Replays `text` (tokens separated by single blanks; it ends at its first NUL
// if it has one) on `board`, which is reset first. True when the ply limit or
// the end of the text was reached: ply_count and the final hash or board are
// written. False with rec.message "Bad move: (...)" or "No moves"; ply_count
// keeps its old value and array entries of the plies before the failing one
// are written. A working buffer given while no clean-up option is on ends the
// run ("pgmr err 7325"); board inconsistencies end the run through ReportError.
bool ScanMoves(Console& console, ErrorReport& report, Board& board, std::string_view text,
               ScanRec& rec);

}  // namespace quillon
