#pragma once
// The catalogue as CSV or JSON, UTF-8, every record in file order, written
// as the records come: nothing but one block of output is held at a time.
#include <ostream>
#include <string>

#include "records/Record.h"

namespace velm {

// The names of the columns and keys, in record order (track_1 to track_20
// in CSV; "tracks" holds them in JSON).
extern const char* const kTransferFieldNames[4];  // first_name, last_name, title, category
std::string TrackColumnName(int k);               // "track_7"

enum class ExportFormat { kCsv, kJson };

// Writes the records given to it to `out` in the format:
//   CSV (RFC 4180): a header line, then one line per record, CR LF line ends;
//   JSON: an array of {"first_name", "last_name", "title", "category",
//   "tracks"}, empty tracks after the last one that is not empty left out.
class ExportWriter {
 public:
  ExportWriter(ExportFormat format, std::ostream& out);
  void Write(const CdRecord* records, std::size_t count);
  // The end of the document; the output is flushed.
  void Finish();

 private:
  void Flush();
  ExportFormat format_;
  std::ostream& out_;
  std::string buffer_;
  std::size_t written_ = 0;
};

}  // namespace velm
