/*
 * Moves runs of records in blocks of at most kBlockRecords. Both writers take the same steps: the
 * callback supplies a block, one call writes it, a flush is started, and the block's last record
 * goes into Rec. CopyRecords is WriteRecordBlocks with a filler that reads another file, while
 * ReadRecordBlocks hands what it reads to a visitor and does not set Rec itself.
 */
#include "records/RecordBlocks.h"

#include <algorithm>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/pc/Video.h"

namespace velm {

namespace {

std::vector<CdRecord> BlockFor(std::int32_t count) {
  return std::vector<CdRecord>(static_cast<std::size_t>(std::clamp(count, 1, kBlockRecords)));
}

}  // namespace

void WriteRecordBlocks(int to, std::int32_t target, std::int32_t count, const BlockFiller& fill) {
  if (count < 1) return;
  std::vector<CdRecord> block = BlockFor(count);
  for (std::int32_t done = 0; done < count;) {
    // 1,100 records go as 512, 512 and 76.
    const std::int32_t n = std::min(kBlockRecords, count - done);
    fill(block.data(), done + 1, n);
    PutRecords(to, target + done, n, block.data());
    StartFlush(to);
    Rec = block[static_cast<std::size_t>(n - 1)];
    done += n;
    PresentThrottled();
  }
}

void WriteGatheredBlocks(int to, std::int32_t target, std::int32_t count,
                         const BlockGatherer& gather) {
  if (count < 1) return;
  std::vector<const CdRecord*> block(static_cast<std::size_t>(std::clamp(count, 1, kBlockRecords)));
  for (std::int32_t done = 0; done < count;) {
    const std::int32_t n = std::min(kBlockRecords, count - done);
    // The records pointed to must stay in place until the write and the copy into Rec below are
    // done.
    gather(block.data(), done + 1, n);
    PutRecordsGathered(to, target + done, n, reinterpret_cast<const void* const*>(block.data()));
    StartFlush(to);
    Rec = *block[static_cast<std::size_t>(n - 1)];
    done += n;
    PresentThrottled();
  }
}

void CopyRecords(int from, std::int32_t first, std::int32_t last, int to, std::int32_t target) {
  WriteRecordBlocks(to, target, last - first + 1,
                    [&](CdRecord* block, std::int32_t place, std::int32_t n) {
                      // Places count from 1: copying from record 101, place 513 is record 613.
                      GetRecords(from, first + place - 1, n, block);
                    });
}

void ReadRecordBlocks(int file, std::int32_t first, std::int32_t last, const BlockVisitor& visit) {
  if (last < first) return;
  std::vector<CdRecord> block = BlockFor(last - first + 1);
  for (std::int32_t i = first; i <= last;) {
    const std::int32_t n = std::min(kBlockRecords, last - i + 1);
    GetRecords(file, i, n, block.data());
    visit(block.data(), i, n);
    i += n;
  }
}

}  // namespace velm
