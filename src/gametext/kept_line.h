// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kept form of one input line of a game file: the line squeezed and the
// blanks next to its periods removed, written block by block in one pass.
// Only the reader includes this: its loops are the reader's hot path, and
// internal linkage lets them be inlined there as in one file.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gametext/game_bounds.h"
#include "text/byte_words.h"

namespace quillon {

namespace {

// One input line as the game text keeps it. The line is squeezed (tabs to
// blanks, blanks trimmed, runs made single) and then every blank next to a
// period goes, so "1. e4 e5 2 . Nf3" is kept as "1.e4 e5 2.Nf3". Removing
// " ." and then ". " until none is left from the whole game gives the same
// text: a squeezed line has single blanks and none at its ends, lines are
// joined by a carriage return, so no such pair spans two lines, and a single
// blank between x and y is removed exactly when x or y is a period. Doing it
// line by line in one pass keeps reading linear.
struct SqueezedLine {
  // Length of the squeezed line before the period rule; the game text limit
  // counts these.
  std::size_t squeezed_length = 0;
  // Its last (at most 9) characters, where a result word is looked for:
  // in the raw line when that was squeezed already, else in `built`.
  std::string_view tail;
  char built[9];
};

// Keeps the first `count` bytes of a block of a squeezed line (at `raw`),
// all but the blanks next to a period. `blanks` and `periods` mark the
// block's bytes; the *_before bits stand for the byte before the block. A
// blank that ended the block before, kept there, goes when this block
// starts with a period.
inline void KeepBlock(const ByteBlock& block, const char* raw, std::size_t count, unsigned blanks,
                      unsigned periods, unsigned blank_before, unsigned period_before, char*& out) {
  if ((blank_before & periods) != 0 && out[-1] == ' ') --out;
  const unsigned dropped = blanks & ((periods << 1) | period_before | (periods >> 1));
  if (dropped == 0) {
    block.Store(out);
    out += count;
    return;
  }
  for (std::size_t j = 0; j < count; ++j) {
    *out = raw[j];
    out += ((dropped >> j) & 1) ^ 1;
  }
}

// The common case, a block of 16 bytes at a time, as long as the line is
// squeezed already (no tab, no blank at either end, no two blanks
// together): then only the blanks next to periods go. Writes the kept
// characters of the line from its start to `out` and returns the offset in
// `raw` where that stopped being true (raw.size() when it never did). At
// that offset no blank is pending: the bytes before it are final and the
// byte before it is not a blank. May store up to 16 bytes beyond what it
// keeps.
std::size_t KeepSqueezedPart(std::string_view raw, char*& out) {
  const std::size_t n = raw.size();
  if (n == 0 || IsBlankOrTab(raw.front()) || IsBlankOrTab(raw.back())) return 0;
  unsigned blank_before = 0;  // bit 0 set when the byte before the block is a blank
  unsigned period_before = 0;
  for (std::size_t i = 0; i < n; i += ByteBlock::kSize) {
    const std::size_t count = n - i < ByteBlock::kSize ? n - i : ByteBlock::kSize;
    // A short last block is padded with NULs, which match nothing.
    const ByteBlock block = ByteBlock::Of(raw, i);
    const unsigned blanks = block.Equal(' ');
    if ((block.Equal('\t') | (blanks & ((blanks << 1) | blank_before))) != 0) {
      // Hand over at the start of this block. A blank just before it was
      // kept or dropped on the guess that it stood alone; take it back.
      if (blank_before != 0) {
        if (out[-1] == ' ') --out;
        return i - 1;
      }
      return i;
    }
    const unsigned periods = block.Equal('.');
    KeepBlock(block, raw.data() + i, count, blanks, periods, blank_before, period_before, out);
    blank_before = (blanks >> 15) & 1;
    period_before = (periods >> 15) & 1;
  }
  return n;
}

// A line found by KeepLineInChunk: its length (its line end follows it)
// and where the byte-wise squeeze has to take over.
struct LineInChunk {
  std::size_t length = 0;
  std::size_t handed_over = 0;
};

// Where a line whose end is in the block at `i` hands over: the block's
// start, or the blank before it, taken back, when the block before ended
// in one.
std::size_t HandOver(std::size_t i, unsigned blank_before, char*& out) {
  if (blank_before == 0) return i;
  if (out[-1] == ' ') --out;
  return i - 1;
}

// Where a line hands over whose first trouble in the block at `i` is the
// lowest bit of `bad` (a tab, the second blank of a run, a blank at the
// line's end): the start of the blank run that holds it. The bytes of the
// block before that are kept here, so the byte-wise squeeze is left with
// the run and what follows; the byte before the run is no blank or tab, or
// the run would have been trouble sooner.
std::size_t HandOverAt(const ByteBlock& block, const char* raw, std::size_t i, unsigned bad,
                       unsigned blanks, unsigned periods, unsigned blank_before,
                       unsigned period_before, char*& out) {
  const auto trouble = static_cast<unsigned>(std::countr_zero(bad));
  const unsigned run = trouble > 0 && ((blanks >> (trouble - 1)) & 1) != 0 ? trouble - 1 : trouble;
  if (run == 0) return HandOver(i, blank_before, out);
  const unsigned before = (1u << run) - 1;
  KeepBlock(block, raw + i, run, blanks & before, periods & before, blank_before, period_before,
            out);
  return i + run;
}

// Offset of the first CR or LF in `chunk` from the block at `i` on, or
// chunk.size() when there is none.
std::size_t LineEndFrom(std::string_view chunk, std::size_t i) {
  for (; i < chunk.size(); i += ByteBlock::kSize) {
    const ByteBlock block(chunk.data() + i);
    const unsigned ends = block.Equal('\r') | block.Equal('\n');
    if (ends != 0)
      return std::min(chunk.size(), i + static_cast<std::size_t>(std::countr_zero(ends)));
  }
  return chunk.size();
}

// KeepSqueezedPart and the search for the line's end in one pass over the
// bytes the source holds, so each block is loaded once: most lines lie
// wholly in the chunk. `chunk` must be readable 16 bytes past its end.
// False, with `out` unchanged, when no line end is in `chunk`; else the
// line is the first line.length bytes, and what KeepSqueezedPart would
// have done with it is done up to line.handed_over. Trouble hands over at
// the blank run that holds it, a blank at the line's end too (where
// KeepSqueezedPart gives up at the start): the part before is squeezed all
// the same. May store up to 16 bytes beyond what it keeps, and up to
// chunk.size() + 16 bytes when it fails.
bool KeepLineInChunk(std::string_view chunk, char*& out, LineInChunk& line) {
  if (chunk.empty()) return false;
  if (IsBlankOrTab(chunk.front())) {
    line.handed_over = 0;
    line.length = LineEndFrom(chunk, 0);
    return line.length < chunk.size();
  }
  char* const start = out;
  unsigned blank_before = 0;  // bit 0 set when the byte before the block is a blank
  unsigned period_before = 0;
  std::size_t i = 0;
  for (;; i += ByteBlock::kSize) {
    const ByteBlock block(chunk.data() + i);
    const unsigned ends = block.Equal('\r') | block.Equal('\n');
    if (ends != 0) break;
    if (i + ByteBlock::kSize >= chunk.size()) {
      out = start;
      return false;
    }
    const unsigned blanks = block.Equal(' ');
    const unsigned periods = block.Equal('.');
    const unsigned bad = block.Equal('\t') | (blanks & ((blanks << 1) | blank_before));
    if (bad != 0) {
      line.handed_over = HandOverAt(block, chunk.data(), i, bad, blanks, periods, blank_before,
                                    period_before, out);
      line.length = LineEndFrom(chunk, i + ByteBlock::kSize);
      if (line.length < chunk.size()) return true;
      out = start;
      return false;
    }
    KeepBlock(block, chunk.data() + i, ByteBlock::kSize, blanks, periods, blank_before,
              period_before, out);
    blank_before = (blanks >> 15) & 1;
    period_before = (periods >> 15) & 1;
  }
  // The block that holds the line's end: only the bytes before it count.
  const ByteBlock block(chunk.data() + i);
  const unsigned ends = block.Equal('\r') | block.Equal('\n');
  const auto count = static_cast<std::size_t>(std::countr_zero(ends));
  if (i + count >= chunk.size()) {
    out = start;
    return false;
  }
  line.length = i + count;
  const unsigned in_line = (1u << count) - 1;
  const unsigned blanks = block.Equal(' ') & in_line;
  const unsigned either = blanks | (block.Equal('\t') & in_line);
  const unsigned periods = block.Equal('.') & in_line;
  const unsigned trailing = count > 0 ? either & (1u << (count - 1)) : blank_before;
  const unsigned bad = (either & ~blanks) | (blanks & ((blanks << 1) | blank_before)) | trailing;
  if (bad != 0) {
    line.handed_over =
        HandOverAt(block, chunk.data(), i, bad, blanks, periods, blank_before, period_before, out);
    return true;
  }
  KeepBlock(block, chunk.data() + i, count, blanks, periods, blank_before, period_before, out);
  line.handed_over = line.length;
  return true;
}

// SimpleLineLength's answer for a line it does not take.
constexpr std::size_t kNotSimple = static_cast<std::size_t>(-1);

// Keeps the first `count` bytes at `raw` at `out`, all but those marked in
// `dropped` (not 0); returns how many it kept. The bytes before the first
// dropped one must be at `out` already.
std::size_t CopyKept(const char* raw, std::size_t count, std::uint64_t dropped, char* out) {
  auto kept = static_cast<std::size_t>(std::countr_zero(dropped));
  for (std::size_t j = kept + 1; j < count; ++j) {
    out[kept] = raw[j];
    kept += ((dropped >> j) & 1) ^ 1;
  }
  return kept;
}

// The marks of the `kLength` bytes of `chunk` from `i` on, a bit a byte,
// which are copied to `out` on the way, read in blocks of type Block. Near
// the chunk's end 16-byte blocks are read, and only where they start in the
// chunk (the bits of the others are 0), so no block reads more than 16 bytes
// past the chunk.
template <std::size_t kLength, class Block>
struct StepMarks {
  std::uint64_t blanks = 0;
  std::uint64_t periods = 0;
  std::uint64_t tabs = 0;
  std::uint64_t ends = 0;

  StepMarks(std::string_view chunk, std::size_t i, char* out) {
    if (chunk.size() - i > kLength - ByteBlock::kSize) {
      for (unsigned k = 0; k < kLength / Block::kSize; ++k) Add<Block>(chunk.data() + i, out, k);
    } else {
      for (unsigned k = 0; i + k * ByteBlock::kSize < chunk.size(); ++k) {
        Add<ByteBlock>(chunk.data() + i, out, k);
      }
    }
  }

 private:
  template <class AnyBlock>
  void Add(const char* p, char* out, unsigned k) {
    const unsigned shift = k * AnyBlock::kSize;
    const AnyBlock block(p + shift);
    block.Store(out + shift);
    blanks |= static_cast<std::uint64_t>(block.Equal(' ')) << shift;
    periods |= static_cast<std::uint64_t>(block.Equal('.')) << shift;
    tabs |= static_cast<std::uint64_t>(block.Equal('\t')) << shift;
    ends |= static_cast<std::uint64_t>(block.Equal('\r') | block.Equal('\n')) << shift;
  }
};

// What SimpleLineLength knows between its steps.
struct SimpleLineState {
  std::uint64_t blank_before = 0;  // bit 0 set when the byte before the step is a blank
  std::uint64_t period_before = 0;
  std::size_t written = 0;  // bytes kept so far
  std::size_t length = 0;   // the line's length, once its end is found
};

// One step of SimpleLineLength over `kLength` bytes at offset `i`: kStepOn
// to go on with the next step, kNotSimple when the line is not taken, else
// the line's length.
constexpr std::size_t kStepOn = kNotSimple - 1;
template <std::size_t kLength, class Block>
std::size_t SimpleLineStep(std::string_view chunk, std::size_t i, char* out,
                           SimpleLineState& state) {
  const StepMarks<kLength, Block> step(chunk, i, out + state.written);
  // Bit j set when byte j - 1 (for bit 0 the byte before the step) is a
  // blank, or a period.
  const std::uint64_t after_blank = (step.blanks << 1) | state.blank_before;
  const std::uint64_t after_period = (step.periods << 1) | state.period_before;
  std::uint64_t trouble =
      step.tabs | (step.blanks & after_period) | (after_blank & (step.periods | step.ends));
  std::uint64_t repeated = step.blanks & after_blank;
  std::size_t count = kLength;
  if (step.ends != 0) {
    // Only the line's bytes count, and its end (a blank before it).
    trouble &= step.ends ^ (step.ends - 1);
    repeated &= step.ends - 1;
    count = static_cast<std::size_t>(std::countr_zero(step.ends));
    if (trouble != 0 || i + count >= chunk.size()) return kNotSimple;
  } else if (trouble != 0 || i + kLength >= chunk.size()) {
    // With no line end in the step, the line runs on past the chunk when
    // the step reaches its end.
    return kNotSimple;
  }
  // The step was stored whole: the kept bytes before a dropped one are in
  // place.
  state.written +=
      repeated == 0 ? count : CopyKept(chunk.data() + i, count, repeated, out + state.written);
  if (step.ends != 0) return i + count;
  state.blank_before = step.blanks >> (kLength - 1);
  state.period_before = step.periods >> (kLength - 1);
  return kStepOn;
}

// The length of the line at the start of `chunk` when its line end is in
// `chunk` and the line is simple: no tab, no blank at either end and no
// blank next to a period, so the squeeze only makes blank runs single and
// the period rule keeps every byte. Else kNotSimple. Most lines of a game
// file are simple, and the blank run before a result word is the usual
// trouble; one pass that loads each block once decides it and writes the
// kept line to `out` on the way, setting `kept` to its length (up to 64
// bytes past it may be stored, but never more than chunk.size() + 16 bytes
// in all, also when it fails). `chunk` must be readable 16 bytes past its
// end. Block (ByteBlock or WideByteBlock) only decides how the bytes are
// loaded, never the answer.
template <class Block>
std::size_t SimpleLineLength(std::string_view chunk, char* out, std::size_t& kept) {
  if (chunk.empty() || IsBlankOrTab(chunk.front())) return kNotSimple;
  SimpleLineState state;
  // 32 bytes first, as most lines are short (tags); 64 a step after that,
  // for the long lines of moves.
  constexpr std::size_t kFirst = 32;
  constexpr std::size_t kNext = 64;
  std::size_t i = 0;
  std::size_t length = SimpleLineStep<kFirst, Block>(chunk, i, out, state);
  for (i = kFirst; length == kStepOn; i += kNext) {
    length = SimpleLineStep<kNext, Block>(chunk, i, out, state);
  }
  kept = state.written;
  return length;
}

// The rest of a line after KeepSqueezedPart stopped at `start`: see
// AppendKeptLine.
char* FinishKeptLine(std::string_view raw, std::size_t start, char* out, SqueezedLine& line) {
  // The rest, byte by byte. Without branches on the characters: blanks come
  // every few characters in move text, so branching on them would be
  // mispredicted all the time.
  std::size_t squeezed = start;
  bool pending_blank = false;
  char previous = start > 0 ? raw[start - 1] : '\0';
  // The last squeezed characters from `start` on, each at its offset in the
  // squeezed line modulo 16, for the tail. A store at an offset not taken
  // (yet) only overwrites one 16 places back, never one of the last nine.
  char recent[16] = {};
  for (std::size_t i = start; i < raw.size(); ++i) {
    const char c = raw[i];
    const bool blank = IsBlankOrTab(c);
    const bool ends_run = pending_blank && !blank;
    recent[squeezed % 16] = ' ';
    *out = ' ';
    out += ends_run && c != '.' && previous != '.';
    squeezed += ends_run;
    recent[squeezed % 16] = c;
    *out = c;
    out += !blank;
    squeezed += !blank;
    previous = blank ? previous : c;
    pending_blank = blank && squeezed > 0;
  }
  line.squeezed_length = squeezed;

  // The tail of the squeezed line. A line the block-wise part kept whole was
  // squeezed already, so its tail is the raw line's; otherwise it is the
  // last squeezed characters, those before `start` being the raw line's.
  constexpr std::size_t kTailLength = sizeof line.built;
  if (start > 0 && start == raw.size()) {
    line.tail = raw.substr(raw.size() < kTailLength ? 0 : raw.size() - kTailLength);
    return out;
  }
  const std::size_t count = std::min(squeezed, kTailLength);
  for (std::size_t j = 0, at = squeezed - count; j < count; ++j, ++at) {
    line.built[j] = at < start ? raw[at] : recent[at % 16];
  }
  line.tail = std::string_view(line.built, count);
  return out;
}

// Writes the kept form of `raw` at `out` and describes its squeezed form;
// returns the end of what it wrote. `out` must have room for raw.size() + 16
// bytes.
char* AppendKeptLine(std::string_view raw, char* out, SqueezedLine& line) {
  const std::size_t start = KeepSqueezedPart(raw, out);
  return FinishKeptLine(raw, start, out, line);
}

}  // namespace

}  // namespace quillon
