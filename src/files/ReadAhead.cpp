#include "files/ReadAhead.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace velm {
namespace {

// Rows go over in batches, so that the two threads meet once a batch and
// not once a row. A batch holds the bytes of its fields one after another:
// each thread's strings stay with it, and only the batch goes across.
constexpr std::size_t kBatch = 256;

struct Batch {
  std::string bytes;                 // every field of every row
  std::vector<std::size_t> ends;     // where each field ends in `bytes`
  std::vector<std::size_t> rowEnds;  // how many fields there are up to each row's end
  std::vector<int> lines;            // the line each row starts on
  std::size_t used = 0;              // the rows; their room is kept when it is 0

  void Add(int line, const std::vector<std::string>& fields) {
    if (used == 0) {
      bytes.clear();
      ends.clear();
      rowEnds.clear();
      lines.clear();
    }
    for (const std::string& f : fields) {
      bytes += f;
      ends.push_back(bytes.size());
    }
    rowEnds.push_back(ends.size());
    lines.push_back(line);
    ++used;
  }

  // The fields of row i, into strings whose room is used again.
  void FieldsOf(std::size_t i, std::vector<std::string>& fields) const {
    const std::size_t first = i == 0 ? 0 : rowEnds[i - 1];
    fields.resize(rowEnds[i] - first);
    for (std::size_t f = first; f < rowEnds[i]; ++f) {
      const std::size_t begin = f == 0 ? 0 : ends[f - 1];
      fields[f - first].assign(bytes, begin, ends[f] - begin);
    }
  }
};

// The one batch between the threads.
class Handover {
 public:
  // The reader's side: swaps its full batch for an empty one once the
  // planner has taken the one before; `last` ends the reading. False once
  // the planner wants no more.
  bool Give(Batch& batch, bool last) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ || stop_; });
    if (stop_) return false;
    std::swap(batch, slot_);
    batch.used = 0;
    waiting_ = true;
    end_ = last;
    changed_.notify_all();
    return true;
  }

  // The planner's side: swaps its batch, done with, for the next one; false
  // once the reader has ended and every batch was taken.
  bool Take(Batch& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ || finished_; });
    if (!waiting_) return false;
    std::swap(batch, slot_);
    waiting_ = false;
    finished_ = end_;
    changed_.notify_all();
    return true;
  }

  // The planner wants no more: the reader's next Give returns false.
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  Batch slot_;
  bool waiting_ = false;   // slot_ holds a batch for the planner
  bool end_ = false;       // ...and it is the reader's last
  bool finished_ = false;  // the last batch was taken
  bool stop_ = false;
};

// Every block of `bytes` through `reader`; its fault, if any.
CsvFault Parse(InputBlocks& bytes, CsvReader& reader) {
  bool going = true;
  for (std::string_view block = bytes.Next(); going && !block.empty(); block = bytes.Next())
    going = reader.Feed(block);
  if (going) reader.Finish();
  return {reader.ErrorLine(), reader.Error()};
}

}  // namespace

CsvFault ReadCsvAhead(InputBlocks& bytes, const CsvReader::RowFunction& row) {
  Handover handover;
  CsvFault fault;
  std::exception_ptr failure;
  std::thread reader;
  auto here = [&] {
    CsvReader csv(row);
    return Parse(bytes, csv);
  };
  // On one core a second thread only costs.
  if (std::thread::hardware_concurrency() < 2) return here();
  try {
    reader = std::thread([&] {
      Batch batch;
      try {
        CsvReader csv([&](int line, std::vector<std::string>& fields) {
          batch.Add(line, fields);
          return batch.used < kBatch || handover.Give(batch, false);
        });
        fault = Parse(bytes, csv);
      } catch (...) {
        failure = std::current_exception();
      }
      handover.Give(batch, true);
    });
  } catch (const std::system_error&) {
    return here();
  }
  {
    // However this block is left, the reader is told to stop and waited for.
    struct Join {
      Handover& handover;
      std::thread& reader;
      ~Join() {
        handover.Stop();
        reader.join();
      }
    } join{handover, reader};
    Batch batch;
    std::vector<std::string> fields;
    bool taking = true;
    while (taking && handover.Take(batch)) {
      for (std::size_t i = 0; taking && i < batch.used; ++i) {
        batch.FieldsOf(i, fields);
        taking = row(batch.lines[i], fields);
      }
      batch.used = 0;
    }
  }
  if (failure) std::rethrow_exception(failure);
  return fault;
}

}  // namespace velm
