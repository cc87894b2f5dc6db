#pragma once
// What the tests of the Print command share: keys to reach its dialogues,
// the screen it must leave behind, and the program's directory as the DOS
// layer names it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/Video.h"
#include "records/Record.h"
#include "support/ScopedEnv.h"
#include "support/Session.h"

namespace velm::test {

// From the welcome screen to the destination menu, and on to either output.
inline const std::string kToOutputMenu = "Enter Down Down Down Down Enter";
inline const std::string kToPrinter = kToOutputMenu + " Enter";
inline const std::string kToReportFile = kToOutputMenu + " Down Enter";

// The main menu with Print highlighted, over a data file of these records:
// the screen the Print command must leave as it found it when it gives up.
inline void MainMenuAtPrint(const std::vector<CdRecord>& records, ScreenImage& screen) {
  Session before;
  before.WriteRecords("VELM.DAT", records);
  ASSERT_EQ(before.Run("Enter Down Down Down Down"), kStillWaiting);
  screen = ReadScreenImage();
}

// "C:" and the host directory with backslashes: the program's directory.
inline std::string DosNameOf(const std::string& hostDir) {
  std::string name = "C:" + hostDir;
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

}  // namespace velm::test
