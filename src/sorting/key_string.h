#pragma once
// A key string of an index record. It holds its own characters, or it
// refers to a stretch of a stored game's move text that reads as the key
// once every line break in it is read as a blank: the whole move text, a key
// of every macro, is then kept once, in the game table, instead of twice.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace quillon {

class KeyString {
 public:
  KeyString() = default;
  // A key of its own characters; empty is absent.
  KeyString(std::string own) : own_(std::move(own)) {}  // NOLINT: keys are made from strings
  KeyString(const char* own) : own_(own) {}             // NOLINT

  // The stretch text[offset, offset + length) of a game text, whose line
  // breaks stand for blanks. The stretch keeps its place counted from the
  // end of the text, so a header that grows or shrinks (a tag added or
  // edited) leaves it pointing at the same moves. `text` must outlive the key.
  static KeyString InGameText(const std::string& text, std::size_t offset, std::size_t length) {
    KeyString key;
    key.game_text_ = &text;
    key.from_end_ = text.size() - offset;
    key.length_ = length;
    return key;
  }

  bool empty() const { return size() == 0; }
  std::size_t size() const { return game_text_ != nullptr ? length_ : own_.size(); }
  // The stored bytes: in a stretch of a game text a CR stands for a blank
  // (see breaks_are_blanks).
  std::string_view bytes() const {
    if (game_text_ == nullptr) return own_;
    return std::string_view(game_text_->data() + (game_text_->size() - from_end_), length_);
  }
  // True when the bytes are a game text's, whose CRs read as blanks.
  bool breaks_are_blanks() const { return game_text_ != nullptr; }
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
  std::string own_;
  const std::string* game_text_ = nullptr;
  std::size_t from_end_ = 0;
  std::size_t length_ = 0;
};

// How many leading characters a and b have in common, line breaks of a game
// text read as blanks and nothing folded: the first position from `from` on
// where they differ, or the end of the shorter one, but at most `limit`.
std::size_t CommonLength(const KeyString& a, const KeyString& b, std::size_t from = 0,
                         std::size_t limit = std::string_view::npos);

}  // namespace quillon
