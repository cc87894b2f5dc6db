// The printed listing, printed to a file that stands in for the printer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "output/OutputSupport.h"
#include "output/PrintListing.h"
#include "platform/pc/Video.h"
#include "support/Session.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using test::kStillWaiting;
using test::kToOutputMenu;
using test::kToPrinter;
using test::MakeRecord;
using test::ReadHostFile;
using test::ScopedEnv;
using test::Session;
using test::TempDir;
using test::WriteHostFile;

std::vector<CdRecord> Numbered(int n) {
  std::vector<CdRecord> records;
  for (int i = 1; i <= n; ++i)
    records.push_back(
        MakeRecord("First" + std::to_string(i), "Last", "Title " + std::to_string(i)));
  return records;
}

// A printer that is an existing file: the listing is appended to it.
class FilePrinter : public ::testing::Test {
 protected:
  void SetUp() override { WriteHostFile(printer, ""); }
  std::string Printed() const { return ReadHostFile(printer); }

  TempDir spool;
  std::string printer = spool.Join("printer.out");
  ScopedEnv env{"VELM_PRINTER", printer};
};

// The listing as it must come out: an empty line, the records with a form
// feed line before record 56, 112, 168 ..., and a closing form feed line.
std::string ExpectedListing(const std::vector<CdRecord>& records) {
  std::string out = "\r\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::size_t number = i + 1;
    if (number >= 56 && (number - 56) % 56 == 0) out += "\f\r\n";
    out += ListingLine(records[i]) + "\r\n";
  }
  return out + "\f\r\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST_F(FilePrinter, FormFeedsAfter55RecordsThenEvery56) {
  for (int n : {1, 55, 56, 111, 112}) {
    SCOPED_TRACE(n);
    WriteHostFile(printer, "");
    Session s;
    auto records = Numbered(n);
    s.WriteRecords("VELM.DAT", records);
    ASSERT_EQ(s.Run(kToPrinter), kStillWaiting);
    std::string printed = Printed();
    EXPECT_EQ(printed, ExpectedListing(records));
    // Where the form feeds fall, counted in lines of the listing.
    std::vector<std::size_t> feeds;
    auto lines = Lines(printed);
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == "\f") feeds.push_back(i);
    std::vector<std::size_t> want;
    if (n >= 56) want.push_back(56);        // after the empty line and 55 records
    if (n >= 112) want.push_back(56 + 57);  // after 56 more
    want.push_back(lines.size() - 1);
    EXPECT_EQ(feeds, want);
    EXPECT_EQ(lines[0], "");
  }
}

TEST_F(FilePrinter, TheListingIsAppendedAndCodePage437StaysRaw) {
  WriteHostFile(printer, "earlier job\r\n");
  Session s;
  s.WriteRecords("VELM.DAT",
                 {MakeRecord("Ann", "Lee", "Blue"), MakeRecord("\x82mile", "\x99z", "Caf\x82")});
  ASSERT_EQ(s.Run(kToPrinter), kStillWaiting);
  EXPECT_EQ(Printed(), "earlier job\r\n\r\n     Ann Lee" + std::string(28, '.') + "Blue\r\n" +
                           "     \x82mile \x99z" + std::string(27, '.') + "Caf\x82\r\n\f\r\n");
  // Back at the main menu, with no dialogue left on the screen.
  EXPECT_FALSE(s.ScreenHas("Printing data"));
  EXPECT_FALSE(s.ScreenHas("Output Source"));
}

TEST_F(FilePrinter, ARecordCountOfZeroPrintsOnlyTheFrame) {
  Session s;
  s.WriteFile("VELM.DAT", std::string(100, 'x'));  // rounds to no record
  ASSERT_EQ(s.Run(kToPrinter), kStillWaiting);
  EXPECT_EQ(Printed(), "\r\n\f\r\n");
}

TEST_F(FilePrinter, ScreenAfterPrintingIsTheMainMenuAsBefore) {
  ScreenImage menu;
  ASSERT_NO_FATAL_FAILURE(test::MainMenuAtPrint(Numbered(3), menu));
  Session s;
  s.WriteRecords("VELM.DAT", Numbered(3));
  ASSERT_EQ(s.Run(kToPrinter), kStillWaiting);
  EXPECT_EQ(ReadScreenImage(), menu);
}

// A printer that is not there: a file in a directory that is not there
// either (a missing file in an existing directory is made by the listing).
class MissingPrinter : public ::testing::Test {
 protected:
  TempDir spool;
  std::string printer = spool.Join("port/lp0");
  ScopedEnv env{"VELM_PRINTER", printer};
};

TEST_F(MissingPrinter, DialogueThenAbortPrintsNothingAndCreatesNothing) {
  ScreenImage menu;
  ASSERT_NO_FATAL_FAILURE(test::MainMenuAtPrint(Numbered(2), menu));

  Session s;
  s.WriteRecords("VELM.DAT", Numbered(2));
  ASSERT_EQ(s.Run(kToPrinter), kStillWaiting);
  EXPECT_EQ(s.Row(12, 21, 41), "Printer is not responding. Correct and...");
  EXPECT_EQ(s.Row(13, 32, 18), "<R>etry or <A>bort");
  EXPECT_EQ(s.Attr(12, 21), 0x4E);             // yellow on red
  EXPECT_EQ(s.Char(10, 15), 219);              // solid block frame
  EXPECT_FALSE(s.ScreenHas("Output Source"));  // the menu went first
  EXPECT_EQ(s.console.beeps, 1);

  Session t;
  t.WriteRecords("VELM.DAT", Numbered(2));
  ASSERT_EQ(t.Run(kToPrinter + " x a"), kStillWaiting);
  EXPECT_EQ(t.console.beeps, 2);  // the dialogue, the refused x
  EXPECT_EQ(ReadScreenImage(), menu);
  EXPECT_FALSE(test::HostExists(printer));
}

TEST_F(MissingPrinter, RetryAsksAgainUntilAbort) {
  Session s;
  s.WriteRecords("VELM.DAT", Numbered(2));
  ASSERT_EQ(s.Run(kToPrinter + " R r A"), kStillWaiting);
  EXPECT_EQ(s.console.beeps, 3);  // three dialogues
  EXPECT_FALSE(s.ScreenHas("Printer is not responding"));
  EXPECT_FALSE(test::HostExists(printer));
}

TEST_F(MissingPrinter, RetryPrintsOnceThePrinterIsThere) {
  Session s;
  s.WriteRecords("VELM.DAT", {MakeRecord("Ann", "Lee", "Blue")});
  // The user switches the printer on from a DOS shell while the dialogue waits.
  s.console.shell = [this] {
    ::mkdir(spool.Join("port").c_str(), 0700);
    WriteHostFile(printer, "");
  };
  ASSERT_EQ(s.Run(kToPrinter + " F2 R"), kStillWaiting);
  EXPECT_EQ(s.console.shells, 1);
  EXPECT_EQ(s.console.beeps, 1);
  EXPECT_EQ(ReadHostFile(printer), "\r\n     Ann Lee" + std::string(28, '.') + "Blue\r\n\f\r\n");
}

TEST_F(MissingPrinter, MonochromeDialogueKeepsTheScreenColours) {
  Session s;
  s.WriteRecords("VELM.DAT", Numbered(1));
  ASSERT_EQ(s.Run(kToPrinter, "/M"), kStillWaiting);
  EXPECT_EQ(s.Row(12, 21, 41), "Printer is not responding. Correct and...");
  EXPECT_EQ(s.Attr(12, 21) & 0x70, 0x00);  // no coloured background
}

TEST(PrinterDevices, APipeWithoutAReaderIsNotResponding) {
  TempDir spool;
  std::string fifo = spool.Join("lp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ScopedEnv env{"VELM_PRINTER", fifo};
  Session s;
  s.WriteRecords("VELM.DAT", Numbered(1));
  ASSERT_EQ(s.Run(kToPrinter), kStillWaiting);
  EXPECT_TRUE(s.ScreenHas("Printer is not responding. Correct and..."));
}

TEST(PrinterDevices, OutOfPaperWhilePrintingIsAFatalError) {
  // /dev/full takes the printer's open but refuses every byte: no space.
  ScopedEnv env{"VELM_PRINTER", "/dev/full"};
  Session s;
  s.WriteRecords("VELM.DAT", Numbered(3));
  EXPECT_EQ(s.Run(kToPrinter), 1);
  EXPECT_NE(s.console.echoed.find("FATAL ERROR: error#  27 "), std::string::npos)
      << s.console.echoed;
}

TEST(PrinterDevices, EscOnTheDestinationMenuAndAbortOutputPrintNothing) {
  TempDir spool;
  std::string printer = spool.Join("printer.out");
  WriteHostFile(printer, "");
  ScopedEnv env{"VELM_PRINTER", printer};
  ScreenImage menu;
  ASSERT_NO_FATAL_FAILURE(test::MainMenuAtPrint(Numbered(1), menu));
  for (const std::string keys : {" Esc", " Down Down Enter", " Up Enter"}) {
    SCOPED_TRACE(keys);
    Session s;
    s.WriteRecords("VELM.DAT", Numbered(1));
    ASSERT_EQ(s.Run(kToOutputMenu + keys), kStillWaiting);
    EXPECT_EQ(ReadScreenImage(), menu);
  }
  EXPECT_EQ(ReadHostFile(printer), "");
}

}  // namespace
}  // namespace velm
