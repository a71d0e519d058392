// SPDX-License-Identifier: GPL-3.0-or-later
#include "chess/error_report.h"

#include "text/strings.h"

namespace quillon {

namespace {

// The code of a report is its message's first four characters.
constexpr std::size_t kCodeLength = 4;

}  // namespace

void ErrorReport::Raise(std::string_view message, std::int32_t first, std::int32_t second) {
  if (raised_) return;
  raised_ = true;
  code = std::string(message.substr(0, kCodeLength));
  text = message.size() > kCodeLength ? std::string(message.substr(kCodeLength, kShortStringLength))
                                      : std::string();
  first_number = first;
  second_number = second;
}

}  // namespace quillon
