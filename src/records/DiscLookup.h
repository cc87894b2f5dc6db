#pragma once
// What a disc in the drive (or a disc image) says it is: its CD-TEXT and the
// releases MusicBrainz knows for its disc ID, as candidates for a record.
// The record form's F3 and `velm import --disc` both ask here.
#include <functional>
#include <string>
#include <vector>

namespace velm {

struct DiscCandidate {
  bool fromCdText = false;   // the disc's own CD-TEXT, else a MusicBrainz release
  bool approximate = false;  // found by the table of contents, not by the disc ID
  std::string releaseId;     // MusicBrainz's release ID
  // What the list shows (UTF-8): the credit as written, the title, and what
  // tells pressings apart.
  std::string artist, title, country, date, format;
  int discCount = 0;
  // The record's values, UTF-8; a compilation's tracks are "ARTIST - TITLE".
  std::string firstName, lastName, recordTitle, category;
  std::vector<std::string> tracks;  // every track of the medium, in order
};

// The line of the candidates' list: "Artist - Title (GB, 1998, CD, 2 discs)".
std::string CandidateLine(const DiscCandidate& c);

// The candidates of one answer of the web service (a disc ID lookup, or a
// table-of-contents lookup when `approximate`). Only a medium holding the
// disc ID makes an exact candidate; an approximate one takes the medium with
// the disc's track count. False when the answer is no JSON of the service.
bool CandidatesFromAnswer(const std::string& json, const std::string& discId, int trackCount,
                          bool approximate, std::vector<DiscCandidate>& out);

struct DiscTextValues {
  std::string title, performer, genre;
  std::vector<std::string> trackTitles, trackPerformers;
};
// The candidate the CD-TEXT makes, or false when it holds no title at all.
bool CandidateFromCdText(const DiscTextValues& text, DiscCandidate& out);

// The artist of a credit as the record stores it: a single person split by
// the sort name ("Hardy, Françoise" is first name Françoise, last name
// Hardy), anything else whole in the last name.
void SplitArtist(const std::string& credit, bool singlePerson, const std::string& sortName,
                 std::string& firstName, std::string& lastName);

struct DiscFindings {
  std::string problem;  // the disc could not be read: nothing else is filled
  std::string discId;
  std::string lookupNote;                 // why MusicBrainz gave nothing, when it did not
  bool stopped = false;                   // the user stopped it
  std::vector<DiscCandidate> candidates;  // MusicBrainz's, exact first, then the CD-TEXT
};

struct DiscSearch {
  std::string source;          // a drive or an image; empty: VELM_CDROM, else the default drive
  bool offline = false;        // the CD-TEXT and the cache only
  std::function<bool()> stop;  // true ends the wait
  std::function<void(const std::string&)> progress;  // what is happening now
};

// Reads the disc and looks it up (unless VELM_LOOKUP=0 or offline): the
// cache first, then the service at VELM_MUSICBRAINZ_URL (else
// https://musicbrainz.org), at most one request a second.
DiscFindings FindDisc(const DiscSearch& search);

// The User-Agent of every request: "Velmora/VERSION ( URL )".
std::string LookupUserAgent();

}  // namespace velm
