// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/key_string.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/byte_words.h"

namespace quillon {
namespace {

// The first position from `from` on, below `end`, where x and y hold
// different bytes; `end` when there is none.
std::size_t SameBytes(const char* x, const char* y, std::size_t from, std::size_t end) {
  constexpr std::size_t kBlock = 128;
  std::size_t i = from;
  // Most often the rest is all equal: one block compare says so.
  if (i >= end || std::memcmp(x + i, y + i, end - i) == 0) return end;
  while (i + kBlock <= end && std::memcmp(x + i, y + i, kBlock) == 0) i += kBlock;
  for (; i + 8 <= end; i += 8) {
    std::uint64_t u = 0;
    std::uint64_t v = 0;
    std::memcpy(&u, x + i, 8);
    std::memcpy(&v, y + i, 8);
    // Byte j of a word is position i + j: the lowest differing byte is the first.
    if (u != v) return i + static_cast<std::size_t>(std::countr_zero(u ^ v)) / 8;
  }
  while (i < end && x[i] == y[i]) ++i;
  return i;
}

}  // namespace

void KeyString::Own(std::string_view own) {
  if (own.empty()) return;
  char* bytes = new char[own.size()];
  std::memcpy(bytes, own.data(), own.size());
  bytes_ = bytes;
  SetShape(Kind::kOwn, own.size());
}

void KeyString::CopyFrom(const KeyString& other) {
  if (other.kind() == Kind::kOwn) {
    bytes_ = "";
    SetShape(Kind::kOwn, 0);
    Own(other.bytes());
    return;
  }
  CopyPointer(other);
  length_ = other.length_;
  place_ = other.place_;
}

std::string_view KeyArena::StoreElsewhere(std::string_view bytes) {
  if (bytes.empty()) return {};
  char* at = nullptr;
  if (bytes.size() > kLongPiece) {
    blocks_.emplace_back(new char[bytes.size()]);
    at = blocks_.back().get();
  } else {
    if (bytes.size() > room_) {
      // Not zero-filled: a page is touched only when keys are written to it.
      blocks_.emplace_back(new char[kBlockSize]);
      next_ = blocks_.back().get();
      room_ = kBlockSize;
    }
    at = next_;
    next_ += bytes.size();
    room_ -= bytes.size();
  }
  std::memcpy(at, bytes.data(), bytes.size());
  return std::string_view(at, bytes.size());
}

void KeyArena::Clear() {
  blocks_.clear();
  next_ = nullptr;
  room_ = 0;
}

std::string KeyString::str() const { return substr(0, size()); }

std::string KeyString::substr(std::size_t pos, std::size_t n) const {
  std::string text(bytes().substr(pos, n));
  if (breaks_are_blanks()) {
    for (char& c : text) c = c == '\r' ? ' ' : c;
  }
  return text;
}

bool operator==(const KeyString& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

bool operator==(const KeyString& a, const KeyString& b) {
  if (a.size() != b.size()) return false;
  // Keys whose bytes are their characters compare at once.
  if (!a.breaks_are_blanks() && !b.breaks_are_blanks()) return a.bytes() == b.bytes();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

std::size_t CommonLength(const KeyString& a, const KeyString& b, std::size_t from,
                         std::size_t limit) {
  return CommonLength(a.bytes(), a.breaks_are_blanks(), b.bytes(), b.breaks_are_blanks(), from,
                      limit);
}

std::size_t CommonLength(std::string_view x, bool x_breaks, std::string_view y, bool y_breaks,
                         std::size_t from, std::size_t limit) {
  const auto read = [](std::string_view bytes, bool breaks, std::size_t i) {
    return breaks && bytes[i] == '\r' ? ' ' : bytes[i];
  };
  const std::size_t common = std::min({x.size(), y.size(), limit});
  std::size_t i = std::min(from, common);
  if (x_breaks != y_breaks) {
    while (i < common && read(x, x_breaks, i) == read(y, y_breaks, i)) ++i;
    return i;
  }
  // Read alike, equal bytes are equal characters, so whole stretches are
  // skipped at block-compare speed (copies of one game share their whole
  // move text); of unequal bytes only a CR against a blank in game texts
  // still reads alike.
  for (;;) {
    i = SameBytes(x.data(), y.data(), i, common);
    if (i == common || read(x, x_breaks, i) != read(y, y_breaks, i)) return i;
    ++i;
  }
}

}  // namespace quillon
