// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "gametext/game_table.h"
#include "platform/stretches.h"
#include "text/byte_words.h"

namespace quillon {

namespace {

// Games are handed to the file once this much is held. Every write also
// updates the file's times in the journal, so a 2.5 MB file costs less in
// ten writes of 256 KiB than in forty of 64 KiB; a larger buffer only adds
// page faults of its own.
constexpr std::size_t kWriteBlock = 1 << 18;

// The widest block the copy stores.
constexpr std::size_t kWidestBlock = 32;

// The most bytes WriteGameFileBytes may store for a text of n bytes: every
// byte a CR, the line ends and the gap, and the block its last store spills.
std::size_t MostGameFileBytes(std::size_t n) { return 2 * n + 6 + kWidestBlock; }

char* PutLineEnd(char* out) {
  out[0] = '\r';
  out[1] = '\n';
  return out + 2;
}

// Copies the block of the text at p, which has `left` (> 0) bytes from
// there, to `out` and returns its CRs, a bit a byte; sets `count` to the
// text bytes it holds. Near the text's end a short 16-byte block is read,
// as nothing past the text may be.
template <class Block>
unsigned CopyBlock(const char* p, std::size_t left, char* out, std::size_t& count) {
  if (left >= Block::kSize) {
    const Block block(p);
    block.Store(out);
    count = Block::kSize;
    return block.Equal('\r');
  }
  count = std::min(left, ByteBlock::kSize);
  const ByteBlock block = count == ByteBlock::kSize ? ByteBlock(p) : ByteBlock(p, count);
  block.Store(out);
  // Bits past a short block's end stand for its NUL padding, never a CR.
  return block.Equal('\r');
}

// Writes the bytes of GameFileBytes(text) at `out` and returns their end;
// `out` must have room for MostGameFileBytes(text.size()). The text is
// copied a block at a time: a block goes out whole up to its first CR,
// which is followed by its LF, and the next block starts after that CR.
// Lines are a few dozen bytes, so this beats a search and a copy per line.
// Block (ByteBlock or WideByteBlock) only decides how the bytes are
// loaded, never the answer.
// `gap_after` is kGapAtMoveOne, or the offset of the CR that gets the empty
// line after it.
constexpr std::size_t kGapAtMoveOne = static_cast<std::size_t>(-1);

template <class Block>
char* WriteGameFileBytesWith(std::string_view text, std::size_t gap_after, char* out) {
  out = PutLineEnd(out);
  const char* const p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  bool gap_made = false;
  while (i < n) {
    std::size_t count = 0;
    const unsigned crs = CopyBlock<Block>(p + i, n - i, out, count);
    if (crs == 0) {
      out += count;
      i += count;
      continue;
    }
    const std::size_t cr = i + static_cast<std::size_t>(__builtin_ctz(crs));
    out = PutLineEnd(out + (cr - i));
    // The CR that ends the last header line right before move 1, the first
    // one between "]" and "1", gets an empty line after it, separating the
    // header from the move text; in a game that does not start at move 1,
    // the CR that ends its header lines.
    if (!gap_made && (gap_after == kGapAtMoveOne
                          ? cr > 0 && text[cr - 1] == ']' && cr + 1 < n && text[cr + 1] == '1'
                          : cr == gap_after)) {
      out = PutLineEnd(out);
      gap_made = true;
    }
    i = cr + 1;
  }
  return PutLineEnd(out);
}

#if defined(QUILLON_WIDE_BLOCKS)
// WriteGameFileBytesWith in 32-byte blocks, compiled for AVX2 as a whole:
// a header line takes one block instead of two, a line of moves three
// instead of five.
__attribute__((target("avx2"), flatten)) char* WriteGameFileBytesWide(std::string_view text,
                                                                      std::size_t gap_after,
                                                                      char* out) {
  return WriteGameFileBytesWith<WideByteBlock>(text, gap_after, out);
}
#endif

// WriteGameFileBytesWith in the form `form` stands for.
char* WriteGameFileBytes(std::string_view text, std::size_t gap_after, char* out, BlockForm form) {
#if defined(QUILLON_WIDE_BLOCKS)
  if (UseWideBlocks(form)) return WriteGameFileBytesWide(text, gap_after, out);
#endif
  return WriteGameFileBytesWith<ByteBlock>(text, gap_after, out);
}

// Where a game's header gets its empty line: see WriteGameFileBytesWith.
std::size_t GapAfter(const GameEntry& game) {
  if (game.starts_at_move_one() || game.header_length <= 0) return kGapAtMoveOne;
  return static_cast<std::size_t>(game.header_length - 1);
}

}  // namespace

void AppendGameFileBytes(std::string_view text, std::string& out, BlockForm form) {
  const std::size_t old_size = out.size();
  out.resize(old_size + MostGameFileBytes(text.size()));
  char* const end = WriteGameFileBytes(text, kGapAtMoveOne, out.data() + old_size, form);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string GameFileBytes(const GameEntry& game, BlockForm form) {
  std::string bytes(MostGameFileBytes(game.text.size()), '\0');
  char* const end = WriteGameFileBytes(game.text, GapAfter(game), bytes.data(), form);
  bytes.resize(static_cast<std::size_t>(end - bytes.data()));
  return bytes;
}

namespace {

// Texts of fewer bytes than this are made by one thread, in the writer's own
// buffer: for a file of a few megabytes the threads save nothing worth the
// pieces' memory.
constexpr std::size_t kBytesForWorkers = 4 << 20;
// How many texts ahead of the one being copied a piece hints.
constexpr std::size_t kPieceHintAhead = 4;

// The most bytes games[begin, end) can take.
std::size_t MostPieceBytes(std::span<const GameEntry* const> games, std::size_t begin,
                           std::size_t end) {
  std::size_t most = 0;
  for (std::size_t i = begin; i < end; ++i) most += MostGameFileBytes(games[i]->text.size());
  return most;
}

// Writes the bytes of games[begin, end), one after another, into `piece`,
// whose block has room for them.
void PieceBytes(std::span<const GameEntry* const> games, std::size_t begin, std::size_t end,
                BlockForm form, GameBytesPiece& piece) {
  char* out = piece.held.get();
  for (std::size_t i = begin; i < end; ++i) {
    if (i + kPieceHintAhead < end) PrefetchGameText(games[i + kPieceHintAhead]->text);
    out = WriteGameFileBytes(games[i]->text, GapAfter(*games[i]), out, form);
  }
  piece.size = static_cast<std::size_t>(out - piece.held.get());
}

bool WorthWorkers(std::span<const GameEntry* const> games, int workers) {
  if (workers <= 1) return false;
  std::size_t bytes = 0;
  for (const GameEntry* game : games) {
    bytes += game->text.size();
    if (bytes >= kBytesForWorkers) return true;
  }
  return false;
}

}  // namespace

void ManyGameFileBytes(std::span<const GameEntry* const> games, int workers,
                       std::vector<GameBytesPiece>& pieces, BlockForm form) {
  const std::size_t count = WorthWorkers(games, workers) ? static_cast<std::size_t>(workers) : 1;
  if (pieces.size() < count) pieces.resize(count);
  // Piece k takes games [k * n / count, (k + 1) * n / count): consecutive
  // stretches in order, so joining the pieces keeps the order of the games.
  const auto bound = [&](std::size_t k) { return k * games.size() / count; };
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    pieces[k].size = 0;
    if (k >= count) continue;
    // Blocks are made here, not on the threads, so that the memory comes
    // from one place and is reused by the next batch.
    const std::size_t most = MostPieceBytes(games, bound(k), bound(k + 1));
    if (pieces[k].capacity < most) {
      pieces[k].held.reset();
      pieces[k].held = std::make_unique_for_overwrite<char[]>(most);
      pieces[k].capacity = most;
    }
  }
  InStretchesAtOnce(games.size(), count, [&](std::size_t k, std::size_t begin, std::size_t end) {
    PieceBytes(games, begin, end, form, pieces[k]);
  });
}

int CopyWorkers() {
  constexpr unsigned kMostWorkers = 4;
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, kMostWorkers));
}

void PrefetchGameText(std::string_view text) {
  // The first lines are what the copy waits for; the hardware's own
  // prefetching follows a long text once the copy runs along it.
  constexpr std::size_t kLine = 64;
  constexpr std::size_t kMostBytes = 1024;
  const std::size_t end = std::min(text.size(), kMostBytes);
  for (std::size_t i = 0; i < end; i += kLine) __builtin_prefetch(text.data() + i);
}

std::string GameFileBytes(const std::string& text, BlockForm form) {
  std::string bytes;
  AppendGameFileBytes(text, bytes, form);
  return bytes;
}

int GameWriter::Write(std::string_view text) { return Write(text, kGapAtMoveOne); }

int GameWriter::Write(const GameEntry& game) { return Write(game.text, GapAfter(game)); }

int GameWriter::Write(std::string_view text, std::size_t gap_after) {
  // The buffer is made once, large enough for a block and the game that
  // completes it, and grows only for a longer game; its bytes are written
  // over, never cleared.
  const std::size_t most = MostGameFileBytes(text.size());
  if (capacity_ < used_ + most) {
    // Sized at first for the longest game the reader stores, so a longer
    // game later does not make a second quarter megabyte and copy the first.
    const std::size_t longest =
        MostGameFileBytes(std::max<std::size_t>(text.size(), kGameTextLimit));
    Grow(std::max(used_ + most, kWriteBlock + longest));
  }
  used_ = static_cast<std::size_t>(
      WriteGameFileBytes(text, gap_after, held_.get() + used_, BlockForm::kBest) - held_.get());
  return used_ >= kWriteBlock ? Flush() : 0;
}

GameWriter::~GameWriter() { FinishPendingWrite(); }

int GameWriter::FinishPendingWrite() {
  if (pending_.joinable()) pending_.join();
  const int error = pending_error_;
  pending_error_ = 0;
  return error;
}

int GameWriter::WriteMany(std::span<const GameEntry* const> games, int workers) {
  if (!WorthWorkers(games, workers)) {
    for (const GameEntry* game : games) {
      if (int error = Write(*game)) return error;
    }
    return 0;
  }
  // The bytes are made while the last batch's go to the file; only then
  // may the held bytes, which come before this batch, follow them.
  std::vector<GameBytesPiece>& pieces = pieces_[filling_];
  ManyGameFileBytes(games, workers, pieces);
  if (int error = Flush()) return error;
  filling_ = 1 - filling_;
  const auto write = [this, &pieces] {
    for (const GameBytesPiece& piece : pieces) {
      if (piece.size == 0) continue;
      int error = 0;
      if (!file_.Write(piece.bytes(), error)) {
        pending_error_ = error != 0 ? error : EIO;
        return;
      }
    }
  };
  try {
    pending_ = std::thread(write);
  } catch (const std::system_error&) {
    // No thread to be had (a limit of the system): written here, at once.
    write();
    return FinishPendingWrite();
  }
  return 0;
}

void GameWriter::Grow(std::size_t capacity) {
  // Left uninitialised: every byte is written before it is handed on, and
  // clearing a quarter megabyte first would cost a pass of its own.
  auto grown = std::make_unique_for_overwrite<char[]>(capacity);
  if (used_ > 0) std::memcpy(grown.get(), held_.get(), used_);
  held_ = std::move(grown);
  capacity_ = capacity;
}

int GameWriter::Flush() {
  if (int error = FinishPendingWrite()) return error;
  if (used_ == 0) return 0;
  int error = 0;
  const bool written = file_.Write(std::string_view(held_.get(), used_), error);
  used_ = 0;
  if (written) return 0;
  return error != 0 ? error : EIO;
}

}  // namespace quillon
