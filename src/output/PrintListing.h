#pragma once
// The listing of the whole collection on the printer.
#include <string>

#include "records/Record.h"

namespace velm {

// Records on the first page; later pages hold one more (the line counter
// restarts after the form feed without counting the record that follows).
constexpr int kRecordsPerPage = 55;

// Makes sure the printer answers (Retry or Abort while it does not), then
// prints one line per record with form feeds between pages and one at the end.
void PrintListing();

// The printed line of a record: five spaces, the first 15 characters of each
// name (trailing spaces removed) with a space between, full stops up to 35
// characters, then the first 39 characters of the title from column 41.
std::string ListingLine(const CdRecord& rec);

}  // namespace velm
