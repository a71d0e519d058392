// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Editing a short text on a line-reading console: the current value is shown
// and the user types a correction line right under it. A character replaces
// the one above it, a blank keeps it, "*" blanks it out; the value is then
// squeezed and shown again until an empty line accepts it.

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace quillon {

// How long the texts of one edit may be: what the value may grow to, what
// of it an emptied value falls back to, and how much of a typed correction
// line is kept. The defaults are those of a header value.
struct UnderwriteLimits {
  std::size_t value = 255;
  std::size_t original = 127;
  std::size_t correction = 127;
};

// A file name is edited whole: one character more than the longest path
// the system takes is kept, so a name that is too long is refused by the
// caller instead of being cut into one that fits.
constexpr UnderwriteLimits kFileNameEditLimits{PATH_MAX, PATH_MAX, PATH_MAX};

// Lets the user correct `value` under `label` (at most 63 characters) until
// an empty line accepts it. A line of just "*", "h", "H", "q" or "Q" ends at
// once with the value set to that character, letters upper-cased; the caller
// decides what they mean (there is no quit check here). Emptying the value
// restores the text it had on entry, and "<+>" grows into "+++++++<+>".
// End of input ends the program like a quit.
void UnderwriteEdit(Console& console, std::string_view label, std::string& value,
                    const UnderwriteLimits& limits = {});

// Applies one correction line to `value`, as the editor does for each line
// it reads after the one-character replies were handled. `original` is what
// an emptied value falls back to.
void ApplyUnderwrite(const std::string& line, const std::string& original, std::string& value,
                     const UnderwriteLimits& limits = {});

}  // namespace quillon
