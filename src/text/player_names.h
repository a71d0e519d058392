// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form in which two spellings of one player's surname compare equal.

#include <string>
#include <string_view>

namespace quillon {

// The surname of `name` as the review page reads it, its first word (words
// are separated by blanks and tabs, and a comma ends the first one, as in
// "Smith,John"), without the comma and folded so that case and accents do
// not count: "Réti", "RETI" and "Reti, R." give one text. Bytes that are not UTF-8 are read as
// Windows-1252 characters, as the screen shows them. Empty when the name has no word.
std::string ComparableSurname(std::string_view name);

}  // namespace quillon
