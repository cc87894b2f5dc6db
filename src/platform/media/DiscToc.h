#pragma once
// The table of contents and the CD-TEXT of an audio CD, read with libcdio
// from a drive or from a disc image libcdio opens (a cdrdao .toc, a .cue
// with its .bin, an .nrg). Text comes out as UTF-8. Nothing of libcdio is
// seen above this file.
#include <string>
#include <vector>

namespace velm {

struct DiscTrackEntry {
  int number = 0;
  int offset = 0;  // the track's first sector, counted as MusicBrainz does (LBA + 150)
  bool audio = true;
};

// The disc's CD-TEXT, UTF-8: the disc's title, performer and genre, and a
// title and performer for each track (empty where the disc has none).
struct DiscText {
  std::string title, performer, genre;
  std::vector<std::string> trackTitles, trackPerformers;  // [0] is the first track
};

struct DiscReading {
  std::string problem;  // empty when the disc was read; else what went wrong, for a message
  int firstTrack = 0, lastTrack = 0;
  int leadout = 0;  // the lead-out's sector, counted as the offsets are
  std::vector<DiscTrackEntry> tracks;
  bool hasText = false;
  DiscText text;
};

// Reads the disc in the drive or the image named by `source`; an empty
// source is libcdio's default drive. Never prints anything.
DiscReading ReadDisc(const std::string& source);

// The CD-TEXT of `tracks` tracks from its packs as a drive hands them out
// (without the 4-byte header), decoded by libcdio as for a drive: each
// block's character code (ISO-8859-1, ASCII or MS-JIS) as UTF-8. False when
// the packs hold no CD-TEXT.
bool CdTextOfPacks(const std::string& packs, int tracks, DiscText& out);

// libcdio reads a .cue sheet's text as ISO-8859-1. A sheet written in UTF-8
// then comes out with each of its bytes as a letter of its own; this undoes
// that when `text` is such a reading of valid UTF-8, else returns it as it is.
std::string UndoLatin1Reading(const std::string& text);

}  // namespace velm
