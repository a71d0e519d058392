#include "sorting/sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quillon {
namespace {

constexpr unsigned char Fold(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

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
                    InternalError& error) {
  first = std::max(first, 1);
  last = std::min(last, index.count());
  if (first > last) return;
  const auto begin = index.refs.begin() + (first - 1);
  const auto end = index.refs.begin() + last;
  // Checked once up front: the sort itself may not compare every pair, and a
  // hole in the table must never go unnoticed.
  if (std::any_of(begin, end, [](const auto& ref) { return ref == nullptr; })) {
    error.Set("Nil sort structure");
    return;
  }
  std::sort(begin, end,
            [&](const std::unique_ptr<IndexRec>& a, const std::unique_ptr<IndexRec>& b) {
              return Precedes(table, a.get(), b.get(), error);
            });
}

}  // namespace quillon
