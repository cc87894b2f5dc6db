#include "files/Csv.h"

#include <csv.h>

namespace velm {
namespace {

struct Reader {
  CsvTable table;
  CsvRow row;
  int line = 1;
  bool inRow = false;
};

void OnField(void* data, std::size_t size, void* context) {
  auto* r = static_cast<Reader*>(context);
  r->row.fields.emplace_back(static_cast<const char*>(data), data == nullptr ? 0 : size);
}

void OnRow(int, void* context) {
  auto* r = static_cast<Reader*>(context);
  r->table.rows.push_back(std::move(r->row));
  r->row = CsvRow{};
  r->inRow = false;
}

// Spaces around a field are part of it (RFC 4180): none is dropped.
int NoSpace(unsigned char) {
  return 0;
}

}  // namespace

CsvTable ParseCsv(std::string_view text) {
  Reader reader;
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    reader.table.errorLine = 1;
    reader.table.error = "out of memory";
    return std::move(reader.table);
  }
  csv_set_space_func(&parser, NoSpace);
  // The text goes in byte by byte so that each row knows the line it starts
  // on and a fault the line it is on: between rows, the first byte that is
  // no line end starts a row.
  for (char c : text) {
    if (!reader.inRow && c != '\r' && c != '\n') {
      reader.inRow = true;
      reader.row.line = reader.line;
    }
    if (csv_parse(&parser, &c, 1, OnField, OnRow, &reader) != 1) {
      reader.table.errorLine = reader.line;
      reader.table.error = csv_strerror(csv_error(&parser));
      csv_free(&parser);
      return std::move(reader.table);
    }
    if (c == '\n') ++reader.line;
  }
  if (csv_fini(&parser, OnField, OnRow, &reader) != 0) {
    reader.table.errorLine = reader.row.line > 0 ? reader.row.line : reader.line;
    reader.table.error = "a quoted field is never closed";
  }
  csv_free(&parser);
  return std::move(reader.table);
}

std::string CsvField(std::string_view value) {
  bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ');
  for (char c : value) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') quote = true;
  }
  if (!quote) return std::string(value);
  std::string out(value.size() * 2 + 2, '\0');
  out.resize(csv_write(out.data(), out.size(), value.data(), value.size()));
  return out;
}

}  // namespace velm
