#pragma once
// The dialogue on one duplicate group of the review page: lists every copy
// with its header and score, and takes the commands that change which copies
// are kept, flag the group for the resolve file, or repair the kept copy's
// header from the other copies.

#include <string>

#include "gametext/game_table.h"
#include "gametext/header_parse.h"
#include "platform/console.h"
#include "sorting/index_record.h"

namespace quillon {

struct PageRec;  // the review page record (review/page_records.h)

// Opens group slot `slot` (1-based, "(slot)" on the screen) of `page`.
// `rest` is the rest of the page reply after the group number, already
// cleaned (upper case, squeezed): a shortcut is carried out silently,
// anything else is the first reply. Changes the slot's dropped and resolve
// flags, adds the slot to the page's touched set, may toggle scoring_trace,
// and edits game texts and index keys of the selected copy. `fields` is the
// review's header fields record, reloaded here for every copy. Ends the
// program on "q"/"0" confirmed, and on an internal inconsistency.
void ReviewGroup(Console& console, PageRec& page, int slot, IndexTable& index, GameTable& games,
                 HeaderFieldsRec& fields, bool& scoring_trace, const std::string& rest);

}  // namespace quillon
