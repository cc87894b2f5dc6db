/*
 * Measures a data file, reads its records in blocks, and builds a new one in a temporary file that
 * finally takes its place. Records given to a DataFileReplacement gather in block_, go to the
 * temporary file whenever the block is full, and Put writes the rest and makes the swap. The first
 * file error stays in failure_, turns later Append and Replace calls into no-ops and comes out of
 * Put. HeldSignals keeps the temporary file and its signal handler in step.
 */
#include "files/TransferDataFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/dos/Dos.h"
#include "platform/dos/FileGuards.h"
#include "platform/pc/Errors.h"
#include "records/DataFile.h"
#include "records/RecordBlocks.h"

namespace velm {

DataFileFacts LookAtDataFile(const std::string& dosName) {
  DataFileFacts facts;
  struct stat st {};
  // Any failure of stat, not just a missing file, comes back as exists == false.
  if (::stat(HostPath(dosName).c_str(), &st) != 0) return facts;
  facts.exists = true;
  // Tested before the open, because opening a FIFO can block and its length would mean nothing.
  if (!S_ISREG(st.st_mode)) {
    facts.regular = false;
    return facts;
  }
  OpenFileGuard file(OpenRecordFileForReading(dosName, kRecordLength));
  const std::int64_t length = FileLength(file.Number());
  file.Close();
  // A length of 2 * kRecordLength + 5 gives records 2 and tail 5. The cap of 2^30 keeps the cast
  // within 32 bits.
  facts.records = static_cast<std::int32_t>(
      std::min<std::int64_t>(length / kRecordLength, std::int64_t{1} << 30));
  facts.tail = length % kRecordLength;
  return facts;
}

// A file that does not exist passes, since its facts keep the defaults: regular, with 0 records.
std::string DataFileRefusal(const DataFileFacts& facts, const std::string& where,
                            const char* nothing) {
  if (!facts.regular) return "velm: " + where + ": not a regular file; " + nothing;
  if (facts.records > kMostRecords)
    return "velm: " + where + ": holds " + std::to_string(facts.records) +
           " records, more than the " + std::to_string(kMostRecords) + " a data file can hold; " +
           nothing;
  return "";
}

void ReadDataFileBlocks(const std::string& dosName, std::int32_t records,
                        const std::function<void(const CdRecord*, std::int32_t)>& visit) {
  OpenFileGuard file(OpenRecordFileForReading(dosName, kRecordLength));
  ReadRecordBlocks(file.Number(), 1, records,
                   [&](const CdRecord* block, std::int32_t, std::int32_t n) { visit(block, n); });
  file.Close();
}

std::vector<CdRecord> ReadDataFile(const std::string& dosName, std::int32_t records) {
  std::vector<CdRecord> out;
  out.reserve(static_cast<std::size_t>(records));
  ReadDataFileBlocks(dosName, records, [&out](const CdRecord* block, std::int32_t n) {
    out.insert(out.end(), block, block + n);
  });
  return out;
}

HeldSignals::HeldSignals() {
  sigemptyset(&held_);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held_, s);
  sigprocmask(SIG_BLOCK, &held_, &old_);
}

HeldSignals::~HeldSignals() {
  // Puts back the mask found at the start instead of unblocking the four signals, so a hold inside
  // another leaves them blocked until the outer one ends.
  sigprocmask(SIG_SETMASK, &old_, nullptr);
}

// The order of the list decides, not that of arrival: with SIGTERM and SIGINT both pending it
// returns SIGINT. A signal already blocked before this hold is passed over, as the end of the hold
// would not deliver it.
int HeldSignals::Pending() const {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    if (sigismember(&pending, s) == 1 && sigismember(&old_, s) != 1) return s;
  return 0;
}

DataFileReplacement::DataFileReplacement(const std::string& dosName, const std::string& where) {
  block_.reserve(static_cast<std::size_t>(kBlockRecords));
  // No signal between the new file and the handler that removes it.
  HeldSignals held;
  try {
    file_.emplace(dosName, "IMPORT.~QN", kRecordLength);
  } catch (const RunTimeError& e) {
    // Nothing is thrown: file_ and onSignal_ stay empty, and the error waits for Put.
    failure_ = e.number;
    return;
  }
  onSignal_.emplace(ReplacementPath(file_->Number()), "velm: stopped by signal ",
                    "; nothing imported, " + where + " is as it was\n");
}

DataFileReplacement::~DataFileReplacement() {
  // The file goes first, then the handler that would remove it.
  HeldSignals held;
  file_.reset();
  onSignal_.reset();
}

// From here on file_ is empty, so code that uses it must look at failure_ first.
void DataFileReplacement::Fail(int number) {
  failure_ = number;
  block_.clear();
  file_.reset();
}

void DataFileReplacement::WriteBlock() {
  if (block_.empty()) return;
  try {
    const auto n = static_cast<std::int32_t>(block_.size());
    // Record numbers start at 1: with written_ at 100 and 3 records in the block, they become 101
    // to 103.
    PutRecords(file_->Number(), written_ + 1, n, block_.data());
    StartFlush(file_->Number());
    written_ += n;
    block_.clear();
  } catch (const RunTimeError& e) {
    Fail(e.number);
  }
}

void DataFileReplacement::Append(const CdRecord& rec) {
  if (failure_ != 0) return;
  block_.push_back(rec);
  if (block_.size() == static_cast<std::size_t>(kBlockRecords)) WriteBlock();
}

// `index` counts from 0 over everything appended and must be below that count. With written_ at
// 100, index 102 is block_[2], still in memory, and index 7 is rewritten in the file as record 8.
void DataFileReplacement::Replace(std::size_t index, const CdRecord& rec) {
  if (failure_ != 0) return;
  const auto written = static_cast<std::size_t>(written_);
  if (index >= written) {
    block_[index - written] = rec;
    return;
  }
  try {
    PutRecord(file_->Number(), static_cast<std::int32_t>(index) + 1, &rec);
  } catch (const RunTimeError& e) {
    Fail(e.number);
  }
}

// Signals are asked for again after the last block, just before the swap, which is the last point
// to give up. After an earlier failure block_ is empty, so WriteBlock returns without touching
// file_ and the kept error is thrown.
void DataFileReplacement::Put(const HeldSignals& held) {
  if (int s = held.Pending()) throw WriteInterrupted{s};
  WriteBlock();
  if (failure_ != 0) throw RunTimeError{failure_, 0};
  if (int s = held.Pending()) throw WriteInterrupted{s};
  file_->Put();
  file_.reset();
  // In place: a signal from here on says nothing of "nothing imported".
  onSignal_.reset();
}

}  // namespace velm
