// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a game most likely starts in the bytes of a game file: the places a
// file is cut at to read its parts on several threads at once.

#include <cstddef>
#include <string_view>

namespace quillon {

// The offset in `bytes` of the first line start at or after `from` where a
// game most likely starts: a line that opens with an Event tag after a
// non-empty line that ends in a result word, only blank lines between them.
// A line start is a byte after a LF or after a CR that no LF follows; the
// line before must end within `bytes`. npos when there is none.
std::size_t LikelyGameStart(std::string_view bytes, std::size_t from);

}  // namespace quillon
