/*
 * Prints the collection one line per record, once the printer reports ready. The screen is saved
 * first and put back on both ways out, after an abort and after the last page. The data file is
 * opened only when the printer is ready, and its records arrive in blocks that share one line
 * counter.
 */
#include "output/PrintListing.h"

#include <cstdint>

#include "platform/dos/Dos.h"
#include "platform/dos/FileGuards.h"
#include "platform/pc/FixedText.h"
#include "platform/printer/Printer.h"
#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "records/RecordBlocks.h"
#include "tui/Dialog.h"
#include "tui/Text.h"

namespace velm {

namespace {

// Tells the user the printer does not answer; true when they want to retry.
bool RetryPrinter() {
  std::string answer = AskKey(
      {.slot = Slot::Second,
       .role = Role::Warning,
       .window = {10, 15, 15, 65, FrameStyle::Solid, Opening::Draw},
       .lines = {{12, "Printer is not responding. Correct and..."}, {13, "<R>etry or <A>bort"}}},
      "RA");
  Pause(0.25);
  return answer == "R";
}

}  // namespace

std::string ListingLine(const CdRecord& rec) {
  std::string name = Leading(rec.FirstName, 15) + " " + Leading(rec.LastName, 15);
  std::string line = "     " + name;
  // Two names of at most 15 characters and a space make 31, so the subtraction cannot wrap. "Nina
  // Hart" is 9 characters and gets 26 stops.
  line.append(35 - name.size(), '.');
  line += Leading(rec.Title, 39);
  return line;
}

void PrintListing() {
  ScreenStore(Slot::First, SlotOp::Save);
  while (PrinterStatus() != kPrinterReady) {
    if (!RetryPrinter()) {
      ScreenStore(Slot::First, SlotOp::Restore);
      return;
    }
  }

  OpenFileGuard data(OpenDataFile(DataFileName(), kRecordLength));
  ShowAlert({.role = Role::Plain,
             .window = {11, 13, 20, 60, FrameStyle::Single, Opening::Draw},
             .lines = {{12, "Printing data, please standby..."}},
             .beep = false});
  Present();

  PrinterJob job;
  job.WriteLine("");
  int lineCounter = 0;
  const std::int32_t count = RecordCountOf(data.Number());
  // The records come a block at a time; Rec ends holding the last one, as
  // after a read of each in turn.
  ReadRecordBlocks(data.Number(), 1, count,
                   [&](const CdRecord* block, std::int32_t, std::int32_t n) {
                     for (std::int32_t k = 0; k < n; ++k) {
                       // Record 56 raises the counter to 56, so it starts page two with the
                       // counter at 0; the next form feed comes before record 112.
                       if (++lineCounter > kRecordsPerPage) {
                         job.WriteLine("\f");
                         lineCounter = 0;
                       }
                       job.WriteLine(ListingLine(block[k]));
                     }
                     // Without the test an empty block would read block[-1].
                     if (n > 0) Rec = block[n - 1];
                   });
  job.WriteLine("\f");
  job.Finish();

  data.Close();
  ScreenStore(Slot::First, SlotOp::Restore);
}

}  // namespace velm
