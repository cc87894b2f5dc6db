#pragma once
// Cue sheets, read through libcue. Text comes back as it stands in the sheet
// (UTF-8 for the sheets the import reads); nothing of libcue is seen above
// this layer.
#include <optional>
#include <string>
#include <vector>

namespace velm {

struct CueSheet {
  std::string performer;
  std::string title;
  std::string genre;                         // REM GENRE
  std::vector<std::string> trackTitles;      // in track order, "" for a track without a title
  std::vector<std::string> trackPerformers;  // beside trackTitles, "" for a track without one
};

// Parses the text of a cue sheet (a leading byte order mark is allowed);
// nullopt when libcue cannot read it.
std::optional<CueSheet> ParseCueSheet(const std::string& text);

}  // namespace velm
