#pragma once
// velm export: every record of the data file to standard output, as it is read.
#include <ostream>
#include <string>

#include "files/TransferOptions.h"

namespace velm {

int RunExport(const TransferOptions& o, const std::string& catalogue, std::ostream& out,
              std::ostream& err);

}  // namespace velm
