#pragma once
// Small files of the user's cache directory, each read whole and replaced
// whole: written to a temporary file beside it, flushed and renamed over it.
#include <optional>
#include <string>

namespace velm {

// The cache directory of the program: $XDG_CACHE_HOME/velmora (an absolute
// XDG_CACHE_HOME only), else $HOME/.cache/velmora; empty without either.
std::string ProgramCacheDirectory();

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadCacheFile(const std::string& path);

// Replaces the file with `content`, making its directory (mode 0700) when it
// is missing. False when that fails; the old file is then as it was.
bool WriteCacheFile(const std::string& path, const std::string& content);

}  // namespace velm
