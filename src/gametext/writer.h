// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of one game in a written file, and writing them.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "text/block_form.h"

namespace quillon {

// The bytes one game takes in a written file: an empty line, the text with
// an empty line between the last header line and move 1 and every CR made
// CR LF, and a line end. No other byte changes. `form` picks the form of
// the copy; each gives the same bytes.
std::string GameFileBytes(const std::string& text, BlockForm form = BlockForm::kBest);

// The same for a stored game: one that does not start at move 1 gets its
// empty line where its header lines end.
struct GameEntry;
std::string GameFileBytes(const GameEntry& game, BlockForm form = BlockForm::kBest);

// Appends GameFileBytes(text) to `out`.
void AppendGameFileBytes(std::string_view text, std::string& out,
                         BlockForm form = BlockForm::kBest);

// Bytes of several games, one after another, in a block that is kept and
// written over from one batch of games to the next.
struct GameBytesPiece {
  // Room for the most bytes the games can take; only the first `size` are
  // written (the rest are never touched, so they cost no memory).
  std::unique_ptr<char[]> held;
  std::size_t capacity = 0;
  std::size_t size = 0;
  std::string_view bytes() const { return std::string_view(held.get(), size); }
};

// GameFileBytes of each game, in order, into `pieces`, cut into at most
// `workers` of them that as many threads make at once (one piece, made by
// this thread, for a `workers` of 1 or less or for games of less than 4 MiB
// of text). Joined, the pieces are the bytes one thread makes, whatever the
// count. The pieces' blocks are made here, on this thread, and kept for the
// next call.
void ManyGameFileBytes(std::span<const GameEntry* const> games, int workers,
                       std::vector<GameBytesPiece>& pieces, BlockForm form = BlockForm::kBest);

// The threads worth setting on a large copy here: the processor's cores,
// but no more than four, past which the copy waits on memory, not on them.
int CopyWorkers();

// Asks the processor to bring the start of `text` into the cache. Games are
// written in sorted order, far from the order they were read in, so each
// one's text is cold; hinting the next ones while this one is copied hides
// most of that wait. Only a hint: it changes no result.
void PrefetchGameText(std::string_view text);

// Writes the games of one file in large blocks: a file of thousands of games
// then takes about ten writes instead of one per game. Nothing is written
// when the writer is destroyed; call Flush before the file is committed.
class GameWriter {
 public:
  explicit GameWriter(OutputFile& file) : file_(file) {}
  // Waits for a write still under way.
  ~GameWriter();
  GameWriter(const GameWriter&) = delete;
  GameWriter& operator=(const GameWriter&) = delete;
  // Adds one game (see GameFileBytes); returns the error number of a failed
  // write, 0 on success.
  int Write(std::string_view text);
  // The same for a stored game (see GameFileBytes of a game).
  int Write(const GameEntry& game);
  // Adds the games in order, as Write on each would, their bytes made by
  // `workers` threads at once (see ManyGameFileBytes); the error number of
  // a failed write, 0 on success. The bytes of a large batch go to the file
  // on a thread of their own while the caller gathers the next batch and
  // its bytes are made: a failed write is then told by the next call, or
  // by Flush.
  int WriteMany(std::span<const GameEntry* const> games, int workers);
  // Writes the games still held, once the write under way is done; the
  // error number of a failed write, or 0.
  int Flush();

 private:
  int Write(std::string_view text, std::size_t gap_after);
  // Makes room for `capacity` bytes, keeping those held.
  void Grow(std::size_t capacity);

  OutputFile& file_;
  // Waits for the write under way; its error number, or 0.
  int FinishPendingWrite();
  // The blocks WriteMany's threads write into, two sets: one is written to
  // the file while the next batch is made in the other.
  std::vector<GameBytesPiece> pieces_[2];
  int filling_ = 0;
  // The write of the other set, and its outcome.
  std::thread pending_;
  int pending_error_ = 0;
  // The bytes of held_[0, used_) wait to be written; capacity_ bytes fit.
  std::unique_ptr<char[]> held_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

}  // namespace quillon
