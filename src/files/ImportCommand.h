#pragma once
// velm import: the discs of each source, planned against the stored records
// and written in one replace of the data file, or nothing at all.
#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "files/ImportSources.h"
#include "files/TransferOptions.h"

namespace velm {

// The import of the FILEs of the options (standard input when none and no
// --disc) and of the disc of --disc; a disc with several candidates lists
// them on `out` and imports nothing.
int RunImport(const TransferOptions& o, const std::string& catalogue, std::istream& in,
              std::ostream& out, std::ostream& err);

// Gives the discs of an import, and its problems and warnings, to the sink;
// stops when the sink's Disc says no more.
using ImportReading = std::function<void(ImportSink& sink)>;

// The import of discs from any source (the files of the command line, a
// disc in the drive): the catalogue taken and checked, the discs planned as
// `read` gives them, every note and problem reported, the data file
// replaced or left as it was. Returns the exit status.
int RunImportOf(const TransferOptions& o, const std::string& catalogue, const ImportReading& read,
                std::ostream& err);

}  // namespace velm
