/*
 * Checks that ParseCsv splits text into rows and fields, and that CsvField quotes values so that
 * they survive the way back. A parsed row carries the line it starts on, which can differ from its
 * index once quoted line ends or blank lines occur. Text that is not CSV gives an error line and a
 * message instead.
 */
#include "files/Csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velm::test {
namespace {

using Fields = std::vector<std::string>;

TEST(Csv, ReadsQuotesCommasLineEndsAndUtf8WithTheLineEachRowStartsOn) {
  const std::string text =
      "a,b,c\r\n"
      "\"x, y\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n"
      "\r\n"
      " lead,trail ,Björk\n"
      "short\r\n"
      ",,\r\n"
      "last,no,end";
  CsvTable t = ParseCsv(text);
  ASSERT_EQ(t.errorLine, 0) << t.error;
  ASSERT_EQ(t.rows.size(), 6u);
  EXPECT_EQ(t.rows[1].fields, (Fields{"x, y", "say \"hi\"", "two\r\nlines"}));
  EXPECT_EQ(t.rows[1].line, 2);
  // Spaces around a field are part of it; the blank line is no row.
  EXPECT_EQ(t.rows[2].fields, (Fields{" lead", "trail ", "Björk"}));
  EXPECT_EQ(t.rows[2].line, 5);
  EXPECT_EQ(t.rows[3].fields, (Fields{"short"}));
  EXPECT_EQ(t.rows[4].fields, (Fields{"", "", ""}));
  EXPECT_EQ(t.rows[5].fields, (Fields{"last", "no", "end"}));
  EXPECT_EQ(t.rows[5].line, 8);
}

TEST(Csv, TellsTheLineOfTextThatIsNoCsv) {
  struct Case {
    const char* text;
    int line;
  };
  for (const Case& c : {Case{"a,b\r\nok,\"fine\"\r\nbad\"quote,x\r\n", 3},
                        Case{"a\n\"closed\"then,x\n", 2}, Case{"a\nb\n\"never\nclosed,\n", 3}}) {
    CsvTable t = ParseCsv(c.text);
    EXPECT_EQ(t.errorLine, c.line) << c.text;
    EXPECT_FALSE(t.error.empty()) << c.text;
  }
}

TEST(Csv, FieldsWrittenAreReadBackAsThemselves) {
  const Fields values = {"plain", "", "a,b", "\"q\"", " lead", "trail ", "x\r\ny", "Ümlaut"};
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) line += (i ? "," : "") + CsvField(values[i]);
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  CsvTable t = ParseCsv(line + "\r\n");
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0].fields, values);
}

}  // namespace
}  // namespace velm::test
