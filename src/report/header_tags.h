// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tag pairs of a game's header as the report shows them, and the
// changes between two forms of one header.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct TagPair {
  std::string name;
  std::string value;
};

// Every line of `header` (lines joined by CR) of the form [Name "value"], in
// order; other lines are left out. The value is what stands between the
// first and the last quote of the line.
std::vector<TagPair> HeaderTagPairs(std::string_view header);

// The value of tag `name` (exact name) in `pairs`; nothing when absent.
std::optional<std::string> PairValue(const std::vector<TagPair>& pairs, std::string_view name);

struct HeaderChange {
  std::string tag;
  std::optional<std::string> old_value;  // nothing: the tag was added
  std::optional<std::string> new_value;  // nothing: the tag was removed
};

// What turned `before` into `after`: tags whose value changed or that were
// added, in the order of `after`, then tags that were removed.
std::vector<HeaderChange> HeaderChanges(const std::vector<TagPair>& before,
                                        const std::vector<TagPair>& after);

}  // namespace quillon
