// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key string of an index record. It holds its own characters, views
// characters an index table keeps for it (see KeyArena), or refers to a
// stretch of a stored game's move text that reads as the key once every line
// break in it is read as a blank: the whole move text, a key of every macro,
// is then kept once, in the game table, instead of twice.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "gametext/game_text.h"

namespace quillon {

class KeyString {
 public:
  KeyString() = default;
  // A key of its own characters, copied; empty is absent.
  KeyString(std::string_view own) { Own(own); }                            // NOLINT: keys are
  KeyString(const std::string& own) : KeyString(std::string_view(own)) {}  // NOLINT: made from
  KeyString(const char* own) : KeyString(std::string_view(own)) {}         // NOLINT: strings
  KeyString(const KeyString& other) { CopyFrom(other); }
  KeyString(KeyString&& other) noexcept { TakeFrom(other); }
  KeyString& operator=(const KeyString& other) {
    if (this != &other) {
      Release();
      CopyFrom(other);
    }
    return *this;
  }
  KeyString& operator=(KeyString&& other) noexcept {
    if (this != &other) {
      Release();
      TakeFrom(other);
    }
    return *this;
  }
  ~KeyString() { Release(); }

  // The longest game text a key can refer to (InGameText); a key of a
  // longer one holds its own characters.
  static constexpr std::size_t kLongestReferredText = (std::size_t{1} << 30) - 1;

  // The stretch text[offset, offset + length) of a game text, whose line
  // breaks stand for blanks. The text is at most kLongestReferredText bytes. The stretch keeps its
  // place counted from the end of the text, so a header that grows or shrinks (a tag added or
  // edited) leaves it pointing at the same moves. `text` must outlive the key.
  static KeyString InGameText(const GameText& text, std::size_t offset, std::size_t length) {
    KeyString key;
    key.game_text_ = &text;
    key.SetShape(Kind::kGameText, length, text.size() - offset);
    return key;
  }
  // Not of a text made for the call (from a std::string, say): it would be
  // gone before the key.
  static KeyString InGameText(const GameText&& text, std::size_t offset,
                              std::size_t length) = delete;
  // A view of characters kept elsewhere (an index table's KeyArena), which
  // must outlive the key and every copy of it.
  static KeyString Stored(std::string_view kept) {
    KeyString key;
    if (kept.empty()) return key;
    key.bytes_ = kept.data();
    key.SetShape(Kind::kStored, kept.size());
    return key;
  }

  bool empty() const { return size() == 0; }
  std::size_t size() const { return length_; }
  // The stored bytes: in a stretch of a game text a CR stands for a blank
  // (see breaks_are_blanks).
  std::string_view bytes() const {
    if (kind() != Kind::kGameText) return std::string_view(bytes_, size());
    return std::string_view(game_text_->data() + (game_text_->size() - (place_ & kPlaceMask)),
                            size());
  }
  // True when the bytes are a game text's, whose CRs read as blanks.
  bool breaks_are_blanks() const { return kind() == Kind::kGameText; }
  // Character i of the key.
  char operator[](std::size_t i) const {
    const char c = bytes()[i];
    return c == '\r' && breaks_are_blanks() ? ' ' : c;
  }
  // The key's characters, as a string of its own.
  std::string str() const;
  // Characters pos .. pos + n - 1 (fewer at the end), as a string of its own.
  std::string substr(std::size_t pos, std::size_t n) const;
  // The last n characters (all of a shorter key), as a string of its own.
  std::string tail(std::size_t n) const { return substr(size() > n ? size() - n : 0, n); }
  explicit operator std::string() const { return str(); }

  void clear() { *this = KeyString(); }

  // Equal characters, line breaks of a game text read as blanks.
  friend bool operator==(const KeyString& a, const KeyString& b);
  friend bool operator==(const KeyString& a, std::string_view b);
  friend bool operator==(const KeyString& a, const std::string& b) {
    return a == std::string_view(b);
  }
  friend bool operator==(const KeyString& a, const char* b) { return a == std::string_view(b); }
  friend std::ostream& operator<<(std::ostream& out, const KeyString& key) {
    return out << key.str();
  }

 private:
  // kOwn bytes are this key's heap block (none when empty); kStored bytes
  // belong to an arena; kGameText refers to a game text.
  enum class Kind : std::uint32_t { kOwn = 0, kStored = 1, kGameText = 2 };
  // The kind and a stretch's place share one word: game texts are far
  // below 2^30 bytes.
  static constexpr unsigned kKindShift = 30;
  static constexpr std::uint32_t kPlaceMask = (std::uint32_t{1} << kKindShift) - 1;

  Kind kind() const { return static_cast<Kind>(place_ >> kKindShift); }
  void SetShape(Kind kind, std::size_t length, std::size_t from_end = 0) {
    length_ = static_cast<std::uint32_t>(length);
    place_ =
        static_cast<std::uint32_t>(from_end) | (static_cast<std::uint32_t>(kind) << kKindShift);
  }

  void Own(std::string_view own);
  void CopyFrom(const KeyString& other);
  // Inline: every record's keys are moved in place as they are built.
  void TakeFrom(KeyString& other) {
    CopyPointer(other);
    length_ = other.length_;
    place_ = other.place_;
    other.bytes_ = "";
    other.length_ = 0;
    other.place_ = 0;  // own and empty
  }
  // The pointer member of the other key's kind, nothing else.
  void CopyPointer(const KeyString& other) {
    if (other.kind() == Kind::kGameText) {
      game_text_ = other.game_text_;
    } else {
      bytes_ = other.bytes_;
    }
  }
  void Release() {
    if (kind() == Kind::kOwn && size() != 0) delete[] bytes_;
  }

  // Sixteen bytes, not a std::string: a table holds eight keys for each of
  // thousands of games.
  // Never null, not even when empty: the bytes go to memcmp and the like.
  union {
    const char* bytes_ = "";
    const GameText* game_text_;
  };
  std::uint32_t length_ = 0;
  // The kind in the top bits; below them, for a stretch of a game text,
  // where it starts counted from the end of the text.
  std::uint32_t place_ = 0;
};

// The characters of the keys of one index table, copied into large blocks
// that never move: a key views them instead of holding a heap string of its
// own, and the whole table's keys go in a few allocations.
class KeyArena {
 public:
  // A copy of `bytes` that stays in place until Clear or the arena's end.
  std::string_view Store(std::string_view bytes) {
    // Inline for the usual short piece that fits where the last one ended:
    // a table stores several for every game.
    if (bytes.empty() || bytes.size() > room_ || bytes.size() > kLongPiece)
      return StoreElsewhere(bytes);
    char* at = next_;
    next_ += bytes.size();
    room_ -= bytes.size();
    std::memcpy(at, bytes.data(), bytes.size());
    return std::string_view(at, bytes.size());
  }
  // Frees every block: no key may view them any more.
  void Clear();

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  // A longer piece (a window of moves) gets a block of its own and leaves
  // the current block's room for the short ones.
  static constexpr std::size_t kLongPiece = kBlockSize / 8;

  // Store for an empty or long piece, or one that needs a fresh block.
  std::string_view StoreElsewhere(std::string_view bytes);

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t room_ = 0;
};

// How many leading characters a and b have in common, line breaks of a game
// text read as blanks and nothing folded: the first position from `from` on
// where they differ, or the end of the shorter one, but at most `limit`.
std::size_t CommonLength(const KeyString& a, const KeyString& b, std::size_t from = 0,
                         std::size_t limit = std::string_view::npos);
// The same for keys given by their stored bytes and whether those are a game
// text's (CRs read as blanks): for a sort that keeps them at hand.
std::size_t CommonLength(std::string_view x, bool x_breaks, std::string_view y, bool y_breaks,
                         std::size_t from, std::size_t limit);

}  // namespace quillon
