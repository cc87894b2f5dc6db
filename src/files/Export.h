#pragma once
// The catalogue as CSV or JSON, UTF-8, every record in file order.
#include <ostream>
#include <string>
#include <vector>

#include "records/Record.h"

namespace velm {

// The names of the columns and keys, in record order (track_1 to track_20
// in CSV; "tracks" holds them in JSON).
extern const char* const kTransferFieldNames[4];  // first_name, last_name, title, category
std::string TrackColumnName(int k);               // "track_7"

// RFC 4180: a header line, then one line per record, CR LF line ends.
void ExportCsv(const std::vector<CdRecord>& records, std::ostream& out);
// An array of {"first_name", "last_name", "title", "category", "tracks"};
// empty tracks after the last one that is not empty are left out.
void ExportJson(const std::vector<CdRecord>& records, std::ostream& out);

}  // namespace velm
