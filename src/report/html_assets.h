// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The style sheet and the script the HTML report carries inside itself.

#include <string_view>

namespace quillon {

// The style sheet. Group blocks off screen are skipped by the browser's
// layout (content-visibility), so a page of many thousands of groups opens
// and scrolls without a script.
extern const std::string_view kHtmlStyle;

// The filter: shows the filter bar (hidden for a reader without scripts)
// and hides the groups that do not match the typed words (players and
// events), the kind and the decision chosen; the summary's count links
// choose the decision they count.
extern const std::string_view kHtmlScript;

}  // namespace quillon
