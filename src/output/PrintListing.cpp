#include "output/PrintListing.h"

#include <cstdint>

#include "platform/Dos.h"
#include "platform/FileGuards.h"
#include "platform/FixedText.h"
#include "platform/Printer.h"
#include "platform/Video.h"
#include "records/DataFile.h"
#include "tui/Draw.h"
#include "tui/Keyboard.h"
#include "tui/ScreenStore.h"
#include "tui/State.h"
#include "tui/Text.h"

namespace velm {

namespace {

// Tells the user the printer does not answer; true when they want to retry.
bool RetryPrinter() {
  ScreenStore(2, 0);
  if (IsColor) SetColor(14, 4);
  DrawBox(10, 15, 15, 65, 3, 1);
  CenterText(12, "Printer is not responding. Correct and...");
  CenterText(13, "<R>etry or <A>bort");
  if (SoundOn == 1) Beep();
  std::string answer = GetValidKey("RA");
  ScreenStore(2, 1);
  Pause(0.25);
  return answer == "R";
}

}  // namespace

std::string ListingLine(const CdRecord& rec) {
  std::string name = Leading(rec.FirstName, 15) + " " + Leading(rec.LastName, 15);
  std::string line = "     " + name;
  line.append(35 - name.size(), '.');
  line += Leading(rec.Title, 39);
  return line;
}

void PrintListing() {
  ScreenStore(1, 0);
  while (PrinterStatus() != kPrinterReady) {
    if (!RetryPrinter()) {
      ScreenStore(1, 1);
      return;
    }
  }

  OpenFileGuard data(OpenDataFile(DataFileName(), kRecordLength));
  if (IsColor) SetColor(7, 0);
  DrawBox(11, 13, 20, 60, 1, 1);
  CenterText(12, "Printing data, please standby...");
  Present();

  PrinterJob job;
  job.WriteLine("");
  int lineCounter = 0;
  const std::int32_t count = RecordCountOf(data.Number());
  for (std::int32_t i = 1; i <= count; ++i) {
    GetRecord(data.Number(), i, &Rec);
    if (++lineCounter > kRecordsPerPage) {
      job.WriteLine("\f");
      lineCounter = 0;
    }
    job.WriteLine(ListingLine(Rec));
  }
  job.WriteLine("\f");
  job.Finish();

  data.Close();
  ScreenStore(1, 1);
}

}  // namespace velm
