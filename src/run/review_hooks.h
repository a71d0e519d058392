// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hooks the run hands to the page review: the group dialogue, and saving
// the settings when the user changes a rule on a page.

#include <string>

#include "platform/files.h"
#include "review/page_review.h"

namespace quillon {

// The hooks of a real run: the group dialogue, and the settings file
// `settings_file_name` compacted and written when the rule dialogue ends.
ReviewHooks StandardReviewHooks(FileSystem& files, const std::string& settings_file_name);

}  // namespace quillon
