// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/player_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

// The surname ends at the first comma or blank after leading blanks. Precomposed, combining and
// Latin-1 accents all come out as "reti", so names from differently encoded sources compare equal.
// Cyrillic is lower-cased but stays Cyrillic: its first letter goes from D0 90 to D0 B0.
TEST(PlayerNamesTest, ComparableSurname) {
  struct Case {
    std::string name, surname;
  };
  const std::vector<Case> cases = {
      {"Smith, John", "smith"},
      {"SMITH J.", "smith"},
      {"smith,j", "smith"},
      {"R\xc3\xa9ti, Richard", "reti"},  // é precomposed
      {"Re\xcc\x81ti", "reti"},          // e and a combining acute
      {"R\xe9ti", "reti"},               // é as a Latin-1 byte
      {"\xc3\x96zt\xc3\xbcrk", "ozturk"},
      {"\xd0\x90\xd0\xbb\xd0\xb5\xd1\x85\xd0\xb8\xd0\xbd",  // Алехин
       "\xd0\xb0\xd0\xbb\xd0\xb5\xd1\x85\xd0\xb8\xd0\xbd"},
      {"quietrook", "quietrook"},
      {"  Rerovid, Robert James", "rerovid"},
      {"a,b,c", "a"},
      {"", ""},
      {"  ", ""},
      {",", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ComparableSurname(c.name), c.surname) << c.name;
}

}  // namespace
}  // namespace quillon
