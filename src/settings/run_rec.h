// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings kept between runs. In memory a plain record; in the settings
// file a 296-byte image with fixed offsets (see settings_file.h).

#include <array>
#include <cstdint>
#include <string>

namespace quillon {

constexpr int kRuleItems = 9;
// The name fields of the settings file hold this many characters. A longer
// name is used for the run it was given in but never stored (a cut one
// would name another file), and the program says so with this line.
constexpr std::size_t kSettingsNameLength = 127;
constexpr char kNameNotStoredLine[] =
    " The name has more than 127 characters: it is used for this run but not kept in the "
    "settings";

// True when the name fits a name field of the settings file.
inline bool FitsSettingsName(const std::string& name) { return name.size() <= kSettingsNameLength; }

struct RunRec {
  std::string version;                            // "@4.0"; at most 7 characters
  std::array<std::int16_t, kRuleItems> points{};  // item i is points[i - 1]
  std::string resolve_file_name;                  // at most 127 characters
  std::string written_back_name;                  // at most 127 characters
  std::int16_t run_counter = 0;
  std::int16_t date_variation = 0;  // allowable date variation, years
  bool written_back = false;
  std::uint8_t installed_rule = 0;  // 0 none, 1 to 4
};

}  // namespace quillon
