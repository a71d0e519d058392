// SPDX-License-Identifier: GPL-3.0-or-later
// Header parsing on arbitrary header texts: every field stays within its
// capacity, and a header found standard keeps only its seven roster values.

#include <cstdint>
#include <string>

#include "gametext/header_parse.h"
#include "support/fuzz_console.h"

namespace {

using quillon::fuzz::Fail;

void CheckFits(const std::string& field, std::size_t capacity, const char* what) {
  if (field.size() > capacity) Fail(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillon::HeaderFields fields;
  fields.header_text.assign(reinterpret_cast<const char*>(data), size);
  quillon::InternalError error;
  quillon::ParseHeader(fields, error);
  // The masks are the parser's own: no header text may reach a bad one.
  if (error) Fail(error.message.c_str());

  CheckFits(fields.event, quillon::kLongFieldLength, "event too long");
  CheckFits(fields.site, quillon::kLongFieldLength, "site too long");
  CheckFits(fields.opening, quillon::kLongFieldLength, "opening too long");
  CheckFits(fields.white, quillon::kNameFieldLength, "white too long");
  CheckFits(fields.black, quillon::kNameFieldLength, "black too long");
  for (const std::string* field :
       {&fields.date, &fields.round, &fields.result, &fields.eco, &fields.nic, &fields.white_elo,
        &fields.black_elo, &fields.white_title, &fields.black_title, &fields.white_country,
        &fields.black_country}) {
    CheckFits(*field, quillon::kShortFieldLength, "short field too long");
  }
  if (!fields.non_standard) {
    for (const std::string* field :
         {&fields.eco, &fields.nic, &fields.opening, &fields.white_elo, &fields.black_elo,
          &fields.white_title, &fields.black_title, &fields.white_country, &fields.black_country}) {
      if (!field->empty()) Fail("a check-only field survived a standard parse");
    }
  }

  // Parsing the same text again gives the same result.
  quillon::HeaderFields again;
  again.header_text.assign(reinterpret_cast<const char*>(data), size);
  quillon::ParseHeader(again, error);
  if (again.non_standard != fields.non_standard || again.white != fields.white ||
      again.date != fields.date || again.event != fields.event) {
    Fail("two parses of one header differ");
  }
  return 0;
}
