// The Print command in a real terminal: the built program in tmux prints to
// a file printer and writes a report onto a diskette directory.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "output/PrintListing.h"
#include "output/ReportFile.h"
#include "shell/Shell.h"
#include "support/Session.h"
#include "support/TempDir.h"
#include "support/Tmux.h"
#include "tui/Text.h"

namespace velm {
namespace {

using test::MakeRecord;
using test::ReadHostFile;
using test::RecordBytes;
using test::TempDir;
using test::TmuxOptions;
using test::TmuxSession;
using test::WriteHostFile;

// Polls a file until it holds the text (the program writes it from another
// process); false when the time is up.
bool WaitForFile(const std::string& path, const std::string& text, double seconds = 10) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (ReadHostFile(path) != text) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Polls until a row of the pane, colours included, is no longer `was`.
bool RowChanges(const TmuxSession& tmux, std::size_t row, const std::string& was) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (tmux.Lines(true).at(row) == was) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A line of the help page of a main-menu item that the previous item's page
// does not have: it shows once the highlight has moved there.
std::string HelpMark(int item) {
  std::vector<std::string> previous = HelpPage(item - 1);
  for (const std::string& line : HelpPage(item)) {
    std::string text = Trim(line);
    if (text.empty()) continue;
    bool shared = false;
    for (const std::string& other : previous) shared = shared || Trim(other) == text;
    if (!shared) return text;
  }
  return Trim(HelpPage(item)[0]);
}

TEST(PrintInATerminal, ListingToAFilePrinterAndReportToADiskette) {
  VELM_REQUIRE_TMUX();
  TempDir program, diskette, spool;
  const CdRecord ann = MakeRecord("Ann", "Lee", "Blue");
  const CdRecord cafe = MakeRecord("\x82mile", "Z\x94la", "Caf\x82");
  WriteHostFile(program.Join("VELM.DAT"), RecordBytes(ann) + RecordBytes(cafe));
  const std::string printer = spool.Join("printer.out");
  WriteHostFile(printer, "");

  TmuxOptions options;
  options.env = {{"VELM_PRINTER", printer}, {"VELM_DRIVE_A", diskette.Path()}};
  TmuxSession tmux = test::StartProgramInTmux(program, options);
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText("Press any key to continue")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText(HelpMark(1))) << tmux.Capture();
  // The menu reads each key afresh (type-ahead is dropped): one at a time.
  for (int item = 2; item <= 5; ++item) {
    tmux.SendKeys({"Down"});
    ASSERT_TRUE(tmux.WaitForText(HelpMark(item))) << item << "\n" << tmux.Capture();
  }
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("<Output Source>")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  const std::string listing = "\r\n" + ListingLine(ann) + "\r\n" + ListingLine(cafe) + "\r\n\f\r\n";
  ASSERT_TRUE(WaitForFile(printer, listing)) << ReadHostFile(printer);
  ASSERT_TRUE(tmux.WaitForTextGone("<Output Source>")) << tmux.Capture();

  // Print is still highlighted: on to the report.
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("<Output Source>")) << tmux.Capture();
  // The highlight moves to " Output To File" (row 15) before Enter goes.
  const std::string fileItem = tmux.Lines(true).at(14);
  tmux.SendKeys({"Down"});
  ASSERT_TRUE(RowChanges(tmux, 14, fileItem)) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Enter target drive letter (A)")) << tmux.Capture();
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitForText("Enter destination path")) << tmux.Capture();
  tmux.SendText("reports");
  ASSERT_TRUE(tmux.WaitForText("reports")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Path not found, create it? (Y/N)")) << tmux.Capture();
  tmux.SendKeys({"y"});
  const std::string report = ReportLine(ann) + "\r\n" + ReportLine(cafe) + "\r\n";
  ASSERT_TRUE(WaitForFile(diskette.Join("REPORTS/REPORT.DAT"), report))
      << ReadHostFile(diskette.Join("REPORTS/REPORT.DAT"));
  ASSERT_TRUE(tmux.WaitForTextGone("create it?")) << tmux.Capture();

  // The program still runs from its own directory: Quit ends it cleanly.
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("End program? (Y/N)")) << tmux.Capture();
  tmux.SendKeys({"y"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(ReadHostFile(printer), listing);  // printed once
}

}  // namespace
}  // namespace velm
