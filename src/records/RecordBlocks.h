#pragma once
// Records moved between files a block at a time: the same bytes as one
// record at a time, in a fraction of the requests, with a buffer that does
// not grow with the file. Delete, Sort and the backup move their records
// through these.
#include <cstdint>
#include <functional>

#include "records/Record.h"

namespace velm {

// Records per block (342 KB).
constexpr std::int32_t kBlockRecords = 512;

// Fills block[0] to block[count - 1] with the records for the places
// first to first + count - 1.
using BlockFiller = std::function<void(CdRecord* block, std::int32_t first, std::int32_t count)>;
// Looks at block[0] to block[count - 1], the records first to first + count - 1.
using BlockVisitor =
    std::function<void(const CdRecord* block, std::int32_t first, std::int32_t count)>;

// Writes `count` records (none when count < 1) into the file `to` from
// record `target` on, each block filled by `fill` and written in one
// request; the screen goes out at a bounded rate between blocks. Rec ends
// holding the last record written, as after a copy one at a time.
void WriteRecordBlocks(int to, std::int32_t target, std::int32_t count, const BlockFiller& fill);

// Finds block[0] to block[count - 1], where the records for the places first
// to first + count - 1 lie in memory.
using BlockGatherer =
    std::function<void(const CdRecord** block, std::int32_t first, std::int32_t count)>;

// As WriteRecordBlocks, each block written in one request straight from
// where its records lie (PutRecordsGathered), none of them copied first.
void WriteGatheredBlocks(int to, std::int32_t target, std::int32_t count,
                         const BlockGatherer& gather);

// Copies records first to last of the file `from` into the file `to` from
// record `target` on. A counted fragment reads with a zero-filled tail and
// is copied whole.
void CopyRecords(int from, std::int32_t first, std::int32_t last, int to, std::int32_t target);

// Reads records first to last of the file a block at a time.
void ReadRecordBlocks(int file, std::int32_t first, std::int32_t last, const BlockVisitor& visit);

}  // namespace velm
