#pragma once
// Fixtures and script pieces shared by the record command tests.
#include <sys/stat.h>
#include <utime.h>

#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "support/Session.h"

namespace velm::test {

// From the welcome screen to each command of the main menu.
inline const std::string kAdd = "Enter Enter ";
inline const std::string kDelete = "Enter Down Enter ";
inline const std::string kEdit = "Enter Down Down Enter ";
inline const std::string kList = "Enter Down Down Down Enter ";

inline std::string Repeat(const std::string& word, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += word + " ";
  return s;
}

// Records "First1 Last1 Title1" to "FirstN LastN TitleN".
inline std::vector<CdRecord> Numbered(int n) {
  std::vector<CdRecord> records;
  for (int i = 1; i <= n; ++i) {
    std::string k = std::to_string(i);
    records.push_back(MakeRecord("First" + k, "Last" + k, "Title" + k, "Cat" + k, {"Song" + k}));
  }
  return records;
}

inline std::string Records(const std::vector<CdRecord>& records) {
  std::string bytes;
  for (const auto& r : records) bytes += RecordBytes(r);
  return bytes;
}

// A modification time far in the past, so that any write would show.
inline void AgeFile(const std::string& path) {
  struct utimbuf times {
    946684800, 946684800
  };
  ::utime(path.c_str(), &times);
}

inline long long ModifiedAt(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

inline bool OwnerWritable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
}

}  // namespace velm::test
