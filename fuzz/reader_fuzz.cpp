// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the game file reader, once from memory and once
// through a real file, and checks that both give the same table and the same
// dialogue, and that every stored game has the form the later steps rely on;
// once more cut into parts read on several threads, which must read what one
// thread does.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "support/fuzz_console.h"

namespace {

using quillon::fuzz::Fail;

void CheckTable(const quillon::GameTable& games, bool ok, const std::string& message) {
  if (!ok) {
    if (games.count() != 0) Fail("a failed read left games in the table");
    if (message.empty()) Fail("a failed read gave no message");
    return;
  }
  if (games.count() < 1) Fail("game count out of range");
  for (const quillon::GameEntry& game : games.entries) {
    const std::string_view text = game.text;
    if (text.empty()) Fail("empty game text");
    if (game.header_length < 0 || static_cast<std::size_t>(game.header_length) >= text.size()) {
      Fail("header length outside the text");
    }
    if (game.starts_at_move_one()) {
      if (text[static_cast<std::size_t>(game.header_length)] != '1') Fail("move 1 not at a 1");
      if (quillon::FindMoveOne(text) != game.header_length) Fail("header length not move 1");
    } else {
      // Without move 1, the moves start after the header lines.
      if (quillon::FindMoveOne(text) >= 0) Fail("move 1 found in a game said to lack it");
      if (game.header_length < 2 || text[0] != '[' ||
          text[static_cast<std::size_t>(game.header_length) - 1] != '\r') {
        Fail("a game without move 1 has no header lines");
      }
    }
    if (static_cast<std::size_t>(game.header_length) +
            static_cast<std::size_t>(game.move_text_length) >
        text.size()) {
      Fail("move text beyond the text");
    }
    if (game.result_code() < 0 || game.result_code() > 3) Fail("result code out of range");
    if (game.move_text_length < 0) Fail("negative move text length");
    if (text.find('\n') != std::string::npos) Fail("line feed inside a game text");
    if (text.find('\0') != std::string::npos) Fail("NUL inside a game text");
    if (text.find('\t') != std::string::npos) Fail("tab inside a game text");
    if (text.find(" .") != std::string::npos || text.find(". ") != std::string::npos) {
      Fail("blank next to a period");
    }
    if (text.back() == '\r') Fail("game text ends with a line break");
  }
}

// Whether both tables hold the same games; with `places`, also where in the
// file each starts.
bool SameGames(const quillon::GameTable& first, const quillon::GameTable& second, bool places) {
  if (first.count() != second.count()) return false;
  for (int n = 1; n <= first.count(); ++n) {
    const quillon::GameEntry& a = first.game(n);
    const quillon::GameEntry& b = second.game(n);
    if (a.text != b.text || a.header_length != b.header_length ||
        a.move_text_length != b.move_text_length || a.result_code() != b.result_code() ||
        a.starts_at_move_one() != b.starts_at_move_one()) {
      return false;
    }
    if (places && (a.source_line() != b.source_line() || a.source_offset() != b.source_offset())) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const std::string& path = quillon::fuzz::WriteScratchFile(data, size);

  quillon::fuzz::FuzzConsole memory_console;
  quillon::GameTable memory_games;
  std::string memory_message;
  bool memory_ok = quillon::ReadGameText(quillon::ShowingTextProblems(memory_console), content,
                                         path, memory_games, memory_message);
  CheckTable(memory_games, memory_ok, memory_message);

  quillon::fuzz::FuzzConsole file_console;
  quillon::RealFileSystem files;
  quillon::GameTable file_games;
  std::string file_message;
  bool file_ok = quillon::ReadGameFile(quillon::ShowingTextProblems(file_console), files, path,
                                       file_games, file_message);

  if (file_ok != memory_ok || file_message != memory_message) Fail("file and memory disagree");
  if (file_console.transcript() != memory_console.transcript()) Fail("dialogues differ");
  if (!SameGames(file_games, memory_games, false)) Fail("stored games differ");

  // Cut into parts at up to eight line starts, read on a thread each: the
  // same games, lines, offsets and dialogue as one thread's.
  std::vector<std::int64_t> starts;
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (content[i] == '\n' || (content[i] == '\r' && content[i + 1] != '\n')) {
      starts.push_back(static_cast<std::int64_t>(i + 1));
    }
  }
  quillon::ReadSplit split;
  split.cuts.push_back(0);
  constexpr std::size_t kMostCuts = 8;
  for (std::size_t k = 0; k < starts.size() && k < kMostCuts; ++k) {
    split.cuts.push_back(starts[starts.size() <= kMostCuts ? k : k * starts.size() / kMostCuts]);
  }
  quillon::fuzz::FuzzConsole parts_console;
  quillon::GameTable parts_games;
  std::string parts_message;
  bool parts_reached_end = false;
  bool parts_ok = quillon::ReadGameFile(quillon::ShowingTextProblems(parts_console), files, path,
                                        parts_games, parts_message, parts_reached_end,
                                        quillon::BlockForm::kBest, nullptr, split);
  if (parts_ok != file_ok || parts_message != file_message) Fail("parts and one thread disagree");
  if (parts_console.transcript() != file_console.transcript()) Fail("parts' dialogue differs");
  if (!SameGames(parts_games, file_games, true)) Fail("games read in parts differ");

  // Recomputing the lengths of an unchanged text must find the same move 1.
  for (int n = 1; n <= memory_games.count(); ++n) {
    std::int32_t header = memory_games.game(n).header_length;
    quillon::RecomputeGameLengths(quillon::ShowingTextProblems(memory_console), memory_games, n);
    if (memory_games.game(n).header_length != header) Fail("recomputed header length differs");
  }

  quillon::FreeGameTable(memory_games);
  if (memory_games.count() != 0) Fail("freed table not empty");
  return 0;
}
