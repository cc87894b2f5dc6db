#pragma once
// The disc record: 669 bytes, the same in memory and on disk.
#include <cstdint>

#include "platform/pc/FixedText.h"

namespace velm {

// The texts of a disc and their widths in characters, as a record keeps them:
// every field is filled with spaces to its width.
constexpr int kFirstNameWidth = 36;
constexpr int kLastNameWidth = 36;
constexpr int kTitleWidth = 50;
constexpr int kCategoryWidth = 47;
constexpr int kTrackCount = 20;  // the track titles Song(1) to Song(20)
constexpr int kTrackWidth = 25;

struct CdRecord {
  char FirstName[kFirstNameWidth];
  char LastName[kLastNameWidth];
  char Title[kTitleWidth];
  char Category[kCategoryWidth];
  char Song[kTrackCount][kTrackWidth];  // Song(k) is Song[k - 1]
};
static_assert(sizeof(CdRecord) == 669, "a disc record is 669 bytes on disk");
constexpr int kRecordLength = 669;

// Each of the 24 fields of a record, whole (`RawField`), in file order: the
// names, the title, the category and the tracks.
template <typename F>
void EachField(const CdRecord& rec, F&& f) {
  f(RawField(rec.FirstName));
  f(RawField(rec.LastName));
  f(RawField(rec.Title));
  f(RawField(rec.Category));
  for (const auto& song : rec.Song) f(RawField(song));
}

// The working record and the second buffer (the record before editing, the
// duplicate scan, the other half of a sort exchange).
extern CdRecord Rec;
extern CdRecord Rec2;

// The current data file name, 12 characters, "VELM.DAT" at start.
extern char DataFile[12];

// 1 when a record was saved or deleted, or the file sorted, since the last
// backup offer.
extern std::int16_t DataChanged;

// Start values for the record layer's globals.
void ResetRecordsState();

}  // namespace velm
