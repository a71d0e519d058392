// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/squeezed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/strings.h"

namespace quillon {
namespace {

// Pushing a text gives what Squeeze makes of it, into another buffer or in
// place over the text itself.
TEST(SqueezedTextTest, PushedBytesSqueezeAsSqueeze) {
  // The last entry passes its length explicitly, since a string built from the bare literal would
  // end at the zero byte and never test one inside a text.
  const std::vector<std::string> texts = {"",
                                          " ",
                                          "\t",
                                          "  \t ",
                                          "a",
                                          " a",
                                          "a ",
                                          "a  b",
                                          "a\tb",
                                          "a \t b",
                                          "\ta\t\tb\t",
                                          "Capablanca, Jose Raul",
                                          "  New   York  ",
                                          "a\r\nb",
                                          std::string(255, ' ') + "x",
                                          "R\xc3\xa9ti \t Richard",
                                          std::string("a\0 b", 4)};
  for (const std::string& text : texts) {
    std::string expected = text;
    Squeeze(expected);

    // Room for the input is enough, because squeezing one text never makes it longer. The filler
    // shows up in the view if its length counts bytes that were not written.
    std::string room(text.size(), '#');
    SqueezedText copy(room.data());
    copy.Append(text);
    EXPECT_EQ(copy.view(), expected) << '"' << text << '"';

    std::string own = text;
    // Source and destination are the same memory here. This works only while writing never gets
    // ahead of reading, or unread characters would be overwritten. The string keeps its old size,
    // so the result has to be taken from view().
    SqueezedText in_place(own.data());
    in_place.Append(own);
    EXPECT_EQ(in_place.view(), expected) << '"' << text << '"';
  }
}

// A break separates words as a blank does, and never leaves one at an end.
TEST(SqueezedTextTest, BreaksActAsBlanks) {
  struct Case {
    std::string first, second, joined;
  };
  const std::vector<Case> cases = {{"New York", "New York", "New York New York"},
                                   {"", "Havana", "Havana"},
                                   {"Havana", "", "Havana"},
                                   {" ", " ", ""},
                                   {"Havana ", "\tm", "Havana m"}};
  for (const Case& c : cases) {
    // The extra byte is for the blank a break can add. Two times "New York" needs 8 + 8 + 1 = 17
    // characters, exactly the joined length.
    std::string room(c.first.size() + c.second.size() + 1, '#');
    SqueezedText text(room.data());
    text.Append(c.first);
    // The break must not write its blank unconditionally: with an empty first or second text it
    // would be left at an end. In the last row the trailing blank, the break and the leading tab
    // together give one blank.
    text.Break();
    text.Append(c.second);
    EXPECT_EQ(text.view(), c.joined) << c.first << " / " << c.second;
  }
}

}  // namespace
}  // namespace quillon
