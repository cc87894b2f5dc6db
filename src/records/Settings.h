#pragma once
// VELM.CFG: three one-byte records in the program's directory. Record 1 the
// sort field, 2 the sort order, 3 the search field bits. A missing file is
// created empty when opened; a record past the end reads as 0; writing past
// the end extends the file (the gap is zero bytes); bytes beyond the third
// are left alone. No defaults are ever written.
#include <cstdint>

namespace velm {

constexpr const char* kSettingsFile = "VELM.CFG";
constexpr int kSortFieldRecord = 1;
constexpr int kSortOrderRecord = 2;
constexpr int kSearchFlagsRecord = 3;

// Opens VELM.CFG with record length 1 and returns its file number.
int OpenSettings();
// One record of an open settings file.
std::uint8_t ReadSetting(int fileNumber, int record);
// Writes `count` records from `record` on, all or nothing: the settings file
// is replaced by a copy of the open one (fileNumber) holding the new values,
// so a failure leaves it byte for byte as it was.
void WriteSettings(int fileNumber, int record, const std::uint8_t* values, int count);

}  // namespace velm
