/*
 * Finds the per-user cache directory from the environment and reads or replaces whole files by
 * host path. A write makes the missing directories, fills a temporary file and renames it into
 * place, so a reader sees either the old content or the new. Failures come back as false or an
 * empty optional.
 */
#include "platform/media/CacheFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/dos/Descriptors.h"

namespace velm {
namespace {

bool MakeDirectories(const std::string& dir) {
  if (dir.empty()) return false;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::size_t slash = dir.find_last_of('/');
  // Parents come first: "/h/.cache/velmora" makes "/h/.cache" before itself. The recursion ends at
  // a path that exists or has no parent but "/".
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(dir.substr(0, slash)))
    return false;
  // Another process may have made it since the stat, hence EEXIST passes.
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::string ProgramCacheDirectory() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/velmora";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.cache/velmora";
  return "";
}

std::optional<std::string> ReadCacheFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

bool WriteCacheFile(const std::string& path, const std::string& content) {
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && !MakeDirectories(path.substr(0, slash))) return false;
  const std::string temporary = path + ".~" + std::to_string(::getpid());
  {
    UniqueFd fd = OpenFd(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!fd.valid()) return false;
    // The flush must precede the rename, or a crash could leave the new name on incomplete
    // content.
    if (WriteAll(fd.get(), content) != 0 || ::fsync(fd.get()) != 0 || fd.Close() != 0) {
      ::unlink(temporary.c_str());
      return false;
    }
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace velm
