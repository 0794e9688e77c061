// The door's one reading of numbers, trimming, upper-casing and DOS text lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"

namespace {

// Leading blanks are skipped, text after the number is ignored, and text without a number gives 0.
// Exact halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14 and -2.5 gives -2, while
// 13.51 simply rounds up. Values too large for a field stop at its limit, so 40000 in 16 bits is
// 32767.
TEST(Numbers, LeadingNumberHeldToItsField) {
  struct Case {
    const char* text;
    int64_t value;
    int16_t field16;
  };
  const Case cases[] = {
      {"  42 minutes", 42, 42},     {"\t-7", -7, -7},          {"+3", 3, 3},
      {"12.5", 12, 12},             {"13.5", 14, 14},          {"13.51", 14, 14},
      {"-2.5", -2, -2},             {".7", 1, 1},              {"", 0, 0},
      {"abc", 0, 0},                {"40000", 40000, 32767},   {"-40000", -40000, -32768},
      {"99999999999999999999", int64_t{1} << 53, 32767},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberFromText(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(Number16(c.text), c.field16) << '"' << c.text << '"';
  }
  EXPECT_EQ(Number32("-40000"), -40000);
  // Held at the 32-bit maximum; plain wrapping would have given -1294967296.
  EXPECT_EQ(Number32("3000000000"), 2147483647);
}

TEST(Texts, TrimAndUpperCase) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim(" \tcfg\t ", " \t"), "cfg");
  EXPECT_EQ(Trim("\tcfg\t"), "\tcfg\t");  // only the blanks asked for
  EXPECT_EQ(Trim("    "), "");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  // DOS upper-casing: a-z only; code page 437 letters above 127 stay.
  EXPECT_EQ(UpperCase("door.sys \x84\x94 z"), "DOOR.SYS \x84\x94 Z");
}

// The line end reported is that of the first line, even when later ones differ. In "a\r\r\nb\n\n"
// a lone CR ends "a", CR LF ends an empty line, LF ends "b" and the last LF ends another empty
// line, so the result is four lines and "\r". A final line end opens no further line, and byte
// 0x1A ends the text.
TEST(Texts, DosTextLines) {
  using V = std::vector<std::string>;
  struct Case {
    std::string bytes;
    V lines;
    std::string lineEnd;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}, "\r\n"},
      {"a\nb", {"a", "b"}, "\n"},
      {"a\rb\r", {"a", "b"}, "\r"},
      {"a\r\r\nb\n\n", {"a", "", "b", ""}, "\r"},
      {"pic\r\n\x1aSAUCE00 title", {"pic"}, "\r\n"},
      {"", {}, ""},
      {"no end", {"no end"}, ""},
  };
  for (const Case& c : cases) {
    // A value no case expects, so the cases without a line end prove that the function clears it.
    std::string end = "?";
    EXPECT_EQ(SplitTextLines(c.bytes, &end), c.lines);
    EXPECT_EQ(end, c.lineEnd);
  }
}

}  // namespace
