#pragma once
// What the tests of the Print command share: keys to reach its dialogues
// and the program's directory as the DOS layer names it.
#include <string>

#include "support/ScopedEnv.h"

namespace velm::test {

// From the welcome screen to the destination menu, and on to either output.
inline const std::string kToOutputMenu = "Enter Down Down Down Down Enter";
inline const std::string kToPrinter = kToOutputMenu + " Enter";
inline const std::string kToReportFile = kToOutputMenu + " Down Enter";

// "C:" and the host directory with backslashes: the program's directory.
inline std::string DosNameOf(const std::string& hostDir) {
  std::string name = "C:" + hostDir;
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

}  // namespace velm::test
