#pragma once
// The disc record: 669 bytes, the same in memory and on disk.
#include <cstdint>

#include "platform/pc/FixedText.h"

namespace velm {

struct CdRecord {
  char FirstName[36];
  char LastName[36];
  char Title[50];
  char Category[47];
  char Song[20][25];  // Song(k) is Song[k - 1]
};
static_assert(sizeof(CdRecord) == 669, "a disc record is 669 bytes on disk");
constexpr int kRecordLength = 669;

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
