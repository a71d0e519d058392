// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Joining the headers of copies of one game: the kept copy's header, with
// every tag it lacks or leaves vaguer taken from the other copies. A value
// that contradicts another copy's is never replaced; the contradiction is
// listed instead, so the user can settle it.

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// One tag pair of a stored header; the value as its bytes stand between
// the quotes (escapes kept).
struct HeaderTag {
  std::string name;
  std::string value;
};

// The tags of a stored header (lines joined by CR, each line one or more
// "[Name "value"]" pairs). False when some line is not made of tag pairs,
// as in a header of plain lines: such a header cannot be joined.
bool ReadHeaderTags(std::string_view header, std::vector<HeaderTag>& tags);

// A tag taken into the kept header.
struct TagTaken {
  std::string name;
  std::string old_value;  // the kept copy's value; empty when it had none
  bool was_missing = false;
  std::string value;
  int copy = 0;  // 1-based number of the copy it came from
};

// A tag on which some copy holds a value that contradicts the kept one (or,
// where the kept copy has none, the copies contradict each other).
struct TagConflict {
  std::string name;
  std::string kept_value;  // empty when the kept copy has no such tag
  bool kept_missing = false;
  std::string other_value;
  int copy = 0;
};

struct HeaderMergeResult {
  bool readable = false;    // every header is made of tag pairs
  int unreadable_copy = 0;  // the first copy whose header is not, when not readable
  // Copies whose White or Black contradicts the kept copy's, or that start
  // from another position (FEN): another game with the same moves, or
  // another spelling the join cannot judge. Nothing is taken from them and
  // their values are not listed.
  std::vector<int> left_out;
  std::vector<TagTaken> taken;
  std::vector<TagConflict> conflicts;
  // The kept header with the taken values: changed values replaced where
  // they stand, missing tags inserted after the tag they follow in the copy
  // they come from. Byte for byte the kept header when nothing is taken.
  std::string header;
};

// Joins `headers` (the stored headers of the copies, in group order) into
// the one of copy `kept` (1-based). Vague values are empty, all "?" or "-";
// a date is vaguer than another where it has "?" and the other digits and
// they agree elsewhere; a White or Black name is vaguer than a longer one
// whose words it holds, each whole or as its start (an initial), one word
// at least whole, or the same words in more characters ("Anderssen, Adolf"
// for "Adolf Anderssen"). Result, FEN and SetUp are never taken: a
// difference in them is listed. Where the other copies disagree with each
// other, nothing is taken.
HeaderMergeResult MergeHeaders(const std::vector<std::string_view>& headers, int kept);

// True when name `a` is a vaguer form of name `b`, as the merge judges it.
bool IsVaguerName(std::string_view a, std::string_view b);

}  // namespace quillon
