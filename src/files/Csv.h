#pragma once
// RFC 4180 CSV, read and written through libcsv: fields separated by commas,
// rows by CR LF (or LF), fields in double quotes when they hold a comma, a
// quote or a line end, a quote inside written twice.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct csv_parser;

namespace velm {

// The longest row a reader takes (a catalogue row is a few KB at most): a
// longer one is a fault, so that endless input never fills the memory.
constexpr std::size_t kLongestCsvRow = 1 << 20;

// CSV read a block at a time. Each row goes to the row function with the line
// it starts on (from 1) as soon as it is complete; blank lines are no rows.
class CsvReader {
 public:
  // Returns false to stop the reading.
  using RowFunction = std::function<bool(int line, std::vector<std::string>& fields)>;
  explicit CsvReader(RowFunction row);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Parses the next bytes; false at a fault or when the row function stopped.
  bool Feed(std::string_view bytes);
  // The end of the text; false at a fault (a quote never closed).
  bool Finish();

  // The line of the first text that is no CSV (a quote inside an unquoted
  // field, text after a closing quote, a quote never closed, a row too long);
  // 0 when all of it is CSV.
  int ErrorLine() const { return errorLine_; }
  const std::string& Error() const { return error_; }

 private:
  static void OnField(void* data, std::size_t size, void* self);
  static void OnRow(int, void* self);
  bool FeedLines(std::string_view bytes);
  bool FeedLine(std::string_view piece);
  void EndRow();
  void Fault(int line, std::string what);

  RowFunction row_;
  csv_parser* parser_ = nullptr;
  std::vector<std::string> fields_;
  std::size_t used_ = 0;      // fields_ in use by the row being read
  std::size_t rowBytes_ = 0;  // the bytes of the row being read
  int line_ = 1;              // the line being fed
  int rowLine_ = 0;           // the line the row being read starts on
  bool inRow_ = false;
  bool stopped_ = false;
  bool first_ = true;  // before the first bytes (a byte order mark is dropped)
  std::string head_;   // the first bytes, until they are no byte order mark
  int errorLine_ = 0;
  std::string error_;
};

struct CsvRow {
  int line = 0;  // the line the row starts on, from 1
  std::vector<std::string> fields;
};

struct CsvTable {
  std::vector<CsvRow> rows;  // blank lines are no rows
  int errorLine = 0;         // as CsvReader::ErrorLine, with the rows before it
  std::string error;
};

// A whole text at once.
CsvTable ParseCsv(std::string_view text);

// One field as it goes into a row: quoted when it has to be, or when it
// starts or ends with a space that a spreadsheet might otherwise drop.
std::string CsvField(std::string_view value);
// The same, appended to `out`.
void AppendCsvField(std::string& out, std::string_view value);

}  // namespace velm
