// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a stored game and the large blocks that hold the texts as
// read. A million games' texts as a million heap blocks would cost a
// million block headers and a string object each; in a few large blocks
// they cost nearly nothing but their bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// A game text, read as a std::string_view. As read it views bytes a
// TextArena keeps; a text that changes gets a heap block of its own, and
// the bytes it viewed stay where they were, unused. A copy is a text of its
// own, so that a game copied out of a table outlives the table; View
// shares the bytes instead.
//
// Twelve bytes, four-aligned, so that a game entry holds it and its other
// fields in 32 bytes.
class GameText {
 public:
  // The longest text: its size and whether it owns its bytes share a word.
  static constexpr std::size_t kLongest = (std::size_t{1} << 31) - 1;

  GameText() { SetData(""); }
  // A text of its own, copied from `text` (at most kLongest bytes).
  GameText(std::string_view text) { Own(text); }                             // NOLINT: texts
  GameText(const std::string& text) : GameText(std::string_view(text)) {}  // NOLINT: are made
  GameText(const char* text) : GameText(std::string_view(text)) {}         // NOLINT: from strings
  // A view of bytes kept elsewhere (a TextArena), which must outlive the
  // text and every copy of it.
  static GameText View(std::string_view kept) {
    GameText text;
    text.SetData(kept.empty() ? "" : kept.data());
    text.size_ = static_cast<std::uint32_t>(kept.size());
    return text;
  }

  GameText(const GameText& other) { CopyFrom(other); }
  GameText(GameText&& other) noexcept { TakeFrom(other); }
  GameText& operator=(const GameText& other) {
    if (this != &other) {
      GameText copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  GameText& operator=(GameText&& other) noexcept {
    if (this != &other) {
      Release();
      TakeFrom(other);
    }
    return *this;
  }
  GameText& operator=(std::string_view text) { return *this = GameText(text); }
  GameText& operator=(const std::string& text) { return *this = GameText(text); }
  GameText& operator=(const char* text) { return *this = GameText(text); }
  ~GameText() { Release(); }

  // Makes the text a new block of its own of `size` bytes (at most
  // kLongest) and returns them for the caller to fill. The old bytes stay
  // readable until then only when they are a view; so a caller that builds
  // the new text from the old one builds it in another GameText.
  char* Rewrite(std::size_t size);

  const char* data() const {
    const char* data;
    std::memcpy(&data, data_, sizeof data);
    return data;
  }
  std::size_t size() const { return size_ & kSizeMask; }
  bool empty() const { return size() == 0; }
  // True when the bytes are this text's own block, not a view.
  bool owns() const { return (size_ & kOwnsBit) != 0; }

  std::string_view view() const { return std::string_view(data(), size()); }
  operator std::string_view() const { return view(); }  // NOLINT: read as a string_view
  const char* begin() const { return data(); }
  const char* end() const { return data() + size(); }
  char operator[](std::size_t i) const { return data()[i]; }
  char front() const { return data()[0]; }
  char back() const { return data()[size() - 1]; }
  std::string_view substr(std::size_t pos, std::size_t n = std::string_view::npos) const {
    return view().substr(pos, n);
  }
  std::size_t find(std::string_view what, std::size_t pos = 0) const {
    return view().find(what, pos);
  }
  std::size_t find(char c, std::size_t pos = 0) const { return view().find(c, pos); }
  std::size_t rfind(std::string_view what, std::size_t pos = std::string_view::npos) const {
    return view().rfind(what, pos);
  }
  std::size_t rfind(char c, std::size_t pos = std::string_view::npos) const {
    return view().rfind(c, pos);
  }
  bool starts_with(std::string_view what) const { return view().starts_with(what); }
  bool ends_with(std::string_view what) const { return view().ends_with(what); }
  int compare(std::string_view other) const { return view().compare(other); }
  // The bytes as a string of their own.
  std::string str() const { return std::string(view()); }

  friend bool operator==(const GameText& a, const GameText& b) { return a.view() == b.view(); }
  friend bool operator==(const GameText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const GameText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const GameText& a, const char* b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const GameText& text) {
    return out << text.view();
  }

 private:
  static constexpr std::uint32_t kOwnsBit = std::uint32_t{1} << 31;
  static constexpr std::uint32_t kSizeMask = kOwnsBit - 1;

  void SetData(const char* data) { std::memcpy(data_, &data, sizeof data); }
  void Own(std::string_view text);
  void CopyFrom(const GameText& other) { Own(other.view()); }
  void TakeFrom(GameText& other) {
    std::memcpy(data_, other.data_, sizeof data_);
    size_ = other.size_;
    other.SetData("");
    other.size_ = 0;
  }
  void Release() {
    if (owns()) delete[] data();
  }

  // The pointer as bytes: a pointer member would make the text 8-aligned
  // and, in a game entry, 16 bytes. Never null, not even when empty.
  alignas(4) unsigned char data_[sizeof(const char*)];
  // The size, and in its top bit whether the bytes are the text's own.
  std::uint32_t size_ = 0;
};

static_assert(sizeof(GameText) == 12 && alignof(GameText) == 4);

// The game texts as read, copied into large blocks that never move: each
// text stays in one block, and a block is freed only with the arena.
//
// A text may be given room behind it to grow into, so that the tags that
// mark copies (two conflict tags at most) go into a long text without a new
// place: a changed long text in a new place would leave the old one unused
// (with many changed, the memory of their texts twice). The byte after each
// stored text tells how much room follows it.
class TextArena {
 public:
  TextArena() = default;
  TextArena(TextArena&&) = default;
  TextArena& operator=(TextArena&&) = default;
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  // The most room a text may get.
  static constexpr std::size_t kMostRoom = 255;

  // A copy of `bytes` (at most GameText::kLongest) that stays in place
  // until Clear or the arena's end, with `room` bytes (at most kMostRoom)
  // behind it for Replace.
  std::string_view Store(std::string_view bytes, std::size_t room = 0) {
    // Inline for the usual text that fits where the last one ended.
    const std::size_t taken = bytes.size() + 1 + room;
    if (taken > room_) return StoreElsewhere(bytes, room);
    char* at = next_;
    next_ += taken;
    room_ -= taken;
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    at[bytes.size()] = static_cast<char>(room);
    return std::string_view(at, bytes.size());
  }
  // `text`, a text Store handed out or Replace made, with its bytes
  // [at, at + length) replaced by `with`, in its own place when the room
  // behind it allows; otherwise an empty view (data() null) and the text
  // is unchanged. Nothing else may view the old bytes.
  std::string_view Replace(std::string_view text, std::size_t at, std::size_t length,
                           std::string_view with);
  // Frees every block: no text may view them any more.
  void Clear();
  // Takes over every block of `from`, which is left empty: the texts that
  // view them stay valid, since a block never moves.
  void TakeBlocksOf(TextArena&& from);
  // How many blocks the arena holds, and their bytes in all.
  std::size_t block_count() const { return blocks_.size(); }
  std::size_t reserved_bytes() const;

  // The first block's size; each next one is twice the last, up to
  // kLargestBlock. A text longer than the block it would open gets a block
  // of its own size.
  static constexpr std::size_t kFirstBlock = std::size_t{1} << 20;
  static constexpr std::size_t kLargestBlock = std::size_t{64} << 20;

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
  };
  // Store for a text that does not fit the room of the current block.
  std::string_view StoreElsewhere(std::string_view bytes, std::size_t room);
  // The block that holds `text` and the byte after it, or null.
  const Block* BlockOf(std::string_view text) const;

  std::vector<Block> blocks_;
  char* next_ = nullptr;
  std::size_t room_ = 0;
  std::size_t next_block_ = kFirstBlock;
};

}  // namespace quillon
