#pragma once
// CSV read and parsed on a thread of its own: while it reads the next rows,
// the calling thread plans and writes the discs of the ones before.
#include <string>

#include "files/Csv.h"
#include "files/ImportSources.h"

namespace velm {

// The first text of a source that is no CSV (see CsvReader::ErrorLine).
struct CsvFault {
  int line = 0;  // 0: all of it is CSV
  std::string error;
};

// Reads every block of `bytes` as CSV on a thread of its own and gives each
// row to `row` on the calling thread, in order, as CsvReader does; `row`
// returning false ends the reading. Returns once both threads are done. An
// exception of the reading comes out here, after the rows before it.
// On a machine of one core, or without a thread to be had, all of it runs
// here.
CsvFault ReadCsvAhead(InputBlocks& bytes, const CsvReader::RowFunction& row);

}  // namespace velm
