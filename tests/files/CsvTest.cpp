/*
 * Pins down how CSV text becomes rows, first for text parsed in one go, then for text fed in
 * blocks and for rows read ahead on another thread. ParseCsv is checked against literal rows, and
 * its result then serves as the yardstick for CsvReader and ReadCsvAhead, which must give the same
 * fields and starting lines. An error line of 0 stands for no fault; any other value is the line
 * where the trouble starts.
 */
#include "files/Csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "files/ReadAhead.h"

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
  // Two commas part three empty fields, so this line is a row, unlike the blank one.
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
  // Unquoted, the line end inside "x\r\ny" would split the line into two rows.
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0].fields, values);
}

// The rows, their lines and the byte order mark do not depend on where the
// blocks of the text end.
TEST(Csv, RowsAreTheSameWhateverTheBlocksTheTextComesIn) {
  const std::string text =
      "\xEF\xBB\xBF"
      "a,b,c\r\n"
      "plain,row,here\r\n"
      "\"x, y\",\"two\r\nlines\"\r\n"
      "\r\n"
      "\n"
      " lead,trail ,Bj\xC3\xB6rk\n"
      "lone\rcr,x\r\n"
      ",,\r\n"
      "   \r\n"
      "last,no,end";
  const CsvTable whole = ParseCsv(text);
  ASSERT_EQ(whole.errorLine, 0) << whole.error;
  // Blocks of one byte part each CR from its LF, and split the byte order mark and the two bytes
  // of ö.
  for (std::size_t block = 1; block <= text.size(); ++block) {
    std::vector<CsvRow> rows;
    CsvReader reader([&rows](int line, std::vector<std::string>& fields) {
      rows.push_back(CsvRow{line, fields});
      return true;
    });
    for (std::size_t at = 0; at < text.size(); at += block)
      ASSERT_TRUE(reader.Feed(std::string_view(text).substr(at, block))) << block;
    // The last line has no line end, so only Finish can tell the reader that its row is complete.
    ASSERT_TRUE(reader.Finish()) << block;
    ASSERT_EQ(rows.size(), whole.rows.size()) << block;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(rows[r].fields, whole.rows[r].fields) << "block " << block << ", row " << r;
      EXPECT_EQ(rows[r].line, whole.rows[r].line) << "block " << block << ", row " << r;
    }
  }
  EXPECT_EQ(whole.rows[0].fields, (Fields{"a", "b", "c"}));
  // A CR without an LF ends a row too: "lone\rcr,x" gives two rows.
  EXPECT_EQ(whole.rows[4].fields, (Fields{"lone"}));
  EXPECT_EQ(whole.rows[5].fields, (Fields{"cr", "x"}));
  EXPECT_EQ(whole.rows[7].fields, (Fields{"   "}));
}

// Rows read ahead on a thread of their own, as the whole text read at once
// has them.
std::vector<CsvRow> RowsAhead(const std::string& text, std::size_t stopAfter, CsvFault& fault) {
  std::istringstream in(text);
  InputBlocks blocks(in);
  std::vector<CsvRow> rows;
  fault = ReadCsvAhead(blocks, [&](int line, std::vector<std::string>& fields) {
    // The row is kept before the limit is tested, so a stopAfter of 300 gives 300 rows, the last
    // being the one answered with false.
    rows.push_back(CsvRow{line, fields});
    return rows.size() < stopAfter;
  });
  return rows;
}

TEST(Csv, RowsReadAheadComeInOrderWithTheirLinesUntilStoppedOrAFault) {
  // Many blocks and batches; a quoted line end now and then moves the lines.
  std::string text = "first,second\r\n";
  for (int i = 0; i < 5000; ++i) {
    text += std::to_string(i) + "," + std::string(static_cast<std::size_t>(i % 40), 'x');
    text += i % 97 == 0 ? ",\"two\r\nlines\"\r\n" : "\r\n";
  }
  const CsvTable whole = ParseCsv(text);
  ASSERT_EQ(whole.errorLine, 0);
  CsvFault fault;
  // The limit is one more than there are rows, so the reading ends with the text and not with the
  // callback.
  const std::vector<CsvRow> all = RowsAhead(text, whole.rows.size() + 1, fault);
  EXPECT_EQ(fault.line, 0);
  ASSERT_EQ(all.size(), whole.rows.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    ASSERT_EQ(all[i].line, whole.rows[i].line) << i;
    ASSERT_EQ(all[i].fields, whole.rows[i].fields) << i;
  }

  // The row function's false ends the reading at that row.
  EXPECT_EQ(RowsAhead(text, 300, fault).size(), 300u);
  EXPECT_EQ(fault.line, 0);

  // A fault comes after every row before it.
  const std::string bad = text + "9999,a\"b\r\nmore,rows\r\n";
  const std::vector<CsvRow> before = RowsAhead(bad, whole.rows.size() + 10, fault);
  EXPECT_EQ(before.size(), whole.rows.size());
  // The last good row is number 4999, which is no multiple of 97 and so takes a single line; the
  // faulty row starts on the next.
  EXPECT_EQ(fault.line, whole.rows.back().line + 1);
  EXPECT_FALSE(fault.error.empty());
}

TEST(Csv, AFailureOfTheReadingThreadComesOutOnTheCallingOne) {
  struct Broken : std::streambuf {
    int_type underflow() override { throw std::runtime_error("the disk is gone"); }
  } broken;
  std::istream in(&broken);
  // A stream catches what its buffer throws and just sets badbit. With badbit in the mask it
  // throws the exception on, which ReadCsvAhead then has to carry over to the calling thread.
  in.exceptions(std::ios::badbit);
  InputBlocks blocks(in);
  EXPECT_THROW(ReadCsvAhead(blocks, [](int, std::vector<std::string>&) { return true; }),
               std::runtime_error);
}

}  // namespace
}  // namespace velm::test
