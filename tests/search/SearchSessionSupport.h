#pragma once
// Shared pieces of the search's session tests.
#include <string>

#include "support/Session.h"

namespace velm::test {

// Leaves the welcome screen and chooses Search on the main menu.
inline const std::string kOpenSearch = "Enter Down Down Down Down Down Enter";

// VELM.CFG holding the given bytes.
inline void WriteSettings(const Session& s, const std::string& bytes) {
  s.WriteFile("VELM.CFG", bytes);
}
inline std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace velm::test
