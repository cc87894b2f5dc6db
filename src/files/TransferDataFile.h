#pragma once
// The data file as the export and import commands see it: what it is (a
// regular file of whole records within the record limit), its records read
// and its new content written in place of it.
#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/Import.h"
#include "platform/dos/FileGuards.h"
#include "platform/process/Signals.h"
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
// The whole records in memory.
std::vector<CdRecord> ReadDataFile(const std::string& dosName, std::int32_t records);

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

// The new data file, written as a plan makes it (PlannedRecords) into a
// temporary file beside the old one, a block at a time, and put in the old
// one's place at the end: at every moment the old file or the new one is
// there, whole. Dropped unless put in place, also when a signal ends the
// run. A write that fails is kept for the end, so that the plan still finds
// every problem of its input.
class DataFileReplacement : public PlannedRecords {
 public:
  // `where` names the data file in the message of a signal.
  DataFileReplacement(const std::string& dosName, const std::string& where);
  ~DataFileReplacement() override;

  void Append(const CdRecord& rec) override;
  void Replace(std::size_t index, const CdRecord& rec) override;

  // The file service error of the first step that failed, 0 when none has.
  int Failure() const { return failure_; }

  // Writes the last records, flushes the file and renames it over the data
  // file, a RunTimeError on the way removing it. A signal held by `held`
  // ends it first with WriteInterrupted, the temporary file removed.
  void Put(const HeldSignals& held);

 private:
  void WriteBlock();
  void Fail(int number);

  std::optional<ReplacementFile> file_;
  std::optional<EndOnSignal> onSignal_;
  std::vector<CdRecord> block_;  // the records after the first written_
  std::int32_t written_ = 0;
  int failure_ = 0;
};

}  // namespace velm
