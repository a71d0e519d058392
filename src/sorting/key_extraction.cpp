// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/key_extraction.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "gametext/moves_only.h"
#include "gametext/tags.h"
#include "platform/stretches.h"
#include "text/byte_words.h"
#include "text/strings.h"

namespace quillon {
namespace {

void ReplaceAllInText(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
  }
}

// Offset of the first character after the move token that starts at
// `offset`: the next CR or blank, or the end of the text. Tokens are a few
// characters, so a plain loop beats a search for either of two bytes.
std::size_t TokenEnd(std::string_view text, std::size_t offset) {
  std::size_t stop = offset;
  while (stop < text.size() && text[stop] != '\r' && text[stop] != ' ') ++stop;
  return stop;
}

// Offset of the first `pattern` in `text` at or after `from`, or npos. A
// move number ("21.") is searched for by its last two characters, a digit
// and a period, 16 places at a time: together they are far rarer than its
// first digit alone, at which a plain search stops every few moves.
std::size_t FindFrom(std::string_view text, std::string_view pattern, std::size_t from) {
  const std::size_t k = pattern.size();
  // NULs pad the blocks, so patterns ending in one take the plain way.
  if (k < 2 || pattern[k - 2] == '\0' || pattern[k - 1] == '\0') return text.find(pattern, from);
  const std::string_view head = pattern.substr(0, k - 2);
  // i is where a candidate pair may start: its head must fit before it.
  for (std::size_t i = from + k - 2; i + 1 < text.size(); i += ByteBlock::kSize) {
    unsigned pairs = ByteBlock::Of(text, i).Equal(pattern[k - 2]) &
                     ByteBlock::Of(text, i + 1).Equal(pattern[k - 1]);
    for (; pairs != 0; pairs &= pairs - 1) {
      const std::size_t start = i + static_cast<std::size_t>(__builtin_ctz(pairs)) - head.size();
      if (text.substr(start, head.size()) == head) return start;
    }
  }
  return std::string_view::npos;
}

// Offset of the last character of the move text (the text before the
// terminator and the blank in front of it).
int MoveTextEnd(const GameEntry& game) { return game.header_length + game.move_text_length - 1; }

std::size_t LastBit(unsigned mask) { return 31 - static_cast<std::size_t>(__builtin_clz(mask)); }

// Where the last "[" or "]" of `s` is; npos when it has neither. The tags
// stand at the start, so the walk goes from the end.
std::size_t LastBracket(std::string_view s) {
  if (s.empty()) return std::string_view::npos;
  for (std::size_t i = (s.size() - 1) / ByteBlock::kSize * ByteBlock::kSize;;
       i -= ByteBlock::kSize) {
    // A short last block is padded with NULs, which match nothing.
    const ByteBlock block = ByteBlock::Of(s, i);
    const unsigned brackets = block.Equal(']') | block.Equal('[');
    if (brackets != 0) return i + LastBit(brackets);
    if (i == 0) return std::string_view::npos;
  }
}

// True when s[0, length) has a tab, two blanks together, "[ " or " ]".
bool HasOddSpacing(std::string_view s, std::size_t length) {
  unsigned blank_before = 0;  // bit 0 set when the byte before the block is a blank
  unsigned open_before = 0;
  const auto odd = [&](const ByteBlock& block) {
    const unsigned blanks = block.Equal(' ');
    const unsigned opens = block.Equal('[');
    const unsigned after_blank = (blanks << 1) | blank_before;
    const unsigned marks = block.Equal('\t') | (blanks & after_blank) |
                           (((opens << 1) | open_before) & blanks) |
                           (after_blank & block.Equal(']'));
    // The marks have 16 bits: the top one is the block's last byte.
    blank_before = blanks >> 15;
    open_before = opens >> 15;
    return marks != 0;
  };
  // Whole blocks first, without the check for a short one.
  std::size_t i = 0;
  for (; i + ByteBlock::kSize <= length; i += ByteBlock::kSize) {
    if (odd(ByteBlock(s.data() + i))) return true;
  }
  // The bytes from `length` on do not count: the last block stops there,
  // padded with NULs, which match nothing.
  return i < length && odd(ByteBlock(s.data() + i, length - i));
}

// The length of the index header text of a game start (trailing blanks
// gone) when it is that start as it stands: everything up to its last "]",
// with no "[" after that, no blank in front, and none of the spacing the
// squeeze or the bracket clean-up would change before it. What comes after
// the last "]" is cut off in any case, so its spacing does not matter. npos
// when the text must be built.
std::size_t InPlaceHeaderLength(std::string_view s) {
  const std::size_t last = LastBracket(s);
  if (last == std::string_view::npos) return 0;
  // A "[" last is a tag cut by the limit, or no tag at all.
  if (s[last] == '[') return std::string_view::npos;
  const std::size_t length = last + 1;
  if (s.front() == ' ' || HasOddSpacing(s, length)) return std::string_view::npos;
  return length;
}

// The index header text of a game start (trailing blanks gone) built step
// by step in `header`: squeezed, cut after the last tag or with a cut tag
// closed, and without blanks inside brackets.
void BuildHeaderText(std::string_view start, std::string& header) {
  header.assign(start);
  Squeeze(header);
  const std::size_t last_close = header.rfind(']');
  const std::size_t last_open = header.rfind('[');
  if (last_close != std::string::npos && last_open != std::string::npos && last_close < last_open) {
    // The cut fell inside a tag: close it so the part that is there counts.
    header[header.size() - 2] = '"';
    header[header.size() - 1] = ']';
  } else {
    header.resize(last_close == std::string::npos ? 0 : last_close + 1);
  }
  ReplaceAllInText(header, "[ ", "[");
  ReplaceAllInText(header, " ]", "]");
}

// Copies `in` into `out` trimmed and with blank runs collapsed, tabs and
// line breaks counting as blanks. Stored game lines are squeezed already,
// so usually only the line breaks change.
void SqueezeInto(std::string_view in, std::string& out) {
  out.assign(in);
  for (char& c : out) c = (c == '\r' || c == '\n') ? ' ' : c;
  // A window often ends in a blank; dropping it here keeps the full squeeze
  // for the rare text that needs more.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (!IsSqueezed(out)) Squeeze(out);
}

// True when the window reads as a squeezed text once its line breaks are
// blanks: no tab, no line feed, no blank or break at either end, no two of
// them together. Such a window is its own key. Asked of every game's move
// text, so it looks at 16 bytes a step.
bool ReadsSqueezed(std::string_view s) {
  if (s.empty()) return false;
  const auto gap = [](char c) { return c == ' ' || c == '\r'; };
  if (gap(s.front()) || gap(s.back())) return false;
  unsigned gap_before = 0;  // bit 0 set when the byte before the block is a gap
  // False when the block has a tab, a line feed or two gaps together.
  const auto fine = [&gap_before](const ByteBlock& block) {
    const unsigned gaps = block.Equal(' ') | block.Equal('\r');
    const unsigned bad =
        block.Equal('\t') | block.Equal('\n') | (gaps & ((gaps << 1) | gap_before));
    // The marks have 16 bits: the top one is the block's last byte.
    gap_before = gaps >> 15;
    return bad == 0;
  };
  // Whole blocks first, without the check for a short one.
  std::size_t i = 0;
  for (; i + ByteBlock::kSize <= s.size(); i += ByteBlock::kSize) {
    if (!fine(ByteBlock(s.data() + i))) return false;
  }
  // The short last block is padded with NULs, which match nothing.
  return i == s.size() || fine(ByteBlock(s.data() + i, s.size() - i));
}

// A key of `bytes`: viewing a copy in `arena` when there is one, otherwise
// holding a copy of its own.
inline KeyString Kept(std::string_view bytes, KeyArena* arena) {
  if (bytes.empty()) return KeyString();
  if (arena == nullptr) return KeyString(bytes);
  return KeyString::Stored(arena->Store(bytes));
}

KeyString MoveTextKey(const GameEntry& game, const SortKey& key, std::string& work,
                      InternalError& error, KeyArena* arena) {
  int start = 0;
  int end = 0;
  if (key.ply_range) {
    start = FindMove(game, PlyText(key.from));
    if (start < 0) return KeyString();
    const int to = FindMove(game, PlyText(key.to));
    end = to < 0 ? MoveTextEnd(game) : static_cast<int>(TokenEnd(game.text, to)) - 1;
    // The labels are found by plain text search, so a later move number
    // quoted in an earlier comment can put the end before the start. That is
    // the game's content, not a fault of the program: the key is absent.
    if (end < start) return KeyString();
  } else {
    if (key.from > game.move_text_length) return KeyString();
    start = game.header_length + std::max<int>(key.from, 1) - 1;
    // The default end, 9999, stands for the end of the move text, however
    // long the game is.
    const int to = key.to >= kDefaultKeyTo ? game.move_text_length
                                           : std::min<int>(key.to, game.move_text_length);
    end = game.header_length + to - 1;
  }
  end = std::min(end, static_cast<int>(game.text.size()) - 1);
  if (end - start + 1 < 1) {
    error.Set("Logic 6396");
    return KeyString();
  }

  const std::string_view window = std::string_view(game.text).substr(
      static_cast<std::size_t>(start), static_cast<std::size_t>(end - start + 1));
  // The usual window, such as the whole move text, stays in the game text.
  if (ReadsSqueezed(window) && game.text.size() <= KeyString::kLongestReferredText) {
    return KeyString::InGameText(game.text, static_cast<std::size_t>(start), window.size());
  }
  SqueezeInto(window, work);
  return Kept(work, arena);
}

KeyString RandomKey(std::mt19937& random, KeyArena* arena) {
  std::uniform_int_distribution<int> draw(0, kRandomKeyLimit);
  return Kept(std::to_string(draw(random)), arena);
}

KeyString HeaderKey(const GameEntry& game, const SortKey& key, KeyArena* arena) {
  const std::size_t raw_length =
      game.header_length == 0
          ? kIndexHeaderLength
          : std::min<std::size_t>(kIndexHeaderLength,
                                  static_cast<std::size_t>(std::max(0, game.header_length - 1)));
  const std::string_view raw = std::string_view(game.text).substr(0, raw_length);
  const int start = std::max<int>(key.from, 1);
  const int end = std::min<int>(static_cast<int>(raw.size()), key.to);
  if (start > end) return KeyString();
  return Kept(
      raw.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1)),
      arena);
}

// A partial-duplicate run started from the first prompt sorts on the place
// and the event together, so games of one event at one site stay apart from
// others of the same site.
bool KeysPlaceAndEvent(const SortKeyTable& table, const SortKey& key) {
  return table.partial_macro_at_start() && !key.tag_name.empty() && key.tag_name[0] == 'S';
}

// The place and the event together, as such a key reads them, in `work`.
std::string_view PlaceAndEvent(std::string_view site, std::string_view event, std::string& work) {
  work.assign(site).append(" ").append(event);
  TrimRight(work);
  return work;
}

// The key of a tag key whose tag reads `value`.
inline KeyString TagKey(std::string_view value, const SortKey& key, InternalError& error,
                        KeyArena* arena) {
  const int length = static_cast<int>(value.size());
  if (value.empty() || key.from > length || key.to < 1) return KeyString();
  const int start = std::max<int>(key.from, 1);
  const int end = std::min<int>(key.to, length);
  if (start > end) {
    error.Set("Logic 7386");
    return KeyString();
  }
  return Kept(
      value.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1)),
      arena);
}

enum class KeyKind : std::uint8_t { kMoveText, kRandom, kHeader, kInvert, kTag };

KeyKind KindOf(const SortKey& key) {
  // Compared as views: the lengths first, then four bytes at once.
  const std::string_view name = key.tag_name;
  if (name == "NOTA") return KeyKind::kMoveText;
  if (name == "RAND") return KeyKind::kRandom;
  if (name == "HEAD") return KeyKind::kHeader;
  if (name == "INVE") return KeyKind::kInvert;
  return KeyKind::kTag;
}

// The key of every kind but a tag key; characters of the key's own go in
// `arena` when there is one.
KeyString UntaggedKey(KeyKind kind, const GameEntry& game, const SortKey& key, std::mt19937& random,
                      std::string& work, InternalError& error, KeyArena* arena) {
  switch (kind) {
    case KeyKind::kMoveText:
      return MoveTextKey(game, key, work, error, arena);
    case KeyKind::kRandom:
      return RandomKey(random, arena);
    case KeyKind::kHeader:
      return HeaderKey(game, key, arena);
    default:
      return KeyString();
  }
}

// Where a tag key's tag values stand among those of one walk over a header.
struct TagSlots {
  std::size_t slot = 0;        // the tag's, or the place's for a place-and-event key
  std::size_t event_slot = 0;  // the event's, for a place-and-event key
  bool place_and_event = false;
};

// Adds the tags the tag key `key` reads to `names`.
TagSlots AddTagNames(TagNames& names, const SortKeyTable& table, const SortKey& key) {
  TagSlots slots;
  slots.place_and_event = KeysPlaceAndEvent(table, key);
  if (slots.place_and_event) {
    slots.slot = names.Add("Site");
    slots.event_slot = names.Add("Event");
  } else {
    slots.slot = names.Add(key.tag_name);
  }
  return slots;
}

// The text a tag key reads, from the values of its walk; in `work` for a
// place-and-event key.
std::string_view TagKeyValue(const TagSlots& slots, const std::string_view* values,
                             std::string& work) {
  return slots.place_and_event ? PlaceAndEvent(values[slots.slot], values[slots.event_slot], work)
                               : values[slots.slot];
}

// What a key table looks up in every header: the names of the tag keys
// among keys first..last, each such key's slots among them, all found in one
// walk per game.
struct TagPlan {
  TagNames names;
  std::array<KeyKind, kMaxSortKeys> kinds{};
  std::array<TagSlots, kMaxSortKeys> tags{};

  TagPlan(const SortKeyTable& table, int first, int last) {
    for (int k = 1; k <= table.key_count; ++k) {
      const auto at = static_cast<std::size_t>(k - 1);
      const SortKey& key = table.key(k);
      kinds[at] = KindOf(key);
      if (kinds[at] == KeyKind::kTag && k >= first && k <= last) {
        tags[at] = AddTagNames(names, table, key);
      }
    }
  }
};

// A key of a game of its own characters, kept in `arena`: as the game's
// record holds it.
inline KeyString KeptKey(KeyString found, KeyArena& arena) {
  return found.breaks_are_blanks() ? Kept(found.str(), &arena) : found;
}

// Builds keys first..last of index records, one game after another: the
// plan of tags to look up and the buffers, shared by every game of a build.
class KeyBuilder {
 public:
  KeyBuilder(const SortKeyTable& table, int first, int last, bool moves_only)
      : table_(table),
        first_(first),
        last_(last),
        moves_only_(moves_only),
        plan_(table, first, last) {
    header_buffer_.reserve(kIndexHeaderLength);
  }

  // True when the keys read tags, so the headers are walked.
  bool reads_headers() const { return plan_.names.size() != 0; }

  // The keys of `record`, from `game`, their own characters in `arena`.
  void Build(IndexRec& record, const GameEntry& game, std::mt19937& random, std::string& work,
             KeyArena& arena, InternalError& error) {
    // Every tag the keys need, found in one walk over the header.
    if (reads_headers()) {
      TagValuesOfSqueezed(plan_.names, IndexHeaderView(game, header_buffer_), values_.data());
    }
    bool moves_read = false;
    for (int k = first_; k <= last_; ++k) {
      const auto at = static_cast<std::size_t>(k - 1);
      const SortKey& key = table_.key(k);
      const KeyKind kind = plan_.kinds[at];
      KeyString& found = record.key(k);
      if (kind == KeyKind::kTag) {
        found = TagKey(TagKeyValue(plan_.tags[at], values_.data(), work), key, error, &arena);
      } else if (moves_only_ && kind == KeyKind::kMoveText) {
        if (!moves_read) MovesOnlyGameInto(game, moves_, moves_text_);
        moves_read = true;
        // The reading is rebuilt for the next game, so a key in its text
        // is copied.
        found = KeptKey(UntaggedKey(kind, moves_, key, random, work, error, &arena), arena);
      } else {
        found = UntaggedKey(kind, game, key, random, work, error, &arena);
      }
      if (error) return;
    }
  }

 private:
  const SortKeyTable& table_;
  const int first_;
  const int last_;
  const bool moves_only_;
  const TagPlan plan_;
  // One buffer for the header texts that cannot be read in place.
  std::string header_buffer_;
  std::array<std::string_view, TagNames::kMost> values_{};
  // The moves-only reading has the shape of a stored game, so move-text keys
  // and move searches work on it unchanged; one entry serves every game.
  GameEntry moves_;
  // The buffer moves_'s text views.
  std::string moves_text_;
};

// The reading left most game texts out of the nearer caches, and a header
// is read as soon as its game's turn comes: its first lines are asked for a
// few games ahead, so the wait overlaps the work on the games between.
constexpr int kHeaderPrefetchDistance = 4;

void PrefetchHeader(const GameEntry& game) {
  constexpr std::size_t kLine = 64;
  const std::size_t end = std::min<std::size_t>(game.text.size(), kIndexHeaderLength);
  for (std::size_t i = 0; i < end; i += kLine) __builtin_prefetch(game.text.data() + i);
}

// How many threads build the keys of `count` records: one for a small
// table, or for keys that draw random numbers (drawn in game order, as the
// user's seed gives them), otherwise up to four.
int KeyWorkers(std::size_t count, bool draws) {
  constexpr std::size_t kWorthAThread = 50000;
  constexpr std::size_t kMostWorkers = 4;
  if (draws || count < 2 * kWorthAThread) return 1;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<int>(std::min({count / kWorthAThread, cores, kMostWorkers}));
}

// True when one of keys first..last is of `kind`.
bool KindAmong(const SortKeyTable& table, int first, int last, KeyKind kind) {
  for (int k = first; k <= last; ++k) {
    if (KindOf(table.key(k)) == kind) return true;
  }
  return false;
}

// Runs work(begin, end, arena, error) on `workers` consecutive stretches of
// 0..count - 1, the first on this thread with the table's own arena, each
// other on a thread of its own with an arena of its own that the table
// keeps. The error is the first stretch's that has one. Records of
// different stretches share nothing but the games they read.
template <typename Work>
void InStretches(std::size_t count, int workers, KeyArena& first_arena,
                 std::vector<KeyArena>& more_arenas, InternalError& error, const Work& work) {
  if (workers <= 1) {
    work(std::size_t{0}, count, first_arena, error);
    return;
  }
  const std::size_t arenas = more_arenas.size();
  more_arenas.resize(arenas + static_cast<std::size_t>(workers) - 1);
  std::vector<InternalError> errors(static_cast<std::size_t>(workers));
  InStretchesAtOnce(count, static_cast<std::size_t>(workers),
                    [&](std::size_t k, std::size_t begin, std::size_t end) {
                      work(begin, end, k == 0 ? first_arena : more_arenas[arenas + k - 1],
                           errors[k]);
                    });
  for (const InternalError& stretch : errors) {
    if (stretch) {
      error.Set(stretch.message);
      break;
    }
  }
}

// The keys after the first of a table whose first key seldom ties, built by
// the sort for the records that tie on it.
class TiedLaterKeys : public LaterKeys {
 public:
  TiedLaterKeys(const GameTable& games, const SortKeyTable& table, bool moves_only)
      : games_(games), table_(table), moves_only_(moves_only) {}

  void Build(IndexTable& index, std::span<IndexRec* const> records, InternalError& error) override {
    BuildInto(records, index.later_slots, index.key_bytes, index.more_key_bytes, nullptr, error);
  }

  void BuildForAWhile(std::span<IndexRec* const> records, InternalError& error) override {
    Forget();
    BuildInto(records, passing_.slots, passing_.arena, passing_.more_arenas, &passing_.homes,
              error);
  }

  void Forget() override {
    for (const auto& [record, home] : passing_.homes) {
      home->key = std::move(record->key(1));
      record->UsePoolSlots(home, 1, true);
    }
    passing_ = Passing();
  }

 private:
  // Keys built for a while, and each record's slot of key 1 to go back to.
  struct Passing {
    std::vector<std::unique_ptr<KeySlot[]>> slots;
    KeyArena arena;
    std::vector<KeyArena> more_arenas;
    std::vector<std::pair<IndexRec*, KeySlot*>> homes;
  };

  // Builds the later keys of the pending ones among `records`, their slots
  // a new block of `blocks`, their characters in the arenas; each record
  // and its old slot go to `homes` when given.
  void BuildInto(std::span<IndexRec* const> records,
                 std::vector<std::unique_ptr<KeySlot[]>>& blocks, KeyArena& arena,
                 std::vector<KeyArena>& more_arenas,
                 std::vector<std::pair<IndexRec*, KeySlot*>>* homes, InternalError& error) {
    std::vector<IndexRec*> pending;
    for (IndexRec* record : records) {
      if (record->LaterKeysPending()) pending.push_back(record);
    }
    if (pending.empty()) return;
    const auto keys = static_cast<std::size_t>(table_.key_count);
    blocks.push_back(std::make_unique<KeySlot[]>(pending.size() * keys));
    KeySlot* slots = blocks.back().get();
    if (homes != nullptr) {
      for (IndexRec* record : pending) {
        // KeySlot holds nothing but its key.
        homes->emplace_back(record, reinterpret_cast<KeySlot*>(&record->key(1)));
      }
    }
    const auto build = [&](std::size_t begin, std::size_t end, KeyArena& stretch_arena,
                           InternalError& stretch_error) {
      KeyBuilder builder(table_, 2, table_.key_count, moves_only_);
      std::mt19937 unused;  // later keys draw no random numbers
      std::string work;
      for (std::size_t i = begin; i < end; ++i) {
        if (i + kHeaderPrefetchDistance < end) {
          PrefetchHeader(games_.game(pending[i + kHeaderPrefetchDistance]->game_number));
        }
        IndexRec& record = *pending[i];
        KeySlot* own = slots + i * keys;
        own[0].key = std::move(record.key(1));
        record.UsePoolSlots(own, table_.key_count);
        builder.Build(record, games_.game(record.game_number), unused, work, stretch_arena,
                      stretch_error);
        if (stretch_error) return;
      }
    };
    InStretches(pending.size(), KeyWorkers(pending.size(), false), arena, more_arenas, error,
                build);
  }

  const GameTable& games_;
  const SortKeyTable table_;
  const bool moves_only_;
  Passing passing_;
};

}  // namespace

bool LaterKeysWaitForTies(const SortKeyTable& table) {
  if (table.key_count < 2) return false;
  // The whole move text, which copies alone share, or the eight-ply window
  // of a partial macro, which a few games share and the games too short for
  // it lack together: either way only some records need the keys after it.
  if (KindOf(table.key(1)) != KeyKind::kMoveText) return false;
  for (int k = 2; k <= table.key_count; ++k) {
    const SortKey& key = table.key(k);
    const KeyKind kind = KindOf(key);
    // A draw would take another number from the user's seed than building
    // every key does, and a range that runs backwards (or lies before the
    // first column) sets its error for other games. A move text over
    // columns or over plies, or a tag, with a sound range, never fails.
    if (kind == KeyKind::kRandom || key.from > key.to || key.from < 1) return false;
  }
  return true;
}

void AllocateIndexTable(IndexTable& index, int game_count) {
  index.Clear();
  const std::size_t count = static_cast<std::size_t>(std::max(game_count, 0));
  if (count == 0) return;
  index.pool = std::make_unique<IndexRec[]>(count);
  index.refs.reserve(count);
  // The key slots come with the keys, when the table's keys are known.
  for (std::size_t i = 0; i < count; ++i) {
    index.pool[i].UsePoolSlots(nullptr, 0);
    index.refs.emplace_back(&index.pool[i]);
  }
}

std::string_view IndexHeaderView(const GameEntry& game, std::string& buffer) {
  std::string_view header = std::string_view(game.text).substr(0, kIndexHeaderLength);
  // A 255-character cut often ends in a blank, which goes in every case.
  while (!header.empty() && header.back() == ' ') header.remove_suffix(1);
  // A stored text is squeezed line by line, so its start nearly always is
  // the header text as it stands up to its last tag: then it is not copied.
  const std::size_t length = InPlaceHeaderLength(header);
  if (length != std::string_view::npos) return header.substr(0, length);
  BuildHeaderText(header, buffer);
  return buffer;
}

std::string IndexHeaderText(const GameEntry& game) {
  std::string buffer;
  return std::string(IndexHeaderView(game, buffer));
}

KeyString ExtractKey(const GameEntry& game, std::string_view header_text, const SortKey& key,
                     const SortKeyTable& table, std::mt19937& random, std::string& work,
                     InternalError& error) {
  const KeyKind kind = KindOf(key);
  if (kind != KeyKind::kTag) return UntaggedKey(kind, game, key, random, work, error, nullptr);
  TagNames names;
  const TagSlots slots = AddTagNames(names, table, key);
  std::array<std::string_view, 2> values;
  TagValuesOfSqueezed(names, header_text, values.data());
  return TagKey(TagKeyValue(slots, values.data(), work), key, error, nullptr);
}

int FindMove(const GameEntry& game, const std::string& ply_label) {
  if (ply_label.empty()) return -1;
  const bool black = ply_label.back() == 'b';
  const std::string number = ply_label.substr(0, ply_label.size() - 1) + ".";
  const std::string_view text = game.text;
  const std::size_t move_start = static_cast<std::size_t>(std::max<int>(game.header_length, 0));
  const std::size_t found = FindFrom(text, number, move_start);
  if (found == std::string::npos) return -1;
  if (!black) return static_cast<int>(found);

  // Black's move follows the token that holds White's move ("17.e4 e5").
  const std::size_t period = found + number.size() - 1;
  const std::size_t separator = TokenEnd(text, period);
  if (separator >= text.size()) return -1;
  const std::size_t black_move = separator + 1;
  if (TokenEnd(text, black_move) >= text.size()) return -1;
  return static_cast<int>(black_move);
}

void BuildIndexRecords(const GameTable& games, const SortKeyTable& table, std::mt19937& random,
                       std::string& work, IndexTable& index, InternalError& error, bool moves_only,
                       Progress* progress, KeyBuilding building) {
  const int count = games.count();
  if (index.count() < count) index.refs.resize(static_cast<std::size_t>(count));
  // The moves alone are read once for a game's keys: a later key on them
  // would have them read a second time for every tied game.
  const bool later_wait =
      building == KeyBuilding::kLaterWhereTied && LaterKeysWaitForTies(table) &&
      !(moves_only && KindAmong(table, 2, table.key_count, KeyKind::kMoveText));
  const int built = later_wait ? 1 : table.key_count;
  index.later_keys.reset();
  if (later_wait) index.later_keys = std::make_unique<TiedLaterKeys>(games, table, moves_only);
  // The pool's records get just the slots of the keys built now.
  const auto slot_count = static_cast<std::size_t>(built);
  // Records left over beyond the games keep the slots they have.
  if (index.slots != nullptr) index.later_slots.push_back(std::move(index.slots));
  index.slots = index.pool == nullptr || slot_count == 0
                    ? nullptr
                    : std::make_unique<KeySlot[]>(static_cast<std::size_t>(count) * slot_count);
  for (int i = 0; i < count; ++i) {
    RecordRef& ref = index.refs[static_cast<std::size_t>(i)];
    if (!ref) ref = std::make_unique<IndexRec>();
  }
  const int workers = KeyWorkers(static_cast<std::size_t>(count), KindAmong(table, 1, built, KeyKind::kRandom));
  const auto build = [&](std::size_t begin, std::size_t end, KeyArena& arena,
                         InternalError& stretch_error) {
    KeyBuilder builder(table, 1, built, moves_only);
    // Random numbers are drawn on this thread alone (KeyWorkers).
    std::mt19937 unused;
    std::mt19937& draws = begin == 0 ? random : unused;
    std::string own_work;
    std::string& keys_work = begin == 0 ? work : own_work;
    for (int i = static_cast<int>(begin) + 1; i <= static_cast<int>(end); ++i) {
      // The first stretch tells the progress of them all.
      if (progress != nullptr && begin == 0) {
        progress->Tick(static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(workers));
      }
      if (i + kHeaderPrefetchDistance <= static_cast<int>(end) && builder.reads_headers())
        PrefetchHeader(games.game(i + kHeaderPrefetchDistance));
      IndexRec& record = *index.refs[static_cast<std::size_t>(i - 1)];
      const GameEntry& game = games.game(i);
      record.game_number = i;
      record.group_number = 0;
      record.disposition = kToOutput;
      // The keys change, so what an earlier sort found about them is void.
      record.NoteSortedAt(0);
      if (record.pooled()) {
        KeySlot* slots = index.slots == nullptr
                             ? nullptr
                             : index.slots.get() + static_cast<std::size_t>(i - 1) * slot_count;
        record.UsePoolSlots(slots, built, later_wait);
      }
      builder.Build(record, game, draws, keys_work, arena, stretch_error);
      if (stretch_error) return;
      // A record made alone has room for every key: it gets them all now.
      if (later_wait && !record.pooled()) {
        KeyBuilder(table, 2, table.key_count, moves_only)
            .Build(record, game, draws, keys_work, arena, stretch_error);
        if (stretch_error) return;
      }
    }
  };
  InStretches(static_cast<std::size_t>(count), workers, index.key_bytes, index.more_key_bytes, error,
              build);
}

}  // namespace quillon
