// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "sorting/order_words.h"

namespace quillon {
namespace {

constexpr unsigned char Fold(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// The sort works on a compact array instead of the records: for each record
// the order word of the key character stretch being looked at, and where the
// record stood. Records are split into ever smaller groups that agree so far,
// key by key and word by word (a most-significant-first radix sort on words),
// so the long common openings of move texts are read once per record instead
// of once per comparison. Each entry also keeps where the bytes of the key
// being looked at lie: after the first pass a pass reads the key text
// straight away instead of chasing record, key and game text for every entry
// in an order that leaps about in memory. 24 bytes: a million games sort in
// 24 MB besides their records.
struct Entry {
  std::uint64_t word = 0;
  const char* bytes = nullptr;
  std::uint32_t size = 0;
  // Where the record stood (below 2^31, as a table's count is) and, in the
  // top bit, whether the key's bytes are a game text's, whose CRs read as
  // blanks.
  std::uint32_t place = 0;

  static constexpr std::uint32_t kBreaksBit = std::uint32_t{1} << 31;
  std::uint32_t at() const { return place & ~kBreaksBit; }
  bool breaks_are_blanks() const { return (place & kBreaksBit) != 0; }
  std::string_view view() const { return {bytes, size}; }
};
static_assert(sizeof(Entry) == 24);

// Entries this far ahead have their key text fetched while the current one
// is read.
constexpr std::uint32_t kPrefetchAhead = 24;

// Entries begin..end agree on the keys before `key` and on the first `depth`
// characters of `key`. Unless `measured`, the sort first looks how far
// beyond `depth` they agree.
struct Group {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  int key = 1;
  std::size_t depth = 0;
  bool measured = false;
  // True when the entries keep the bytes of `key` already.
  bool kept = false;
};

class RecordSorter {
 public:
  // Sorts the `count` records `refs` points at, of `index`; with `later`,
  // their keys after the first are built where key 1 ties.
  RecordSorter(const SortKeyTable& table, IndexTable& index, const RecordRef* refs,
               std::uint32_t count, LaterKeys* later, Progress* progress)
      : table_(table),
        index_(index),
        refs_(refs),
        later_(table.key_count > 1 ? later : nullptr),
        flip_(table.invert ? ~std::uint64_t{0} : 0),
        progress_(progress) {
    // In file order, so the records and their game texts are read in the
    // order they lie in memory.
    entries_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      entries_[i].place = i;
      Keep(entries_[i], 1);
    }
  }

  // Orders the entries as Precedes orders their records; records equal on
  // every key and in game number keep their order. Then bit k - 1 of
  // equal_to_next(i) whether the records at sorted positions i and i + 1
  // compare equal on key k (a duplicate key) and the keys before it, as far
  // as the sort found out. False, with `error` set, when later keys could
  // not be built.
  bool Order(InternalError& error) {
    equal_to_next_.assign(entries_.size(), 0);
    groups_.push_back({0, static_cast<std::uint32_t>(entries_.size()), 1, 0, false, true});
    for (;;) {
      while (!groups_.empty()) {
        const Group group = groups_.back();
        groups_.pop_back();
        if (progress_ != nullptr) progress_->Tick(placed_);
        if (group.end - group.begin < 2) {
          placed_ += group.end - group.begin;
          continue;
        }
        if (group.key > table_.key_count) {
          OrderByGameNumber(group);
        } else {
          Split(group);
        }
      }
      if (waiting_.empty()) break;
      if (!BuildWaitingKeys(error)) return false;
    }
    return true;
  }

  // Puts the references (those the sorter was made with) in the order found
  // and, with `noted`, tells each record its position (counted from
  // `first`) and what the sort found out about it and the next. The
  // entries' words are spent, so they hold the records in between: no
  // second table of references, and the records are looked up all at once
  // rather than one after the other along the cycles of the order.
  void PutInOrder(RecordRef* refs, std::uint32_t first, bool noted) {
    for (Entry& entry : entries_) {
      entry.word = reinterpret_cast<std::uintptr_t>(refs[entry.at()].get());
    }
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
      auto* record = reinterpret_cast<IndexRec*>(entries_[i].word);
      // Every record is in one reference again once the loop ends.
      static_cast<void>(refs[i].release());
      refs[i].reset(record);
      if (!noted) continue;
      record->NoteSortedAt(first + i);
      record->keys_equal_to_next = equal_to_next_[i];
    }
  }
  std::uint8_t equal_to_next(std::uint32_t i) const { return equal_to_next_[i]; }

 private:
  const IndexRec& Record(std::uint32_t at) const { return *refs_[at]; }

  // Keeps where the bytes of the entry's key `key` lie: once per entry and
  // key, as the entry's group moves on to the key.
  void Keep(Entry& entry, int key) const {
    const KeyString& kept = Record(entry.at()).key(key);
    const std::string_view bytes = kept.bytes();
    entry.bytes = bytes.data();
    entry.size = static_cast<std::uint32_t>(bytes.size());
    entry.place = entry.at() | (kept.breaks_are_blanks() ? Entry::kBreaksBit : 0);
  }

  // Asks for the key text of the entry kPrefetchAhead past `i` at `depth`.
  void Prefetch(std::uint32_t i, std::uint32_t end, std::size_t depth) const {
    if (i + kPrefetchAhead >= end) return;
    const Entry& ahead = entries_[i + kPrefetchAhead];
    if (depth < ahead.size) __builtin_prefetch(ahead.bytes + depth);
  }

  // How far every key of the group reads like the first one's, from the
  // group's depth on (the whole key when they are all equal), or just the
  // depth when some key parts within a few words of it. Copies of one game
  // share their whole move text, and a shortened copy shares all of the
  // shorter one: block compares find that where words would walk the text
  // seven characters at a time.
  std::size_t Agreement(const Group& group, bool& all_equal) const {
    // A jump shorter than a few words is not worth reading every key for.
    constexpr std::size_t kWorthJumping = 4 * kOrderWordChars;
    const Entry& lead = entries_[group.begin];
    const std::string_view lead_bytes = lead.view();
    std::size_t agreed = lead_bytes.size();
    bool same_size = true;
    all_equal = false;
    for (std::uint32_t i = group.begin + 1; i < group.end; ++i) {
      Prefetch(i, group.end, group.depth);
      const Entry& other = entries_[i];
      const std::string_view bytes = other.view();
      same_size = same_size && bytes.size() == lead_bytes.size();
      // Mostly the whole stretch is byte for byte the same.
      const bool same_bytes =
          other.breaks_are_blanks() == lead.breaks_are_blanks() && bytes.size() >= agreed &&
          agreed >= group.depth &&
          std::memcmp(bytes.data() + group.depth, lead_bytes.data() + group.depth,
                      agreed - group.depth) == 0;
      if (!same_bytes) {
        agreed = CommonLength(lead_bytes, lead.breaks_are_blanks(), bytes,
                              other.breaks_are_blanks(), group.depth, agreed);
      }
      if (agreed < lead_bytes.size() && agreed < group.depth + kWorthJumping) return group.depth;
    }
    all_equal = same_size && agreed == lead_bytes.size();
    return agreed;
  }

  // Orders the group by the next word of its key where its keys part and
  // queues every stretch that still agrees.
  void Split(const Group& group) {
    if (!group.kept) {
      for (std::uint32_t i = group.begin; i < group.end; ++i) Keep(entries_[i], group.key);
    }
    std::size_t depth = group.depth;
    if (!group.measured) {
      bool all_equal = false;
      depth = Agreement(group, all_equal);
      if (all_equal) {
        PushNextKey(group.begin, group.end, group.key);
        return;
      }
    }
    const auto first = entries_.begin() + group.begin;
    const auto last = entries_.begin() + group.end;
    for (std::uint32_t i = group.begin; i < group.end; ++i) {
      Prefetch(i, group.end, depth);
      Entry& entry = entries_[i];
      entry.word = OrderWord(entry.view(), entry.breaks_are_blanks(), depth) ^ flip_;
    }
    const std::uint64_t lead = first->word;
    if (std::all_of(first, last, [lead](const Entry& e) { return e.word == lead; })) {
      PushNext(group.key, depth, group.begin, group.end, lead, false);
      return;
    }
    std::sort(first, last, [](const Entry& a, const Entry& b) { return a.word < b.word; });
    for (auto run = first; run != last;) {
      const auto run_end =
          std::find_if(run, last, [word = run->word](const Entry& e) { return e.word != word; });
      if (run_end - run > 1) {
        PushNext(group.key, depth, static_cast<std::uint32_t>(run - entries_.begin()),
                 static_cast<std::uint32_t>(run_end - entries_.begin()), run->word, true);
      } else {
        ++placed_;
      }
      run = run_end;
    }
  }

  // Queues the group of entries begin..end that share `word` of their key
  // at `depth`: for the key's next word, or the next key once the key has
  // ended. A group just split from others (`measured`) is likely to split
  // again at once, so its next word is read without looking for its
  // agreement.
  void PushNext(int key, std::size_t depth, std::uint32_t begin, std::uint32_t end,
                std::uint64_t word, bool measured) {
    if (((word ^ flip_) & 0xFF) < kOrderWordGoesOn) {
      PushNextKey(begin, end, key);
    } else {
      groups_.push_back({begin, end, key, depth + kOrderWordChars, measured, true});
    }
  }

  // Queues entries begin..end, equal on `key`, for the key after it. They
  // stay together whatever the later keys do, so every two of them that end
  // up side by side compare equal on `key`. Only the keys duplicate
  // marking looks at are noted. Where the later keys are still to be
  // built, the group waits for them.
  void PushNextKey(std::uint32_t begin, std::uint32_t end, int key) {
    if (key <= table_.dup_key_count) {
      const auto bit = static_cast<std::uint8_t>(1u << (key - 1));
      for (std::uint32_t i = begin; i + 1 < end; ++i) equal_to_next_[i] |= bit;
    }
    const Group next{begin, end, key + 1, 0, false, false};
    if (key == 1 && later_ != nullptr) {
      waiting_.push_back(next);
    } else {
      groups_.push_back(next);
    }
  }

  // Builds the later keys of the records of every waiting group, all in one
  // go, and queues the groups again, to be taken in the order they would
  // have been. The groups are apart, so the order they are taken in
  // changes nothing but the progress shown.
  bool BuildWaitingKeys(InternalError& error) {
    // In file order, where the references still stand: the games' headers
    // are then read in the order they lie in memory.
    std::vector<std::uint32_t> places;
    for (const Group& group : waiting_) {
      for (std::uint32_t i = group.begin; i < group.end; ++i) places.push_back(entries_[i].at());
    }
    std::sort(places.begin(), places.end());
    std::vector<IndexRec*> records;
    records.reserve(places.size());
    for (const std::uint32_t at : places) records.push_back(refs_[at].get());
    places = {};
    later_->Build(index_, records, error);
    if (error) return false;
    groups_.assign(waiting_.rbegin(), waiting_.rend());
    waiting_.clear();
    return true;
  }

  // Full ties: file order, never reversed.
  void OrderByGameNumber(const Group& group) {
    const auto first = entries_.begin() + group.begin;
    const auto last = entries_.begin() + group.end;
    for (auto entry = first; entry != last; ++entry) {
      const auto number = static_cast<std::uint32_t>(Record(entry->at()).game_number) ^ 0x80000000u;
      entry->word = (std::uint64_t{number} << 32) | entry->at();
    }
    std::sort(first, last, [](const Entry& a, const Entry& b) { return a.word < b.word; });
    placed_ += group.end - group.begin;
  }

  const SortKeyTable& table_;
  IndexTable& index_;
  const RecordRef* const refs_;
  LaterKeys* const later_;
  // Reverses every word's order when the keys are inverted.
  const std::uint64_t flip_;
  std::vector<Entry> entries_;
  std::vector<Group> groups_;
  // Groups equal on key 1 whose later keys are still to be built, in the
  // order they were queued.
  std::vector<Group> waiting_;
  std::vector<std::uint8_t> equal_to_next_;
  // Entries whose place is settled.
  std::uint64_t placed_ = 0;
  Progress* const progress_;
};

}  // namespace

int CompareKeyStrings(const KeyString& a, const KeyString& b) {
  const std::string_view x = a.bytes();
  const std::string_view y = b.bytes();
  const std::size_t common = std::min(x.size(), y.size());
  // Read alike, equal bytes are equal characters. Copies of one game have
  // identical move texts, so the common case is settled by one block
  // compare; otherwise equal stretches are skipped eight bytes at a time and
  // only differing bytes are read and folded.
  const bool a_breaks = a.breaks_are_blanks();
  const bool b_breaks = b.breaks_are_blanks();
  const bool alike = a_breaks == b_breaks;
  if (!alike || std::memcmp(x.data(), y.data(), common) != 0) {
    std::size_t i = 0;
    for (;;) {
      while (alike && i + 8 <= common) {
        std::uint64_t u = 0;
        std::uint64_t v = 0;
        std::memcpy(&u, x.data() + i, 8);
        std::memcpy(&v, y.data() + i, 8);
        if (u != v) break;
        i += 8;
      }
      const std::size_t stop = alike ? std::min(common, i + 8) : common;
      for (; i < stop; ++i) {
        const unsigned char u = Fold(a_breaks && x[i] == '\r' ? ' ' : x[i]);
        const unsigned char v = Fold(b_breaks && y[i] == '\r' ? ' ' : y[i]);
        if (u != v) return u < v ? -1 : 1;
      }
      if (i >= common) break;
    }
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

bool Precedes(const SortKeyTable& table, const IndexRec* a, const IndexRec* b,
              InternalError& error) {
  if (a == nullptr || b == nullptr) {
    error.Set("Nil sort structure");
    return false;
  }
  for (int k = 1; k <= table.key_count; ++k) {
    const KeyString& x = a->key(k);
    const KeyString& y = b->key(k);
    if (x.empty() && y.empty()) continue;
    // Absent sorts first; the invert flag turns that round like any other
    // comparison.
    int order = 0;
    if (x.empty()) {
      order = -1;
    } else if (y.empty()) {
      order = 1;
    } else {
      order = CompareKeyStrings(x, y);
    }
    if (order == 0) continue;
    if (table.invert) order = -order;
    return order < 0;
  }
  // File order settles full ties, whatever the invert flag, so the order is
  // total and games equal on every key keep their order.
  return a->game_number < b->game_number;
}

void SortIndexTable(const SortKeyTable& table, IndexTable& index, int first, int last,
                    InternalError& error, Progress* progress) {
  first = std::max(first, 1);
  last = std::min(last, index.count());
  if (first > last) return;
  const auto begin = index.refs.begin() + (first - 1);
  const auto end = index.refs.begin() + last;
  // Checked once up front: the sort itself may not look at every record,
  // and a hole in the table must never go unnoticed.
  if (std::any_of(begin, end, [](const auto& ref) { return ref == nullptr; })) {
    error.Set("Nil sort structure");
    return;
  }
  const auto count = static_cast<std::uint32_t>(end - begin);
  RecordSorter sorter(table, index, &*begin, count, index.later_keys.get(), progress);
  if (!sorter.Order(error)) return;
  // Told to each record for duplicate marking, when there is any.
  const bool noted = table.dup_key_count > 0;
  // Only this sort's positions may stand in the table, or a record outside
  // the stretch could pass for the next of one inside.
  const auto forget = [](RecordRef& ref) {
    if (ref) ref->NoteSortedAt(0);
  };
  if (noted) {
    std::for_each(index.refs.begin(), begin, forget);
    std::for_each(end, index.refs.end(), forget);
  }
  sorter.PutInOrder(&*begin, static_cast<std::uint32_t>(first), noted);
}

}  // namespace quillon
