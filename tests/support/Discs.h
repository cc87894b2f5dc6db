#pragma once
// Disc records for fixtures, built in the test itself.
#include <cstring>
#include <string>
#include <vector>

#include "platform/pc/FixedText.h"
#include "records/Record.h"

namespace velm::test {

// A record with its fields set (space-filled); songs from Song(1) on, at most 20.
inline CdRecord MakeRecord(const std::string& first, const std::string& last,
                           const std::string& title, const std::string& category = "",
                           const std::vector<std::string>& songs = {}) {
  CdRecord r;
  std::memset(&r, ' ', sizeof r);
  Assign(r.FirstName, first);
  Assign(r.LastName, last);
  Assign(r.Title, title);
  Assign(r.Category, category);
  for (std::size_t k = 0; k < songs.size() && k < 20; ++k) Assign(r.Song[k], songs[k]);
  return r;
}

}  // namespace velm::test
