#include "files/Csv.h"

#include <csv.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace velm {
namespace {

// Spaces around a field are part of it (RFC 4180): none is dropped.
int NoSpace(unsigned char) {
  return 0;
}

}  // namespace

CsvReader::CsvReader(RowFunction row) : row_(std::move(row)), parser_(new csv_parser) {
  if (csv_init(parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    delete parser_;
    throw std::bad_alloc();
  }
  csv_set_space_func(parser_, NoSpace);
}

CsvReader::~CsvReader() {
  csv_free(parser_);
  delete parser_;
}

void CsvReader::OnField(void* data, std::size_t size, void* self) {
  auto* r = static_cast<CsvReader*>(self);
  if (!r->inRow_) {
    r->inRow_ = true;
    r->rowLine_ = r->line_;
  }
  if (r->used_ == r->fields_.size()) r->fields_.emplace_back();
  std::string& field = r->fields_[r->used_++];
  field.assign(static_cast<const char*>(data), data == nullptr ? 0 : size);
}

void CsvReader::OnRow(int, void* self) {
  static_cast<CsvReader*>(self)->EndRow();
}

void CsvReader::EndRow() {
  if (stopped_) return;
  // The fields keep their buffers from row to row; the row function sees
  // only those in use.
  std::vector<std::string> row;
  row.swap(fields_);
  const std::size_t capacity = row.size();
  row.resize(used_);
  if (!row_(rowLine_, row)) stopped_ = true;
  row.resize(capacity);
  row.swap(fields_);
  used_ = 0;
  rowBytes_ = 0;
  inRow_ = false;
}

void CsvReader::Fault(int line, std::string what) {
  errorLine_ = line;
  error_ = std::move(what);
}

bool CsvReader::FeedLine(std::string_view piece) {
  // Between rows, the first byte that is no line end starts a row.
  if (!inRow_ && piece.find_first_not_of("\r\n") != std::string_view::npos) {
    inRow_ = true;
    rowLine_ = line_;
  }
  if (inRow_) rowBytes_ += piece.size();
  if (rowBytes_ > kLongestCsvRow) {
    Fault(inRow_ ? rowLine_ : line_, "a row of more than 1 MB");
    return false;
  }
  if (csv_parse(parser_, piece.data(), piece.size(), OnField, OnRow, this) != piece.size()) {
    if (csv_error(parser_) == CSV_ENOMEM) throw std::bad_alloc();
    Fault(line_, csv_strerror(csv_error(parser_)));
    return false;
  }
  return !stopped_;
}

bool CsvReader::Feed(std::string_view bytes) {
  if (errorLine_ != 0 || stopped_) return false;
  if (first_) {
    // A byte order mark before the first byte is dropped, also when the
    // first blocks are shorter than it.
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    const std::size_t take = std::min(bytes.size(), kBom.size() - head_.size());
    head_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (head_.size() < kBom.size() && kBom.substr(0, head_.size()) == head_) return true;
    first_ = false;
    if (head_ != kBom && !FeedLines(head_)) return false;
  }
  return FeedLines(bytes);
}

bool CsvReader::FeedLines(std::string_view bytes) {
  // A line at a time, so that each row knows the line it starts on and a
  // fault the line it is on.
  while (!bytes.empty()) {
    const void* end = std::memchr(bytes.data(), '\n', bytes.size());
    const std::size_t n =
        end == nullptr ? bytes.size() : static_cast<const char*>(end) - bytes.data() + 1;
    if (!FeedLine(bytes.substr(0, n))) return false;
    if (end != nullptr) ++line_;
    bytes.remove_prefix(n);
  }
  return true;
}

bool CsvReader::Finish() {
  if (errorLine_ != 0 || stopped_) return errorLine_ == 0;
  if (first_) {
    first_ = false;
    if (!FeedLines(head_)) return false;
  }
  if (csv_fini(parser_, OnField, OnRow, this) != 0) {
    Fault(inRow_ ? rowLine_ : line_, "a quoted field is never closed");
    return false;
  }
  return true;
}

CsvTable ParseCsv(std::string_view text) {
  CsvTable table;
  CsvReader reader([&table](int line, std::vector<std::string>& fields) {
    table.rows.push_back(CsvRow{line, fields});
    return true;
  });
  if (reader.Feed(text)) reader.Finish();
  table.errorLine = reader.ErrorLine();
  table.error = reader.Error();
  return table;
}

void AppendCsvField(std::string& out, std::string_view value) {
  bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ');
  if (!quote) {
    for (char c : value) {
      if (c == ',' || c == '"' || c == '\r' || c == '\n') {
        quote = true;
        break;
      }
    }
  }
  if (!quote) {
    out.append(value);
    return;
  }
  out += '"';
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string CsvField(std::string_view value) {
  std::string out;
  AppendCsvField(out, value);
  return out;
}

}  // namespace velm
