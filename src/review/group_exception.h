// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exception check of a group of copies: copies whose results, dates or
// player initials disagree are never dropped unseen.

#include <cstdint>
#include <string_view>

#include "sorting/index_record.h"
#include "text/internal_error.h"

namespace quillon {

// Sets `exception` (never clears it) when the two copies lack a result or a
// date, or disagree in player initials, result or year. `error` as for
// DatesConflict.
void CheckGroupException(const IndexRec& game, const IndexRec& partner, bool& exception,
                         std::int16_t date_variation, InternalError& error);

// True when the names begin with different letters and neither begins with
// "COMP" (any case).
bool InitialsConflict(std::string_view a, std::string_view b);
// True when the years differ by more than `variation` or are not both
// numbers. An absent date (key text beginning with a blank) gives false and
// sets `error` to "logic 7783".
bool DatesConflict(std::string_view a, std::string_view b, std::int16_t variation,
                   InternalError& error);

}  // namespace quillon
