#pragma once
// velm import: the discs of each source, planned against the stored records
// and written in one replace of the data file, or nothing at all.
#include <istream>
#include <ostream>
#include <string>

#include "files/TransferOptions.h"

namespace velm {

int RunImport(const TransferOptions& o, const std::string& catalogue, std::istream& in,
              std::ostream& err);

}  // namespace velm
