// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/tags.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "gametext/game_bounds.h"
#include "text/byte_words.h"
#include "text/strings.h"
#include "text/word_case.h"

namespace quillon {

namespace {

// Tag names and move labels are looked at only up to this length.
constexpr std::size_t kNameLength = 31;
// A changed game text must fit a work area of this size, terminator
// included; a game longer than kGameTextLimit has the same room beyond its
// own length.
constexpr std::size_t kTagWorkArea = 9050;
constexpr std::size_t kTagRoom = kTagWorkArea - kGameTextLimit;

// A tag line as it stands in a game text. A line longer than a short
// string cannot be held whole; cutting it would leave the header with an
// unclosed value, so such a replacement is refused instead.
bool TagLine(const std::string& name, const std::string& value, std::string& line) {
  line = "[" + name + " \"" + value + "\"]";
  return line.size() <= kShortStringLength;
}

constexpr char UpperOf(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperOf(a[i]) != UpperOf(b[i])) return false;
  }
  return true;
}

// Where a tag value that goes on at `from` ends: the first quote or "]" at
// or after it, or the end of the header. Values are short: one or two
// blocks of 16 bytes hold the end.
inline std::size_t ValueEnd(std::string_view header, std::size_t from) {
  for (std::size_t i = from; i < header.size(); i += ByteBlock::kSize) {
    // A short last block is padded with NULs, which match nothing.
    const ByteBlock block = ByteBlock::Of(header, i);
    const unsigned ends = block.Equal('"') | block.Equal(']');
    if (ends != 0) return i + static_cast<std::size_t>(__builtin_ctz(ends));
  }
  return header.size();
}

// Where the first "[" followed by `wanted` (any case) is in `seen`, or npos.
// The brackets are found 16 places at a time, and one whose next letter
// differs is passed over at once.
std::size_t FindTagOpen(std::string_view seen, std::string_view wanted) {
  const char first = wanted.empty() ? '\0' : UpperOf(wanted.front());
  for (std::size_t i = 0; i < seen.size(); i += ByteBlock::kSize) {
    for (unsigned opens = ByteBlock::Of(seen, i).Equal('['); opens != 0; opens &= opens - 1) {
      const std::size_t open = i + static_cast<std::size_t>(__builtin_ctz(opens));
      // Every later bracket is as short of room.
      if (seen.size() - open - 1 < wanted.size()) return std::string_view::npos;
      if (wanted.empty() || (UpperOf(seen[open + 1]) == first &&
                             EqualNoCase(seen.substr(open + 1, wanted.size()), wanted))) {
        return open;
      }
    }
  }
  return std::string_view::npos;
}

// The value of the tag whose "[" stands at `open` in `seen` and whose name,
// as looked for, is `name_size` characters long: the characters as they
// stand, before the squeeze; empty when the tag has none.
inline std::string_view ValueAfterName(std::string_view seen, std::size_t open,
                                       std::size_t name_size) {
  const std::size_t length = seen.size();
  // `start` is the first character after the name.
  std::size_t start = open + 1 + name_size;
  while (start < length && seen[start] == ' ') ++start;
  if (start >= length || seen[start] == ']') return {};

  const std::size_t stop = ValueEnd(seen, start + 1);
  if (seen[start] == '"') ++start;
  // The value is start .. stop - 1; a quote right after the opening one
  // leaves it empty.
  if (stop <= start) return {};
  return seen.substr(start, stop - start);
}

// The characters of the first tag whose name begins with `name` (any
// case) as they stand in the header, before the squeeze; empty when absent.
std::string_view RawTagValue(const std::string& name, std::string_view header) {
  // Every "[" is tried in turn against the name folded to upper case. This
  // is called for every tag key of every game, so it folds only the
  // characters it compares.
  const std::string_view seen = header.substr(0, kShortStringLength);
  const std::string_view wanted = std::string_view(name).substr(0, kNameLength);
  const std::size_t found = FindTagOpen(seen, wanted);
  if (found == std::string_view::npos) return {};
  return ValueAfterName(seen, found, wanted.size());
}

// A raw value of a squeezed header as TagValue gives it: no tab and no two
// blanks together, so the squeeze can only take a single blank from either
// end.
inline std::string_view SqueezedValue(std::string_view value) {
  if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  if (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  if (value == "?") return {};
  return value;
}

}  // namespace

std::string TagValue(const std::string& name, std::string_view header) {
  std::string value(RawTagValue(name, header));
  Squeeze(value);
  if (value == "?") return std::string();
  return value;
}

std::string TagValueOfSqueezed(const std::string& name, std::string_view header) {
  return std::string(SqueezedValue(RawTagValue(name, header)));
}

std::size_t TagNames::Add(std::string_view name) {
  const std::size_t slot = count_++;
  std::string& folded = folded_[slot];
  folded.assign(name.substr(0, kNameLength));
  for (char& c : folded) c = UpperOf(c);
  sizes_[slot] = folded.size();
  for (std::size_t i = 0; i < folded.size() && i < sizeof(std::uint64_t); ++i) {
    head_[slot] |= std::uint64_t{static_cast<unsigned char>(folded[i])} << (8 * i);
    head_mask_[slot] |= std::uint64_t{0xFF} << (8 * i);
  }
  const auto bit = static_cast<std::uint16_t>(1u << slot);
  all_ |= bit;
  if (folded.empty()) {
    for (std::uint16_t& names : by_first_) names |= bit;
  } else {
    by_first_[static_cast<unsigned char>(folded.front())] |= bit;
  }
  return slot;
}

inline bool TagNames::StartOf(const char* name, std::size_t room, std::size_t j) const {
  const std::size_t size = sizes_[j];
  if (room < size) return false;
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  // Mostly the name and the eight characters after the bracket fit the
  // header: one folded word says whether they agree.
  if (room >= kWord) {
    std::uint64_t word = 0;
    std::memcpy(&word, name, kWord);
    if ((UpperAsciiBytes(word) & head_mask_[j]) != head_[j]) return false;
    return size <= kWord || EqualNoCase(std::string_view(name + kWord, size - kWord),
                                        std::string_view(folded_[j]).substr(kWord));
  }
  return EqualNoCase(std::string_view(name, size), folded_[j]);
}

void TagValuesOfSqueezed(const TagNames& names, std::string_view header, std::string_view* values) {
  const std::string_view seen = header.substr(0, kShortStringLength);
  // The brackets in order, as TagValueOfSqueezed tries them for a name: a
  // bracket too short for a name is too short for it later on as well, so
  // the first bracket that starts with the name is its tag.
  unsigned unsettled = names.all_;
  for (std::size_t i = 0; i < seen.size() && unsettled != 0; i += ByteBlock::kSize) {
    for (unsigned opens = ByteBlock::Of(seen, i).Equal('['); opens != 0; opens &= opens - 1) {
      const std::size_t open = i + static_cast<std::size_t>(__builtin_ctz(opens));
      const std::size_t room = seen.size() - open - 1;
      const char first = room > 0 ? UpperOf(seen[open + 1]) : '\0';
      unsigned candidates = names.by_first_[static_cast<unsigned char>(first)] & unsettled;
      for (; candidates != 0; candidates &= candidates - 1) {
        const auto j = static_cast<std::size_t>(__builtin_ctz(candidates));
        if (!names.StartOf(seen.data() + open + 1, room, j)) continue;
        values[j] = SqueezedValue(ValueAfterName(seen, open, names.sizes_[j]));
        unsettled &= ~(1u << j);
      }
    }
  }
  // The names no bracket starts with are absent.
  for (; unsettled != 0; unsettled &= unsettled - 1) {
    values[static_cast<std::size_t>(__builtin_ctz(unsettled))] = {};
  }
}

bool ReplaceTagValue(const TextProblemSink& report, GameTable& games, const std::string& new_value,
                     const std::string& old_value, int game_number, const std::string& name) {
  if (game_number < 1 || game_number > games.count()) return false;
  std::string tag_name = name.substr(0, kNameLength);
  LowerAscii(tag_name);
  if (!tag_name.empty() && tag_name[0] >= 'a' && tag_name[0] <= 'z') {
    tag_name[0] = static_cast<char>(tag_name[0] - 'a' + 'A');
  }

  GameEntry& game = games.game(game_number);
  const std::size_t work_area = std::max(kTagWorkArea, game.text.size() + kTagRoom);

  std::string old_line;
  std::string new_line;
  if (!TagLine(tag_name, old_value, old_line) || !TagLine(tag_name, new_value, new_line)) {
    return false;
  }
  const GameText& text = game.text;
  const std::size_t found = old_line.empty() ? std::string::npos : text.find(old_line);
  if (found == std::string::npos) return false;
  const std::size_t new_size = text.size() - old_line.size() + new_line.size();
  if (new_size >= work_area) return false;
  KeepTextAsRead(games, game_number);
  // A text as read changes where it is when the room behind it allows and
  // no kept text views it; otherwise it gets a block of its own, and the
  // bytes it viewed stay where they were, unused.
  std::string_view in_place;
  if (!text.owns() && !games.keep_texts_as_read) {
    in_place = games.arena.Replace(text, found, old_line.size(), new_line);
  }
  if (in_place.data() != nullptr) {
    game.text = GameText::View(in_place);
  } else {
    GameText changed;
    char* out = changed.Rewrite(new_size);
    out = std::copy(text.begin(), text.begin() + found, out);
    out = std::copy(new_line.begin(), new_line.end(), out);
    std::copy(text.begin() + found + old_line.size(), text.end(), out);
    game.text = std::move(changed);
  }
  RecomputeGameLengths(report, games, game_number);
  return true;
}

std::string PlyText(std::int16_t ply) {
  // In int, so the last odd ply does not overflow when rounded up.
  int count = ply;
  char letter = 'b';
  if (count % 2 != 0) {
    letter = 'w';
    ++count;
  }
  return std::to_string(count / 2) + letter;
}

std::int16_t PlyOfText(const std::string& label) {
  std::string text = label.substr(0, kNameLength);
  CleanReply(text);
  bool black = false;
  std::size_t b = text.find('B');
  if (b != std::string::npos) {
    text.erase(b, 1);
    black = true;
  }
  std::size_t w = text.find('W');
  if (w != std::string::npos) text.erase(w, 1);
  // "12 b" leaves "12 " behind, which is still move 12.
  TrimLeft(text);
  TrimRight(text);
  std::int64_t ply = 2 * std::int64_t{TextToInt(text)} - 1 + (black ? 1 : 0);
  if (ply < INT16_MIN || ply > INT16_MAX) return -1;
  return static_cast<std::int16_t>(ply);
}

std::string TextToString(std::string_view text) { return std::string(text.substr(0, kShortStringLength)); }

}  // namespace quillon
