#pragma once
// The data file: records one after another, numbered from 1, no header.
#include <cstdint>
#include <string>

#include "records/Record.h"

namespace velm {

// Opens a file by record number with the lowest free file number (reading
// and writing, else writing only, else reading only; a missing file is
// created empty) and returns the number.
int OpenDataFile(const std::string& fileName, int recordLength);

// Length / 669 rounded to the nearest whole number: 669 q + r counts q for
// r up to 334 and q + 1 from 335.
std::int32_t RecordCount(std::int64_t lengthInBytes);
std::int32_t RecordCountOf(int fileNumber);

// The data file's name without its trailing spaces.
std::string DataFileName();

void ClearRecord();
// 1 when Rec and Rec2 differ anywhere (all 669 bytes, case counts).
std::int16_t RecordsDiffer();

// Writes Rec as record n of the open data file and flushes it, all or
// nothing: a record after the end of the file is appended and, on a failure,
// cut off again; one that overwrites stored bytes (an edit, a duplicate
// overwritten, an append over a short fragment) goes into a copy of the file
// that is renamed over it. After a failure the file is byte for byte as it
// was, and the failure goes on to the caller.
void SaveRecord(int fileNumber, std::int32_t n);

// 1 when the data file has any content; 0 after telling the user it has
// none and deleting it.
std::int16_t CheckEmpty();
// Warns that the data file is not in write mode and asks to change it;
// 1 when the user agreed and the attributes were cleared, 0 otherwise.
std::int16_t CheckWritable();

// The most records a data file holds: record numbers are 16-bit. Counting
// a longer file is the overflow error.
constexpr std::int32_t kMostRecords = 32767;

// The write-mode test: true when the data file is missing or its attribute
// byte is exactly 0 or 32.
bool DataFileWritable();
// The same test for any data file.
bool DataFileWritable(const std::string& dosName);
// The write-mode test with its question: true when the command may go on.
// On a refusal the main screen (slot 4) is back.
bool PassWriteModeTest();

}  // namespace velm
