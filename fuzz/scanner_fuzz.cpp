// SPDX-License-Identifier: GPL-3.0-or-later
// The move text scanner on arbitrary text, set up as the comparison bars set
// it up (and, by the first byte, with the other clean-up options). A scan
// must return on its own, leave the text as it was, and record no more plies
// than asked for.

#include <array>
#include <cstdint>
#include <string>

#include "chess/scanner.h"
#include "support/fuzz_console.h"  // Fail

namespace {

using quillon::fuzz::Fail;

constexpr std::size_t kPlies = 400;
constexpr std::uint16_t kWorkingBufferSize = 9000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kOptions[] = {"AnnHsh", "TrmCarAnnPurHsh", "CarBrd", "Hsh"};
  const std::uint8_t choice = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string before = text;

  quillon::ErrorReport report;
  quillon::Board board;
  std::array<std::uint16_t, kPlies> hashes{};
  std::string working;
  working.reserve(kWorkingBufferSize);

  quillon::ScanRec rec;
  rec.option_letters = kOptions[choice % 4];
  const bool in_place = choice % 4 == 3;
  if (!in_place) {
    rec.working_buffer = &working;
    rec.working_buffer_size = kWorkingBufferSize;
  }
  rec.hash_array = hashes;
  rec.ply_limit = static_cast<std::int16_t>(1 + (choice >> 2) % kPlies);
  rec.end_index = static_cast<std::int16_t>(text.size() > 32767 ? 32767 : text.size());
  rec.ply_count = -1;

  const quillon::ScanStatus status = quillon::ScanMoves(report, board, text, rec);
  // No text may lead the board into an inconsistency.
  if (status == quillon::ScanStatus::kBoardError) Fail("the board raised an internal error");
  if (status == quillon::ScanStatus::kBufferMisused) Fail("the scan refused its request");
  const bool ok = status == quillon::ScanStatus::kReplayed;
  if (text != before) Fail("the scan changed the text");
  if (ok) {
    if (rec.ply_count < 0 || rec.ply_count > rec.ply_limit) Fail("ply count out of range");
  } else {
    if (rec.ply_count != -1) Fail("a failed scan wrote the ply count");
    if (rec.message.empty() || rec.message.size() > quillon::kScanMessageLength) {
      Fail("a failed scan without a proper message");
    }
  }

  // A second scan on the same record and board is independent of the first.
  std::array<std::uint16_t, kPlies> again{};
  rec.hash_array = again;
  rec.ply_count = -1;
  const bool ok_again =
      quillon::ScanMoves(report, board, text, rec) == quillon::ScanStatus::kReplayed;
  if (ok_again != ok || again != hashes) Fail("a second scan differs from the first");
  return 0;
}
