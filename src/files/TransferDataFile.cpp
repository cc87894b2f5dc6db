#include "files/TransferDataFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/dos/Dos.h"
#include "platform/dos/FileGuards.h"
#include "records/DataFile.h"
#include "records/RecordBlocks.h"

namespace velm {

DataFileFacts LookAtDataFile(const std::string& dosName) {
  DataFileFacts facts;
  struct stat st {};
  if (::stat(HostPath(dosName).c_str(), &st) != 0) return facts;
  facts.exists = true;
  if (!S_ISREG(st.st_mode)) {
    facts.regular = false;
    return facts;
  }
  OpenFileGuard file(OpenRecordFileForReading(dosName, kRecordLength));
  const std::int64_t length = FileLength(file.Number());
  file.Close();
  facts.records = static_cast<std::int32_t>(
      std::min<std::int64_t>(length / kRecordLength, std::int64_t{1} << 30));
  facts.tail = length % kRecordLength;
  return facts;
}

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

std::vector<CdRecord> ReadDataFile(const std::string& dosName, std::int32_t records,
                                   std::size_t room) {
  std::vector<CdRecord> out;
  out.reserve(std::max(room, static_cast<std::size_t>(records)));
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
  sigprocmask(SIG_SETMASK, &old_, nullptr);
}

int HeldSignals::Pending() const {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    if (sigismember(&pending, s) == 1 && sigismember(&old_, s) != 1) return s;
  return 0;
}

void ReplaceDataFile(const std::string& dosName, const std::vector<CdRecord>& records,
                     const HeldSignals& held) {
  ReplacementFile copy(dosName, "IMPORT.~QN", kRecordLength);
  WriteRecordBlocks(copy.Number(), 1, static_cast<std::int32_t>(records.size()),
                    [&](CdRecord* block, std::int32_t first, std::int32_t n) {
                      if (int s = held.Pending()) throw WriteInterrupted{s};
                      std::memcpy(block, &records[static_cast<std::size_t>(first - 1)],
                                  static_cast<std::size_t>(n) * sizeof(CdRecord));
                    });
  if (int s = held.Pending()) throw WriteInterrupted{s};
  copy.Put();
}

}  // namespace velm
