#include "sort/SortRun.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/FileGuards.h"
#include "platform/dos/RecordMemory.h"
#include "platform/process/Signals.h"
#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "records/Record.h"
#include "records/RecordBlocks.h"
#include "records/SortKeys.h"
#include "records/Settings.h"
#include "sort/ExchangeOrder.h"
#include "sort/SortSettings.h"
#include "tui/Dialog.h"
#include "tui/Keyboard.h"
#include "tui/Text.h"

namespace velm {

namespace {

// The sorted copy is written beside the data file, then put in its place.
constexpr const char* kSortTempName = "SORTTEMP.~QN";

// The spinner does not move for the first comparisons, so a short sort shows
// its first text only.
constexpr std::int64_t kSpinnerStill = 50;
// Up to this many comparisons at a time the spinner turns one step per
// comparison; beyond it the text jumps to where the count has got to.
constexpr std::int64_t kStepByStep = 64;

constexpr int kSpinnerRow = 16;
constexpr int kSpinnerCol = 39;

// The field and order names the Sorting window shows, in their fixed widths.
std::string FieldName(int field) {
  static const char* const kNames[] = {"artist first name", "artist last name", "disc Title",
                                       "catagory"};
  return PadRight(kNames[field - 1], 17);
}
std::string OrderName(int order) {
  static const char* const kNames[] = {"ascending", "decending"};
  return PadRight(kNames[order - 1], 9);
}

// Counts the comparisons the exchange sort makes and turns the spinner by
// them. The screen goes out at a bounded rate, so the spinner is seen to turn
// while the count costs next to nothing.
class Spinner {
 public:
  Spinner() {
    PrintAt(kSpinnerRow, kSpinnerCol, SpinnerText(0));
    UseColors(Role::Panel);
    PresentThrottled();
  }
  void Advance(std::int64_t comparisons) {
    if (comparisons <= kStepByStep) {
      for (std::int64_t k = 0; k < comparisons; ++k) Count(1);
    } else {
      Count(comparisons);
    }
  }

 private:
  void Count(std::int64_t comparisons) {
    count_ += comparisons;
    if (count_ > kSpinnerStill) PrintAt(kSpinnerRow, kSpinnerCol, SpinnerText(count_));
    PresentThrottled();
  }
  std::int64_t count_ = 0;
};

// Tells in the question's window why there is no sort, and closes it.
void RefuseSort(const std::string& reason) {
  CenterText(14, reason);
  AlertBeep();
  WaitKey();
  ScreenStore(Slot::First, SlotOp::Restore);
}

}  // namespace

std::string SpinnerText(std::int64_t comparisons) {
  static const char kTurn[] = {'/', static_cast<char>(196), '\\', static_cast<char>(179)};
  char c = static_cast<char>(179);
  if (comparisons > kSpinnerStill) c = kTurn[(comparisons - kSpinnerStill - 1) % 4];
  return std::string("[") + c + "]";
}

void SortDataFile(std::uint8_t field, std::uint8_t order) {
  DataChanged = 1;
  const std::string name = DataFileName();
  // Only read: the sorted copy is a new file put in the old one's place.
  OpenFileGuard source(OpenRecordFileForReading(name, kRecordLength));
  const std::int32_t n = RecordCountOf(source.Number());
  Spinner spinner;
  if (n < 2) return;  // nothing to compare, nothing written
  // A field or order without a name has no key and no direction: nothing
  // would be exchanged. ConfirmSort refuses such values before it gets here.
  if (!SortSettings{field, order}.Valid()) return;

  // The whole file in memory, held unchanged where the host allows it.
  // Taking record j's key stands for the j - 1 comparisons it takes part in
  // as the later record of a pass.
  std::optional<RecordImage> image(std::in_place, source.Number(), n);
  const CdRecord* const records = static_cast<const CdRecord*>(image->Data());
  std::vector<std::int32_t> ranks;
  {
    SortKeys keys;
    keys.Reserve(static_cast<std::size_t>(n), static_cast<std::size_t>(n) * 16);
    for (std::int32_t j = 1; j <= n; ++j) {
      keys.Add(records[static_cast<std::size_t>(j - 1)], field);
      spinner.Advance(j - 1);
    }
    ranks = keys.Ranks(order);
  }
  const std::vector<std::int32_t> from = ExchangeSortOrder(ranks);
  ranks.clear();
  ranks.shrink_to_fit();
  auto original = [&](std::int32_t place) -> const CdRecord& {
    return records[static_cast<std::size_t>(from[static_cast<std::size_t>(place - 1)])];
  };

  bool moved = false;
  for (std::int32_t p = 0; p < n && !moved; ++p) moved = from[static_cast<std::size_t>(p)] != p;
  if (!moved) {
    // Nothing is exchanged: the file stays as it is. The buffers end as the
    // sort leaves them, on the last two records.
    Rec = records[static_cast<std::size_t>(n - 2)];
    Rec2 = records[static_cast<std::size_t>(n - 1)];
    return;
  }

  const std::int64_t length = FileLength(source.Number());
  ReplacementFile sorted(name, kSortTempName, kRecordLength);
  // The places before the last go out a block at a time, each straight from
  // where its records lie; Rec ends on the one at place n - 1.
  WriteGatheredBlocks(sorted.Number(), 1, n - 1,
                      [&](const CdRecord** block, std::int32_t first, std::int32_t count) {
                        for (std::int32_t k = 0; k < count; ++k) block[k] = &original(first + k);
                      });
  // The last place is written only when another record ends there; when its
  // own record stays, so do its bytes, a short last record included. Bytes
  // after the last counted record are never touched.
  const bool lastStays = from[static_cast<std::size_t>(n - 1)] == n - 1;
  Rec2 = original(n);
  std::int64_t tail = static_cast<std::int64_t>(n) * kRecordLength;
  if (lastStays && length < tail) {
    tail -= kRecordLength;
  } else {
    PutRecord(sorted.Number(), n, &Rec2);
  }
  if (length > tail) CopyFileContent(source.Number(), sorted.Number(), tail);
  sorted.Put();
  // The old file has lost its name to the sorted one; the host's work of
  // removing its content is done while the program goes on, once the image
  // no longer holds it.
  image.reset();
  source.CloseInBackground();
  ActOnPendingSignal();
}

void ConfirmSort() {
  ScreenStore(Slot::First, SlotOp::Save);
  UseColors(Role::Question);
  OpenWindow({13, 15, 10, 70, FrameStyle::Double});
  if (!FileExists(DataFileName())) {
    RefuseSort("No data is contained in " + UpCase(DataFileName()) + ", sort aborted.");
    return;
  }
  // The stored choice is read before the question, so a sort that has no
  // field or order to go by is refused before anything is promised.
  SortSettings settings = ReadSortSettings();
  if (!settings.Valid()) {
    RefuseSort("Sort field and order are not set. Use Sort Field Setup.");
    return;
  }
  CenterText(14, "Data file will be rearranged. Is this ok? (Y/N)");
  if (GetValidKey("YN") != "Y") {
    ScreenStore(Slot::First, SlotOp::Restore);
    return;
  }
  ScreenStore(Slot::MainScreen, SlotOp::Restore);
  ShowAlert({.role = Role::Panel,
             .window = {10, 16, 10, 70, FrameStyle::Single},
             .lines = {{12, "Sorting data file in " + OrderName(settings.order) + " order"},
                       {13, "according to the " + TrimRight(FieldName(settings.field)) + "."},
                       {15, "Please standby...", Role::PanelNote}},
             .beep = false});
  SortDataFile(settings.field, settings.order);
  ScreenStore(Slot::First, SlotOp::Restore);
}

}  // namespace velm
