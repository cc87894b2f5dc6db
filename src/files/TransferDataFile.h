#pragma once
// The data file as the export and import commands see it: what it is (a
// regular file of whole records within the record limit), its records read
// and its new content written in place of it.
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/Record.h"

namespace velm {

struct DataFileFacts {
  bool exists = false;
  bool regular = true;       // false: a FIFO, a device, a directory...
  std::int32_t records = 0;  // whole records (more than kMostRecords when it holds more)
  std::int64_t tail = 0;     // the bytes after the last whole record
};

// Looks at the data file (a DOS name in the current directory of the DOS
// services); file service errors go on as RunTimeError.
DataFileFacts LookAtDataFile(const std::string& dosName);

// The problem of a data file the commands cannot use ("" for none), its
// host path `where` leading: not a regular file, or past the record limit.
std::string DataFileRefusal(const DataFileFacts& facts, const std::string& where,
                            const char* nothing);

// Reads the whole records of the data file a block at a time.
void ReadDataFileBlocks(const std::string& dosName, std::int32_t records,
                        const std::function<void(const CdRecord*, std::int32_t)>& visit);
// The whole records in memory, with room for `room` records in all.
std::vector<CdRecord> ReadDataFile(const std::string& dosName, std::int32_t records,
                                   std::size_t room);

// SIGINT, SIGTERM, SIGHUP and SIGQUIT held back while it lives: a write in
// progress asks Pending() and gives up, its temporary file removed, and
// when the hold ends the signal takes its course.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
  // The first held signal that came, or 0.
  int Pending() const;

 private:
  sigset_t held_;
  sigset_t old_;
};

// A write given up for a signal.
struct WriteInterrupted {
  int signal;
};

// Writes the records to a temporary file beside the data file, flushed, and
// renames it over the data file: at every moment the old file or the new one
// is there, whole. A signal held by `held` ends it first with
// WriteInterrupted, the temporary file removed.
void ReplaceDataFile(const std::string& dosName, const std::vector<CdRecord>& records,
                     const HeldSignals& held);

}  // namespace velm
