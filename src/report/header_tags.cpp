// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/header_tags.h"

namespace quillon {

// Turns header text into name and value pairs, and lists what differs between two such sets of
// pairs. The comparison goes by tag name through PairValue, in two passes: the later set is
// checked against the earlier one for new and altered tags, then the earlier against the later for
// tags that are gone. Lines that do not have the shape of a tag are skipped without an error.
std::vector<TagPair> HeaderTagPairs(std::string_view header) {
  std::vector<TagPair> pairs;
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find('\r', start);
    if (end == std::string_view::npos) end = header.size();
    std::string_view line = header.substr(start, end - start);
    // Moved on before the checks, since each of them may continue the loop. After a last line
    // without CR, start becomes size + 1, which also ends the loop.
    start = end + 1;
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (line.size() < 4 || line.front() != '[' || line.back() != ']') continue;
    const std::size_t first_quote = line.find('"');
    const std::size_t last_quote = line.rfind('"');
    // With a single quote in the line, both searches find the same one, and there is no value to
    // take.
    if (first_quote == std::string_view::npos || last_quote == first_quote) continue;
    // Since the line starts with a bracket, first_quote is at least 1 and the length cannot wrap.
    // For [Event "A "B" C"] the name is Event, once its trailing space is cut, and the value is A
    // "B" C.
    std::string_view name = line.substr(1, first_quote - 1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // This also drops [""], which is long enough to pass the length check but has no name.
    if (name.empty() || name.find(' ') != std::string_view::npos) continue;
    pairs.push_back({std::string(name),
                     std::string(line.substr(first_quote + 1, last_quote - first_quote - 1))});
  }
  return pairs;
}

// The scan stops at the first pair with that name, so an earlier pair wins over a later one. An
// empty value still counts as present.
std::optional<std::string> PairValue(const std::vector<TagPair>& pairs, std::string_view name) {
  for (const TagPair& pair : pairs) {
    if (pair.name == name) return pair.value;
  }
  return std::nullopt;
}

std::vector<HeaderChange> HeaderChanges(const std::vector<TagPair>& before,
                                        const std::vector<TagPair>& after) {
  std::vector<HeaderChange> changes;
  for (const TagPair& pair : after) {
    std::optional<std::string> old_value = PairValue(before, pair.name);
    // A tag missing from the earlier set has no old value, so it gets past this test even when its
    // new value is empty, and is recorded as added.
    if (old_value && *old_value == pair.value) continue;
    changes.push_back({pair.name, old_value, pair.value});
  }
  for (const TagPair& pair : before) {
    // Tests for presence and not for the value: a tag that is still there with an empty value is
    // not a removal.
    if (!PairValue(after, pair.name)) changes.push_back({pair.name, pair.value, std::nullopt});
  }
  return changes;
}

}  // namespace quillon
