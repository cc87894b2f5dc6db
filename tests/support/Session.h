#pragma once
// Whole sessions of the program, in-process, on the scripted console: a
// fresh temporary directory as the program's directory, fixtures written as
// records, and readers for the screen and the files.
#include <cstdint>
#include <string>
#include <vector>

#include "records/Record.h"
#include "support/Discs.h"
#include "support/ScriptedConsole.h"

namespace velm::test {

// Run() gives this when the script ran out while the program waited for a key.
constexpr int kStillWaiting = -1;

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs the program from its start with the keys of the script (see
  // ScriptedConsole.h). The first key leaves the welcome screen. Returns the
  // exit status, or kStillWaiting. The screen stays readable afterwards.
  int Run(const std::string& script, const std::string& commandLine = "");

  // The screen as the program left it.
  std::string Row(int row, int col = 1, int len = -1) const;
  std::uint8_t Attr(int row, int col) const;
  std::uint8_t Char(int row, int col) const;
  bool ScreenHas(const std::string& text) const;
  std::string ScreenDump() const;  // all rows, for failure messages

  // Files in the program's directory (host names).
  std::string Path(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void WriteRecords(const std::string& name, const std::vector<CdRecord>& records) const;
  std::vector<CdRecord> ReadRecords(const std::string& name) const;
  // Every file name in the directory, sorted, but for the catalogue's lock
  // file (.velm.lock), which holds nothing.
  std::vector<std::string> Files() const;

  std::string dir;  // the program's directory
  ScriptedConsole console;
};

std::string RecordBytes(const CdRecord& rec);

}  // namespace velm::test
