// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replays the move text of one game on the board, ply by ply from the initial
// position, recording a position hash or a copy of the cells after each ply.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "chess/board.h"
#include "chess/error_report.h"

namespace quillon {

constexpr std::size_t kScanOptionLength = 31;
constexpr std::size_t kScanMessageLength = 255;

// What a scan does besides replaying: the text clean-ups before it and what
// it records after each ply. Set from option words by ReadScanOptions.
struct ScanOptions {
  bool cut_result = false;              // "Trm": cut the last word (the result) off
  bool blank_carriage_returns = false;  // "Car": carriage returns become blanks
  bool blank_annotations = false;       // "Ann": comments, variations, "$" glyphs
  bool blank_move_numbers = false;      // "Pur": move numbers and periods
  bool record_hashes = false;           // "Hsh": a position hash after each ply
  bool record_boards = false;           // "Brd": a copy of the cells after each ply

  // Whether any clean-up is on, so that the scan works on a copy.
  bool CleansText() const {
    return cut_result || blank_carriage_returns || blank_annotations || blank_move_numbers;
  }
};

// Switches on the flag of every option word ("Trm", "Car", "Ann", "Pur",
// "Hsh", "Brd") found anywhere in the first 31 characters of `words` (so
// "AnnHsh" sets two); flags already on stay on.
void ReadScanOptions(std::string_view words, ScanOptions& options);

// Request and result of ScanMoves. The caller owns it (value-initialised) and
// reuses it across calls; the option flags persist once set.
struct ScanRec {
  // Option words, e.g. "AnnHsh": read into `options` at the start of a call
  // when not empty, then emptied.
  std::string option_letters;
  ScanOptions options;
  std::int32_t ply_limit = 0;    // stop once this many plies are interpreted
  std::int32_t end_index = 0;    // 0-based cut of the text before scanning; <= 0 no cut
  std::int32_t ply_count = 0;    // out: plies interpreted (only on success)
  std::int32_t bad_ply = 0;      // out: the ply whose move failed (0: "No moves")
  std::uint16_t final_hash = 0;  // out: hash after the last ply (hashes, no hash array)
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
  std::size_t working_buffer_size = 0;  // capacity, terminator included
};

// How a scan ended.
enum class ScanStatus : std::uint8_t {
  kReplayed,       // the ply limit or the end of the text was reached
  kBadMove,        // rec.message says which move ("Bad move: (...)") or "No moves"
  kBoardError,     // the board met an inconsistency, recorded in the report
  kBufferMisused,  // a working buffer was given while the text is used in place
};

// Replays `text` (tokens separated by single blanks; it ends at its first NUL
// if it has one) on `board`, which is reset first. kReplayed: ply_count and
// the final hash or board are written. kBadMove: rec.message is set,
// ply_count keeps its old value and array entries of the plies before the
// failing one are written. kBoardError: the report holds the inconsistency.
// kBufferMisused: nothing was scanned (a caller's programming error).
ScanStatus ScanMoves(ErrorReport& report, Board& board, std::string_view text, ScanRec& rec);

}  // namespace quillon
