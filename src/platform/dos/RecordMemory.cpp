#include "platform/dos/RecordMemory.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "platform/dos/Descriptors.h"
#include "platform/dos/Dos.h"
#include "platform/dos/DosInternal.h"

namespace velm {

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;
// The records read at a time when the file is copied.
constexpr std::int32_t kCopyRecords = 512;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

}  // namespace

RecordMemory::RecordMemory(std::size_t bytes) : size_(bytes) {
  // Whole huge pages, so the last one can be one too.
  mapped_ = RoundUp(bytes, kHugePage);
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

// The lease and the mapping of a held file.
struct RecordImage::Held {
  UniqueFd lease;  // a descriptor of its own, so the lease ends with it
  void* area = nullptr;
  std::size_t mapped = 0;
  struct sigaction sigioBefore {};

  ~Held() {
    if (area != nullptr) ::munmap(area, mapped);
    if (lease.valid()) {
      (void)::fcntl(lease.get(), F_SETLEASE, F_UNLCK);
      lease.Close();
    }
    ::sigaction(SIGIO, &sigioBefore, nullptr);
  }

  // Takes the lease on the file open at `fd` and maps `bytes` of it; false,
  // with nothing held, where the host refuses either.
  bool Take(int fd, std::size_t bytes) {
    // Another program's open breaks the lease with SIGIO to the holder,
    // which would end this one: while held it is ignored, and the other
    // program waits until the lease is given back.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGIO, &ignore, &sigioBefore);
    lease = UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!lease.valid() || ::fcntl(lease.get(), F_SETLEASE, F_RDLCK) != 0) return false;
    struct stat st;
    if (::fstat(lease.get(), &st) != 0) return false;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    mapped = RoundUp(bytes, page);
    // Zero pages first, the file's pages over them: what lies past the
    // file's end reads as zero bytes, never as a fault.
    void* p = ::mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    area = p;
    const std::size_t fileBytes = std::min(bytes, static_cast<std::size_t>(st.st_size));
    if (fileBytes > 0 &&
        ::mmap(area, RoundUp(fileBytes, page), PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE,
               lease.get(), 0) == MAP_FAILED) {
      return false;
    }
    return true;
  }
};

RecordImage::RecordImage(int fileNumber, std::int32_t count, Where where) {
  const dos::RecordFileView file = dos::ViewRecordFile(fileNumber, where, "RecordImage");
  if (count < 1) return;
  size_ = static_cast<std::size_t>(file.recordLength) * static_cast<std::size_t>(count);
  if (file.canRead && !file.canWrite) {
    auto held = std::make_unique<Held>();
    if (held->Take(file.fd, size_)) {
      data_ = held->area;
      held_ = std::move(held);
      return;
    }
  }
  copy_.emplace(size_);
  char* out = static_cast<char*>(copy_->Data());
  for (std::int32_t first = 1; first <= count; first += kCopyRecords) {
    const std::int32_t n = std::min(kCopyRecords, count - first + 1);
    GetRecords(
        fileNumber, first, n,
        out + static_cast<std::size_t>(first - 1) * static_cast<std::size_t>(file.recordLength),
        where);
  }
  data_ = copy_->Data();
}

RecordImage::~RecordImage() = default;

}  // namespace velm
