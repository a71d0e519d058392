// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Parsing one game's header into its seven roster values in a clean,
// comparable form, and telling whether the header follows the usual rules
// at all. Nothing in the game table is touched: the parser works on a copy.

#include <cstddef>
#include <string>

#include "text/internal_error.h"

namespace quillon {

// The header text buffer holds at most this many characters (the last byte
// of the 1000 was the terminator). A longer header is refused, never cut: a
// cut header would show and hand on values from part of a header only.
constexpr std::size_t kHeaderTextCapacity = 999;

// Field capacities of the header fields record.
constexpr std::size_t kLongFieldLength = 255;  // Event, Site, Opening
constexpr std::size_t kNameFieldLength = 63;   // White, Black
constexpr std::size_t kShortFieldLength = 31;  // every other field

struct HeaderFields {
  // In: the header to parse (the game's first header-length characters, cut
  // after the last "]"); the parser edits it in place.
  std::string header_text;
  // Out: the header breaks one of the rules.
  bool non_standard = false;
  // The seven roster fields; the only ones holding values after a parse
  // that found the header standard.
  std::string event;
  std::string site;
  std::string date;
  std::string round;
  std::string white;
  std::string black;
  std::string result;
  // Fields read only for their checks; cleared after a standard parse.
  std::string eco;
  std::string nic;
  std::string opening;
  std::string white_elo;
  std::string black_elo;
  std::string white_title;
  std::string black_title;
  std::string white_country;
  std::string black_country;

  // Empties every field and the flag, the header text included.
  void Clear();
};

// Parses fields.header_text (an empty text does nothing) into the fields and
// normalises them; any broken rule sets non_standard. A text longer than
// kHeaderTextCapacity is non-standard without being read. A broken mask
// table sets `error` ("Logic 2337 bad mask"): the caller stops the program.
void ParseHeader(HeaderFields& fields, InternalError& error);

// A value was interrupted at offset `break_offset` of text (a CR, LF or
// "["): joins a value broken over lines, or turns a bracketed "[..]" inside
// it into "<..>". On success sets value_end to the offset of the double quote or "]"
// that now ends the value; false when the value cannot be mended.
bool RepairValueBreak(std::string& text, std::size_t break_offset, std::size_t& value_end);

// Stores value (cut to the field's length) in the field named by
// name_with_blank ("WhiteElo "), any case; an unknown name is ignored.
// WhiteUSCF, BlackUSCF and LongECO fill their field only while it is empty.
void StoreHeaderField(HeaderFields& fields, const std::string& name_with_blank,
                      const std::string& value);

// Puts the fields read by the parser into standard form and checks them,
// then clears the check-only fields unless the header is non-standard.
// `error` as for ParseHeader.
void NormaliseHeaderFields(HeaderFields& fields, InternalError& error);

// Standard form of fields.date ("1995/12/02" -> "1995.12.02"); a date that
// cannot be made standard sets non_standard. Does nothing once non-standard.
// `error` as for ParseHeader.
void NormaliseDate(HeaderFields& fields, InternalError& error);

// A 3-character Elo gets a leading "0"; a 4-digit Elo of "0000" or below or
// "3000" or above sets non_standard.
void CheckElo(std::string& elo, bool& non_standard);

}  // namespace quillon
