/*
 * Holds the record layer's shared state; the reset fills both buffers with spaces, the padding of
 * empty text.
 */
#include "records/Record.h"

#include <cstring>

namespace velm {

CdRecord Rec;
CdRecord Rec2;
char DataFile[12];
std::int16_t DataChanged = 0;

void ResetRecordsState() {
  std::memset(&Rec, ' ', sizeof Rec);
  std::memset(&Rec2, ' ', sizeof Rec2);
  Assign(DataFile, "VELM.DAT");
  DataChanged = 0;
}

}  // namespace velm
