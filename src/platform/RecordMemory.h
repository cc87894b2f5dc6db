#pragma once
// Memory for a whole data file at once, for the time of one command: given
// back when it goes. A large one is asked of the host in huge pages where it
// offers them, so filling it costs a few page faults rather than one every
// 4 KB; its bytes start undefined.
#include <cstddef>

namespace velm {

class RecordMemory {
 public:
  // Throws std::bad_alloc when the host has no room.
  explicit RecordMemory(std::size_t bytes);
  ~RecordMemory();
  RecordMemory(const RecordMemory&) = delete;
  RecordMemory& operator=(const RecordMemory&) = delete;

  void* Data() const { return data_; }
  std::size_t Size() const { return size_; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;
};

}  // namespace velm
