// SPDX-License-Identifier: GPL-3.0-or-later
// Joins the games read from arbitrary bytes as copies of one game (--merge).
// A join takes no value that its copy lacks, keeps the kept copy's moves
// and result, reads back as the one game it stores, and leaves the kept
// copy as it was when it takes nothing.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/moves_only.h"
#include "gametext/reader.h"
#include "review/game_merge.h"
#include "support/fuzz_console.h"

namespace {

using quillon::fuzz::Fail;

constexpr std::size_t kMostCopies = 20;  // games of one group on a page

// True when the game's text, written and read again, is the same game.
bool ReadsBackAsItself(const quillon::GameEntry& game) {
  quillon::fuzz::FuzzConsole console;
  quillon::GameTable again;
  std::string message;
  if (!quillon::ReadGameText(quillon::ShowingTextProblems(console), game.text.str() + "\r\n", "joined",
                             again, message) ||
      again.count() != 1) {
    return false;
  }
  const quillon::GameEntry& read = again.game(1);
  return read.text == game.text && read.header_length == game.header_length &&
         read.move_text_length == game.move_text_length && read.result_code() == game.result_code();
}

void CheckJoin(const std::vector<const quillon::GameEntry*>& copies, int kept) {
  const quillon::GameMerge merge = quillon::MergeGameCopies(copies, kept);
  if (merge.refusal != quillon::MergeRefusal::kNone) {
    if (merge.Changes()) Fail("a refused join changes the game");
    return;
  }
  const quillon::GameEntry& own = *copies[static_cast<std::size_t>(kept - 1)];
  if (merge.move_source < 1 || merge.move_source > static_cast<int>(copies.size())) {
    Fail("move source outside the group");
  }
  if (!merge.Changes() && merge.game.text != own.text) Fail("a join of nothing changed the text");
  if (merge.game.result_code() != own.result_code()) Fail("result code not the kept copy's");
  for (const quillon::TagTaken& taken : merge.header.taken) {
    if (taken.copy < 1 || taken.copy > static_cast<int>(copies.size()) || taken.copy == kept) {
      Fail("value taken from no other copy");
    }
    const quillon::GameText& source = copies[static_cast<std::size_t>(taken.copy - 1)]->text;
    if (source.find("\"" + taken.value + "\"") == std::string::npos) Fail("value its copy lacks");
  }
  if (quillon::MovesOnlyText(quillon::GameMoveText(merge.game)) !=
      quillon::MovesOnlyText(quillon::GameMoveText(own))) {
    Fail("moves not the kept copy's");
  }

  // The joined game, written and read again, is the game stored, as the
  // copies it comes from are (a stored text need not read back as itself:
  // "2. *" is stored "2.*", which ends no game).
  const quillon::GameEntry& source = *copies[static_cast<std::size_t>(merge.move_source - 1)];
  if (ReadsBackAsItself(own) && ReadsBackAsItself(source) && !ReadsBackAsItself(merge.game)) {
    Fail("joined game reads back otherwise");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  quillon::fuzz::FuzzConsole console;
  quillon::GameTable games;
  std::string message;
  if (!quillon::ReadGameText(quillon::ShowingTextProblems(console), content, "copies", games,
                             message))
    return 0;
  std::vector<const quillon::GameEntry*> copies;
  for (const quillon::GameEntry& game : games.entries) {
    if (copies.size() == kMostCopies) break;
    copies.push_back(&game);
  }
  for (int kept = 1; kept <= static_cast<int>(std::min<std::size_t>(copies.size(), 3)); ++kept) {
    CheckJoin(copies, kept);
  }
  return 0;
}
