// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and replacing header tag values, and converting between plies and
// move labels such as "17w" and "20b".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "gametext/game_table.h"
#include "text/text_problem.h"

namespace quillon {

// The value of the first tag whose name begins with `name` (any case) in a
// header string of at most 255 characters; empty when absent or "?".
std::string TagValue(const std::string& name, std::string_view header);
// The same for a header that is squeezed already (no tab, no two blanks
// together, as the index header text is): the value is not squeezed again.
std::string TagValueOfSqueezed(const std::string& name, std::string_view header);

// Tag names looked up together in many headers (TagValuesOfSqueezed),
// prepared once: cut to the length looked at, folded to upper case and
// filed by their first letter, so a bracket is tried only against the names
// it can start.
class TagNames {
 public:
  static constexpr std::size_t kMost = 16;

  // Adds `name` (any case) and returns its slot, 0, 1, 2 ... in the order
  // added; at most kMost names.
  std::size_t Add(std::string_view name);
  std::size_t size() const { return count_; }

 private:
  friend void TagValuesOfSqueezed(const TagNames& names, std::string_view header,
                                  std::string_view* values);
  // True when the `room` characters at `name` start with name j (any case).
  bool StartOf(const char* name, std::size_t room, std::size_t j) const;

  // The first 31 characters of each name, upper case.
  std::array<std::string, kMost> folded_;
  std::array<std::size_t, kMost> sizes_{};
  // The first eight of them as one word (byte j = character j), zeros past
  // the name's end, and a mask of the bytes the name fills.
  std::array<std::uint64_t, kMost> head_{};
  std::array<std::uint64_t, kMost> head_mask_{};
  // Bit j set in by_first_[c] when name j starts with c (folded), in every
  // entry when it is empty.
  std::array<std::uint16_t, 256> by_first_{};
  std::uint16_t all_ = 0;
  std::size_t count_ = 0;
};

// values[j] = TagValueOfSqueezed(name j, header), as a view into the
// header, for every name of `names`, found in one walk over the brackets of
// the squeezed header that ends once every name is settled.
void TagValuesOfSqueezed(const TagNames& names, std::string_view header, std::string_view* values);

// Replaces the exact line [Name "old"] by [Name "new"] in the game's text
// (Name as capital first letter) and recomputes the game's lengths, handing
// a text that lost its result word to `report`. False when the line is not
// found or the text would be too long; the text is then unchanged.
bool ReplaceTagValue(const TextProblemSink& report, GameTable& games, const std::string& new_value,
                     const std::string& old_value, int game_number, const std::string& name);

// 1 -> "1w", 2 -> "1b", 33 -> "17w".
std::string PlyText(std::int16_t ply);
// "17w" -> 33, "20b" -> 40; -1 for an empty or invalid label.
std::int16_t PlyOfText(const std::string& label);
// The first 255 characters of a text.
std::string TextToString(std::string_view text);

}  // namespace quillon
