#include "platform/RecordMemory.h"

#include <sys/mman.h>

#include <new>

namespace velm {

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

}  // namespace

RecordMemory::RecordMemory(std::size_t bytes) : size_(bytes) {
  // Whole huge pages, so the last one can be one too.
  mapped_ = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  if (mapped_ == 0) mapped_ = kHugePage;
  void* p = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  data_ = p;
  // Only a hint: without huge pages the memory is the same, filled a little
  // more slowly.
  (void)::madvise(data_, mapped_, MADV_HUGEPAGE);
}

RecordMemory::~RecordMemory() {
  ::munmap(data_, mapped_);
}

}  // namespace velm
