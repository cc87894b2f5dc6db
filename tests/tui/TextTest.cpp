/*
 * Checks the arithmetic and string helpers on plain values, without a screen or console. Centring
 * follows from the rounding rule, so a change to how halves round would also shift centred text.
 */
#include <gtest/gtest.h>

#include "tui/Draw.h"
#include "tui/Text.h"

namespace velm {
namespace {

// A half goes to the even side: 5/2 gives 2 and 7/2 gives 4. The odd divisor 669 has no exact
// half, so 334 over rounds down and 335 over rounds up.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    int num, den, expected;
  } cases[] = {{1, 2, 0},
               {3, 2, 2},
               {5, 2, 2},
               {7, 2, 4},
               {9, 2, 4},
               {2676, 669, 4},
               {669 * 2 + 334, 669, 2},
               {669 * 2 + 335, 669, 3},
               {81, 2, 40},
               {-1, 2, 0},
               {37, 1, 37},
               {25, 2, 12}};
  for (const auto& c : cases)
    EXPECT_EQ(RoundHalfEven(c.num, c.den), c.expected) << c.num << "/" << c.den;
}

// The column is 41 minus half the length, rounded half to even. Lengths 3, 4 and 5 all take away 2
// and share column 39.
TEST(CenterText, ColumnsForEachLength) {
  struct Case {
    int len, col;
  } cases[] = {{1, 41}, {2, 40}, {3, 39}, {4, 39}, {5, 39}, {6, 38}, {7, 37},
               {8, 37}, {9, 37}, {78, 2}, {79, 1}, {80, 1}, {65, 9}, {31, 25}};
  for (const auto& c : cases) EXPECT_EQ(CenterColumn(c.len), c.col) << "length " << c.len;
}

TEST(UpCase, LettersAndTheSevenAccentedCapitals) {
  EXPECT_EQ(UpCase("abz AZ 09~"), "ABZ AZ 09~");
  const unsigned char pairs[][2] = {{132, 142}, {148, 153}, {129, 154}, {130, 144},
                                    {164, 165}, {134, 143}, {135, 128}};
  for (auto p : pairs) EXPECT_EQ(static_cast<unsigned char>(UpCase(static_cast<char>(p[0]))), p[1]);
  // Other codes above 127 are left alone, capitals included.
  for (int c : {128, 131, 142, 160, 200, 255})
    EXPECT_EQ(static_cast<unsigned char>(UpCase(static_cast<char>(c))), c);
}

// Compared as signed chars, "\x80" would be negative and sort before "Z".
TEST(TextOrder, UnsignedCodesAndShorterFirst) {
  EXPECT_LT(CompareText("ABC", "ABD"), 0);
  EXPECT_LT(CompareText("AB", "ABC"), 0);
  EXPECT_GT(CompareText("\x80", "Z"), 0);  // codes above 127 sort after letters
  EXPECT_LT(CompareText(" Z", "A"), 0);    // a leading space sorts first
  EXPECT_EQ(CompareText("", ""), 0);
}

// A tab is not trimmed and also stops the trimming of what lies beyond it.
TEST(Trim, SpacesOnly) {
  EXPECT_EQ(Trim("  moon  "), "moon");
  EXPECT_EQ(TrimRight("a\t "), "a\t");
  EXPECT_EQ(TrimLeft("   "), "");
}

}  // namespace
}  // namespace velm
