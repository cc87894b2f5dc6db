#pragma once
// Disc images for the tests of the disc reader, written into a directory:
// cdrdao .toc files with or without CD-TEXT over one raw audio file, .cue
// sheets with their .bin, and an enhanced CD with a data track at the end.
// The audio is silence in a sparse file; each track is four seconds (300
// sectors) long.
#include <string>
#include <vector>

namespace velm::test {

constexpr int kImageTrackSectors = 300;

struct ImageText {
  std::string title, performer, genre;  // the disc's; empty: left out
  std::vector<std::string> trackTitles, trackPerformers;
};

// A cdrdao .toc of `tracks` audio tracks over NAME.raw; with `text`, its
// CD_TEXT blocks (the strings are written as they are: give ISO-8859-1
// bytes for the letters past ASCII). Returns the .toc's path.
std::string WriteTocImage(const std::string& dir, const std::string& name, int tracks,
                          const ImageText* text = nullptr);

// A .cue sheet NAME.cue of `tracks` audio tracks over NAME.bin, its TITLE
// and PERFORMER lines from `text` as given (UTF-8 or ISO-8859-1 bytes). With
// `dataTrack`, a MODE1 track follows in a second session, 11400 sectors
// after the audio's end, as on an enhanced CD. Returns the .cue's path.
std::string WriteCueImage(const std::string& dir, const std::string& name, int tracks,
                          const ImageText* text = nullptr, bool dataTrack = false);

// CD-TEXT packs as a drive hands them out (without the 4-byte header): the
// titles and performers of the disc ([0]) and its tracks, each string as
// the bytes of `charCode` (0x00 ISO-8859-1, 0x80 MS-JIS, whose strings end
// with two zero bytes), the size information packs, every pack's CRC.
std::string CdTextPacks(int charCode, const std::vector<std::string>& titles,
                        const std::vector<std::string>& performers);

// The offsets of an image's tracks as MusicBrainz counts them: 150, 450, ...
std::vector<int> ImageOffsets(int tracks);

}  // namespace velm::test
