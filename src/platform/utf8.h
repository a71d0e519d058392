// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoding UTF-8 where a game text may hold anything: bytes of old files
// that are not UTF-8 are told apart from well-formed sequences one byte at a
// time, so neither the screen nor the text helpers ever split a sequence.

#include <cstddef>
#include <string_view>

namespace quillon {

// Length in bytes (2 to 4) of the well-formed multi-byte UTF-8 sequence that
// starts at `offset` of `bytes`, storing its code point; 0 when the byte
// there is ASCII, or is not the start of a well-formed sequence (overlong
// forms, surrogates and cut sequences are not).
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t offset, char32_t& code_point);

// The largest length of at most `max_bytes` at which `bytes` can be cut
// without splitting a well-formed sequence (bytes that are not UTF-8 can be
// cut anywhere).
std::size_t Utf8CutLength(std::string_view bytes, std::size_t max_bytes);

}  // namespace quillon
