// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes of a game text as characters: what old files meant by the bytes
// that are not UTF-8.

#include <string>
#include <string_view>

namespace quillon {

// Shows bytes that are not valid UTF-8 as their Windows-1252 characters in
// UTF-8, so old files display as intended; valid UTF-8 passes unchanged.
std::string DisplayBytes(std::string_view bytes);

}  // namespace quillon
