// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/review_hooks.h"

#include "review/group_dialogue.h"
#include "settings/settings_file.h"

namespace quillon {

// Builds the hooks for the page review; the saving hook refers to `files`, which must outlive it,
// but keeps its own copy of the settings file name.
ReviewHooks StandardReviewHooks(FileSystem& files, const std::string& settings_file_name) {
  ReviewHooks hooks;
  hooks.review_group = ReviewGroup;
  hooks.save_settings = [&files, settings_file_name](RunRec& settings) {
    CompactSettings(settings);
    WriteSettings(files, settings_file_name, settings);
  };
  return hooks;
}

}  // namespace quillon
