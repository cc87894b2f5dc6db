/*
 * Gives a test its own directory for as long as a TempDir object lives, plus helpers that go to
 * the disk directly. Failures differ by helper: writing throws, reading gives an empty string, and
 * the existence check gives false.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace velm::test {

TempDir::TempDir() {
  std::string pattern = "/tmp/velm-test-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
}

TempDir::~TempDir() {
  // The error_code forms keep file errors from throwing out of a destructor; an error ends the
  // walk, and the removal is still tried.
  std::error_code ec;
  // Files a test made read-only must not keep the directory from going.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadHostFile(const std::string& path) {
  // Opening at the end makes tellg give the size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0) return "";
  // In one read: the files of the kill tests are 22 MB.
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Keeps just what was read if the file shrank in between.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

bool HostExists(const std::string& path) {
  std::error_code ec;
  // Looks at the link itself, so a dangling symlink counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace velm::test
