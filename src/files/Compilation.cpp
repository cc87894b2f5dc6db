/*
 * Decides in one pass over the track artists whether a disc is a compilation, then in a second
 * pass puts those artists in front of the titles. The item is changed only after the decision, so
 * a false return leaves it untouched.
 */
#include "files/Compilation.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace velm {
namespace {

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool IsVariousArtists(const std::string& artist) {
  std::string lowered = Trimmed(artist);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered == "various artists";
}

}  // namespace

bool ApplyCompilationRule(ImportItem& item, const std::string& discArtist,
                          const std::vector<std::string>& trackArtists) {
  const std::size_t tracks = std::min(item.tracks.size(), trackArtists.size());
  std::map<std::string, std::size_t> named;
  std::size_t most = 0;
  for (std::size_t t = 0; t < tracks; ++t) {
    const std::string artist = Trimmed(trackArtists[t]);
    if (!artist.empty()) most = std::max(most, ++named[artist]);
  }
  // A disc whose tracks name no artist has nothing to keep.
  if (named.empty()) return false;
  // Twice the highest count is compared with all the item's tracks, also those without an artist:
  // with 10 tracks and no disc artist, 5 by one artist still make a compilation (10 <= 10), 6 do
  // not (12 > 10).
  const bool compilation = IsVariousArtists(discArtist) ||
                           (Trimmed(discArtist).empty() && most * 2 <= item.tracks.size());
  if (!compilation) return false;
  for (std::size_t t = 0; t < tracks; ++t) {
    const std::string artist = Trimmed(trackArtists[t]);
    if (!artist.empty()) item.tracks[t].text = artist + " - " + item.tracks[t].text;
  }
  if (Trimmed(discArtist).empty()) item.lastName.text = "Various Artists";
  return true;
}

}  // namespace velm
