#pragma once
// RFC 4180 CSV, read and written through libcsv: fields separated by commas,
// rows by CR LF (or LF), fields in double quotes when they hold a comma, a
// quote or a line end, a quote inside written twice.
#include <string>
#include <string_view>
#include <vector>

namespace velm {

struct CsvRow {
  int line = 0;  // the line the row starts on, from 1
  std::vector<std::string> fields;
};

struct CsvTable {
  std::vector<CsvRow> rows;  // blank lines are no rows
  // The line of the first text that is no CSV (a quote inside an unquoted
  // field, text after a closing quote, a quote never closed); 0 when all
  // of it is CSV.
  int errorLine = 0;
  std::string error;
};

CsvTable ParseCsv(std::string_view text);

// One field as it goes into a row: quoted when it has to be, or when it
// starts or ends with a space that a spreadsheet might otherwise drop.
std::string CsvField(std::string_view value);

}  // namespace velm
