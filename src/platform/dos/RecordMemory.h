#pragma once
// Memory for a whole data file at once, for the time of one command.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/dos/Dos.h"

namespace velm {

// Memory of its own, given back when it goes. A large one is asked of the
// host in huge pages where it offers them, so filling it costs a few page
// faults rather than one every 4 KB; its bytes start undefined.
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

// Records 1 to `count` of an open record file as they are when it is made,
// read-only in memory until it goes; bytes past the end of the file read as
// 0, as GetRecords gives them.
//
// Where the host lets the program hold the file unchanged, nothing is read
// or copied: the file's own cached pages are mapped. Holding it is a read
// lease, granted when this program opened the file for reading only
// (OpenRecordFileForReading), owns it, and no one has it open for writing.
// Until the image goes, another program that opens the file for writing or
// cuts it waits. A mapped file cut short under the program would end it with
// SIGBUS, so the file is mapped only while it is held; the host gives a lease
// up by force only after /proc/sys/fs/lease-break-time (45 s), far longer
// than a command holds one. Elsewhere (another user's file, a network file
// system, a writer already there) the records are read into RecordMemory a
// block at a time, as GetRecords reads them.
class RecordImage {
 public:
  // Fails as GetRecords does when the records cannot be read.
  RecordImage(int fileNumber, std::int32_t count, VELM_HERE);
  ~RecordImage();
  RecordImage(const RecordImage&) = delete;
  RecordImage& operator=(const RecordImage&) = delete;

  const void* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  // The file is held and mapped (no copy was made).
  bool HoldsTheFile() const { return held_ != nullptr; }

 private:
  struct Held;
  const void* data_ = nullptr;
  std::size_t size_ = 0;
  std::unique_ptr<Held> held_;
  std::optional<RecordMemory> copy_;
};

}  // namespace velm
