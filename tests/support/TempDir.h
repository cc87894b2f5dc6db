#pragma once
// A fresh directory under /tmp for one test, removed with everything in it
// when the test is done.
#include <string>

namespace velm::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // The host path of a name inside the directory ("cds/rock.dat").
  std::string Join(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Small host-side helpers for checking what the program left on disk.
void WriteHostFile(const std::string& path, const std::string& bytes);
std::string ReadHostFile(const std::string& path);  // "" when it cannot be read
bool HostExists(const std::string& path);

}  // namespace velm::test
