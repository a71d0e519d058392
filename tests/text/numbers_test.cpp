// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/strings.h"

namespace quillon {
namespace {

// Accepted text is blanks, an optional sign, then decimal digits or "$" with hex digits, right up
// to the end. "   -$10" skips three blanks and negates hex 10, giving -16. Malformed text gives 0,
// so a caller cannot tell it from a real zero by the result.
TEST(TextToIntTest, Table) {
  struct Case {
    std::string s;
    std::int32_t expected;
  };
  // A number outside 32 bits gives 0 rather than wrapping or stopping at the limit.
  const std::vector<Case> cases = {
      {" 42", 42},
      {"42 ", 0},  // trailing blanks are not allowed
      {"$1F", 31},
      {"$1f", 31},
      {"-7", -7},
      {"+7", 7},
      {"   -$10", -16},
      {"", 0},
      {"  ", 0},
      {"-", 0},
      {"$", 0},
      {"12a", 0},
      {"\t5", 0},  // only blanks are skipped
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
      {"$7FFFFFFF", 2147483647},
      {"$100000000", 0},
      {"007", 7},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(TextToInt(k.s), k.expected) << "[" << k.s << "]";
  }
}

// The width includes the minus sign, so -5 in width 4 is "-005". A number that does not fit
// becomes as many asterisks as the width.
TEST(IntToZeroPaddedTest, Table) {
  struct Case {
    std::int16_t value;
    int width;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {7, 3, "007"},        {-5, 4, "-005"},    {-32768, 6, "-32768"},
      {-32768, 5, "*****"}, {1234, 3, "***"},   {1234, 4, "1234"},
      {0, 1, "0"},          {0, 4, "0000"},     {-1, 2, "-1"},
      {-1, 1, "*"},         {32767, 0, ""},     {5, 0, ""},
      {5, -2, ""},          {-12, 6, "-00012"}, {999, 20, std::string(17, '0') + "999"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(IntToZeroPadded(k.value, k.width), k.expected) << k.value << " width " << k.width;
  }
}

}  // namespace
}  // namespace quillon
