#pragma once
// The tags of ripped audio files (FLAC, MP3, Ogg Vorbis, Opus, M4A), read
// through TagLib. Text comes back as UTF-8; nothing of TagLib is seen above
// this layer.
#include <optional>
#include <string>

namespace velm {

struct AudioFileTags {
  std::string title;
  std::string artist;
  std::string albumArtist;
  std::string album;
  std::string genre;
  int track = 0;  // 0 when the file has no track number
  int disc = 0;   // 0 when the file has no disc number
};

// True for the file name extensions of the audio files that are read
// (.flac, .mp3, .ogg, .oga, .opus, .m4a, in any case).
bool IsAudioFileName(const std::string& name);

// The tags of one audio file; nullopt when TagLib cannot read it as audio.
std::optional<AudioFileTags> ReadAudioTags(const std::string& hostPath);

}  // namespace velm
