#pragma once
// Real audio files for the tests: a short silence encoded by the flac, lame
// and oggenc tools, then tagged through TagLib.
#include <string>

namespace velm::test {

struct TrackTags {
  std::string title, artist, albumArtist, album, genre;
  int track = 0;
  int disc = 0;
};

// True when the encoders are on the PATH (scripts/deps.sh test installs them).
bool HaveAudioTools();

// Writes an audio file of the kind its extension names (.flac, .mp3, .ogg)
// at the path, with the tags (empty ones left out).
void MakeTaggedAudio(const std::string& path, const TrackTags& tags);

}  // namespace velm::test
