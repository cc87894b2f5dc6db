/*
 * Reads a disc's table of contents and CD-TEXT through libcdio into plain structs. ReadDisc
 * settles whether its source is a drive or an image, then runs a chain of checks; the first that
 * fails sets `problem`, drops any tracks gathered so far and returns. TextOf does the text work
 * for both ReadDisc and CdTextOfPacks, and both run the shared libcdio setup before anything else.
 * A .toc image may be opened through a temporary copy, and the text of a UTF-8 .cue sheet is
 * decoded a second time.
 */
#include "platform/media/DiscToc.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <vector>

#include "platform/dos/Descriptors.h"
#include "platform/pc/Cp437.h"

namespace velm {
namespace {

// libcdio reports on standard error by default, over a full screen.
void QuietLog(cdio_log_level_t, const char*) {}

void InitialiseLibcdio() {
  static std::once_flag once;
  // Whichever entry point is called first does the setup; a thread that arrives meanwhile waits
  // here until the quiet log handler is in place.
  std::call_once(once, [] {
    cdio_init();
    cdio_log_set_handler(QuietLog);
  });
}

struct CdioCloser {
  void operator()(CdIo_t* p) const { cdio_destroy(p); }
};

// Track 0 stands for the disc as a whole. The string belongs to libcdio, so it is copied; a
// missing field becomes an empty string.
std::string Field(cdtext_t* text, cdtext_field_t field, track_t track) {
  const char* s = cdtext_get_const(text, field, track);
  return s ? std::string(s) : std::string();
}

// Only the end of `s` is folded, so `suffix` must be given in lower case. The size test comes
// first because the subtraction would wrap on a shorter string.
bool LowerEndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && AsciiLower(s.substr(s.size() - suffix.size())) == suffix;
}

// A valid UTF-8 text that is not plain ASCII.
bool IsUtf8BeyondAscii(const std::string& s) {
  bool beyond = false;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The lead byte gives the length: 0xC3 means 2, 0xE2 means 3, 0xF0 means 4. A stray
    // continuation byte such as 0xA9 gives 0 and ends the test.
    int len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII. The length is checked against the
    // end before the following bytes are read.
    if (len == 0 || (len == 2 && b < 0xC2) || i + len > s.size()) return false;
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    beyond = true;
    i += static_cast<std::size_t>(len);
  }
  return beyond;
}

// The genre as cdrdao writes it in a .toc, "{ 0, 20, 80, 111, 112, 0 }":
// the genre code's two bytes, then its text. libcdio passes it on as it is.
std::string GenreText(const std::string& genre) {
  // Text without the brace is already readable and passes unchanged.
  if (genre.empty() || genre.front() != '{') return genre;
  std::string bytes;
  const char* p = genre.c_str() + 1;
  while (*p) {
    while (*p == ' ' || *p == ',' || *p == '\t') ++p;
    // The closing brace, or anything else that is not a digit, ends the list.
    if (!std::isdigit(static_cast<unsigned char>(*p))) break;
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    // A number that does not fit a byte voids the whole list; TextOf then falls back on the genre
    // code.
    if (v < 0 || v > 255) return "";
    bytes += static_cast<char>(v);
    p = end;
  }
  if (bytes.size() <= 2) return "";
  // In the example above, 0 and 20 are dropped, 80, 111, 112 spell "Pop", and the closing 0 is cut
  // off on the next line.
  std::string text = bytes.substr(2);
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  // The bytes are ISO-8859-1.
  std::string utf8;
  for (unsigned char c : text) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      // Two bytes hold any value from 0x80 to 0xFF: 0xE9 becomes 0xC3 0xA9.
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

// The fields of libcdio's CD-TEXT for tracks first..first+count-1; false
// when it holds no title or performer at all.
bool TextOf(cdtext_t* text, int first, int count, DiscText& t) {
  t = {};
  t.title = Field(text, CDTEXT_FIELD_TITLE, 0);
  t.performer = Field(text, CDTEXT_FIELD_PERFORMER, 0);
  t.genre = GenreText(Field(text, CDTEXT_FIELD_GENRE, 0));
  // Without a genre text the numeric code serves, if it lies within the range libcdio has names
  // for.
  if (t.genre.empty()) {
    cdtext_genre_t code = cdtext_get_genre(text);
    if (code > CDTEXT_GENRE_UNDEFINED && code <= CDTEXT_GENRE_WORLD_MUSIC)
      if (const char* g = cdtext_genre2str(code)) t.genre = g;
  }
  // A genre alone does not count as CD-TEXT.
  bool any = !t.title.empty() || !t.performer.empty();
  for (int k = first; k < first + count; ++k) {
    // Missing titles are stored as empty strings, so index k - first stays the track's place in
    // both lists.
    t.trackTitles.push_back(Field(text, CDTEXT_FIELD_TITLE, static_cast<track_t>(k)));
    t.trackPerformers.push_back(Field(text, CDTEXT_FIELD_PERFORMER, static_cast<track_t>(k)));
    any = any || !t.trackTitles.back().empty();
  }
  // Without this the caller would get a genre or lists of empty strings along with false.
  if (!any) t = {};
  return any;
}

// libcdio opens the audio files a .toc names relative to the current
// directory, not to the .toc. A .toc with such names is read through a copy
// in the temporary directory whose names are made absolute; the copy goes
// when the reading is done.
class TocWithAbsoluteNames {
 public:
  // Each early return leaves copy_ empty, and Path then falls back on the .toc itself.
  explicit TocWithAbsoluteNames(const std::string& toc) {
    std::ifstream in(toc, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return;
    // "disc.toc" gives ".", "/disc.toc" gives "/" and "/music/disc.toc" gives "/music".
    const std::size_t slash = toc.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : toc.substr(0, slash);
    if (dir.empty()) dir = "/";
    if (dir.front() != '/') {
      char* cwd = ::getcwd(nullptr, 0);
      if (!cwd) return;
      dir = std::string(cwd) + "/" + dir;
      std::free(cwd);
    }
    // The name's first character may not be a slash, so absolute names stay as they are. In
    // /music/disc.toc, FILE "a.wav" becomes FILE "/music/a.wav"; the keyword and its spacing are
    // kept.
    static const std::regex kFile(R"re(\b(FILE|AUDIOFILE|DATAFILE)(\s+)"([^"/][^"]*)")re");
    std::string changed = std::regex_replace(text, kFile, "$1$2\"" + dir + "/$3\"");
    if (changed == text) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/velm-disc-XXXXXX.toc";
    // The 4 is the length of ".toc", which stays at the end of the name. The call writes the name
    // it chose into `pattern`, so from here on that is the real path.
    UniqueFd fd(::mkostemps(pattern.data(), 4, O_CLOEXEC));
    if (!fd.valid()) return;
    const bool written = WriteAll(fd.get(), changed) == 0;
    // The file is closed before libcdio opens it, and a failed close counts as a failed write. An
    // incomplete copy is removed at once.
    if (fd.Close() != 0 || !written) {
      ::unlink(pattern.c_str());
      return;
    }
    // Set only for a complete copy; the destructor removes exactly what is named here.
    copy_ = pattern;
  }
  ~TocWithAbsoluteNames() {
    if (!copy_.empty()) ::unlink(copy_.c_str());
  }
  // A copied object would remove the same file a second time.
  TocWithAbsoluteNames(const TocWithAbsoluteNames&) = delete;
  TocWithAbsoluteNames& operator=(const TocWithAbsoluteNames&) = delete;
  // The file to open: the copy, or the .toc itself when none was needed.
  std::string Path(const std::string& toc) const { return copy_.empty() ? toc : copy_; }

 private:
  std::string copy_;
};

}  // namespace

std::string UndoLatin1Reading(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      bytes += static_cast<char>(b);
    } else if ((b == 0xC2 || b == 0xC3) && i + 1 < text.size() &&
               (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      // Joins two bytes back into one. An é in UTF-8 (C3 A9) read as ISO-8859-1 arrives as C3 83
      // C2 A9: the first pair gives C3, the second A9.
      bytes += static_cast<char>(((b & 0x03) << 6) | (text[i + 1] & 0x3F));
      ++i;
    } else {
      return text;  // a letter past ISO-8859-1: not such a reading
    }
  }
  // Text that was read correctly ends up here too: a real é gives the lone byte E9, which is not
  // valid UTF-8, so the text is returned untouched.
  return IsUtf8BeyondAscii(bytes) ? bytes : text;
}

bool CdTextOfPacks(const std::string& packs, int tracks, DiscText& out) {
  InitialiseLibcdio();
  out = {};
  struct Free {
    void operator()(cdtext_t* t) const { cdtext_destroy(t); }
  };
  std::unique_ptr<cdtext_t, Free> text(cdtext_init());
  if (!text || packs.empty()) return false;
  // libcdio takes a pointer to writable bytes, so the packs are copied out of the const string.
  std::vector<std::uint8_t> bytes(packs.begin(), packs.end());
  if (cdtext_data_init(text.get(), bytes.data(), bytes.size()) != 0) return false;
  // No table of contents is at hand here, so the tracks are numbered from 1.
  return TextOf(text.get(), 1, tracks, out);
}

DiscReading ReadDisc(const std::string& source) {
  InitialiseLibcdio();
  DiscReading r;
  std::string name = source;
  if (name.empty()) {
    char* device = cdio_get_default_device(nullptr);
    if (!device) {
      r.problem = "no CD drive found";
      return r;
    }
    name = device;
    // The device name was allocated by libcdio and goes back to it once copied.
    cdio_free(device);
  }
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    r.problem =
        name + ": " + (errno == ENOENT ? "no such drive or disc image" : std::strerror(errno));
    return r;
  }
  // Decides the driver, the wording of the messages and whether a .toc is looked for.
  const bool device = S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode);
  // Declared before `cd`, so it is destroyed after it: the temporary copy outlives the handle that
  // reads from it, on the early returns as well.
  std::optional<TocWithAbsoluteNames> toc;
  if (!device && LowerEndsWith(name, ".toc")) toc.emplace(name);
  const std::string opened = toc ? toc->Path(name) : name;
  std::unique_ptr<CdIo_t, CdioCloser> cd(
      cdio_open(opened.c_str(), device ? DRIVER_DEVICE : DRIVER_UNKNOWN));
  if (!cd) {
    r.problem =
        name + (device ? ": the drive cannot be opened" : ": not a disc image that can be read");
    return r;
  }
  if (device) {
    discmode_t mode = cdio_get_discmode(cd.get());
    if (mode == CDIO_DISC_MODE_NO_INFO || mode == CDIO_DISC_MODE_ERROR) {
      r.problem = name + ": no disc in the drive";
      return r;
    }
  }
  const track_t first = cdio_get_first_track_num(cd.get());
  const track_t count = cdio_get_num_tracks(cd.get());
  // A count of zero must stop here, since the lead-out check below reads the last track.
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
    r.problem = name + (device ? ": no disc in the drive" : ": the image holds no tracks");
    return r;
  }
  bool anyAudio = false;
  for (track_t t = first; t < first + count; ++t) {
    const lba_t lba = cdio_get_track_lba(cd.get(), t);
    if (lba == CDIO_INVALID_LBA) {
      r.tracks.clear();
      r.problem = name + ": the table of contents cannot be read";
      return r;
    }
    DiscTrackEntry e;
    e.number = t;
    e.offset = lba;  // libcdio's LBA already counts the 150 sectors of the lead-in gap
    // Data tracks are listed too; AudioSessionOf needs them to find where the audio ends.
    e.audio = cdio_get_track_format(cd.get(), t) == TRACK_FORMAT_AUDIO;
    anyAudio = anyAudio || e.audio;
    r.tracks.push_back(e);
  }
  const lba_t leadout = cdio_get_track_lba(cd.get(), CDIO_CDROM_LEADOUT_TRACK);
  // A lead-out at or before the last track's start would leave that track without any length.
  if (leadout == CDIO_INVALID_LBA || leadout <= r.tracks.back().offset) {
    r.tracks.clear();
    r.problem = name + ": the table of contents cannot be read";
    return r;
  }
  if (!anyAudio) {
    r.tracks.clear();
    r.problem = name + ": not an audio CD";
    return r;
  }
  r.firstTrack = first;
  r.lastTrack = first + count - 1;
  r.leadout = leadout;

  // This text belongs to the disc handle and is not freed here, unlike the one CdTextOfPacks
  // creates.
  if (cdtext_t* text = cdio_get_cdtext(cd.get())) {
    r.hasText = TextOf(text, first, count, r.text);
    // libcdio reads a .cue sheet as ISO-8859-1; one in UTF-8 is read again.
    if (r.hasText && LowerEndsWith(name, ".cue")) {
      std::ifstream sheet(name, std::ios::binary);
      std::string raw((std::istreambuf_iterator<char>(sheet)), std::istreambuf_iterator<char>());
      // The raw sheet decides, as libcdio's decoded text no longer shows which encoding the file
      // had.
      if (IsUtf8BeyondAscii(raw)) {
        DiscText& t = r.text;
        for (std::string* f : {&t.title, &t.performer, &t.genre}) *f = UndoLatin1Reading(*f);
        for (auto& f : t.trackTitles) f = UndoLatin1Reading(f);
        for (auto& f : t.trackPerformers) f = UndoLatin1Reading(f);
      }
    }
  }
  return r;
}

}  // namespace velm
