/*
 * Builds disc images for the tests: a file of silence plus a text sheet, TOC or CUE, that
 * describes its tracks to libcdio. Both writers lay tracks of kImageTrackSectors end to end,
 * create the sound file first and return the sheet's path; a null ImageText leaves the titles out.
 * CdTextPacks is separate from them and returns the binary form of CD-TEXT as bytes.
 */
#include "support/DiscImages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "support/TempDir.h"

namespace velm::test {
namespace {

// CD audio has 44100 samples of 4 bytes a second, spread over 75 sectors: 176400 / 75 = 2352.
constexpr long kSectorBytes = 2352;
constexpr int kSessionGap = 11400;

// Growing an empty file with ftruncate fills it with zero bytes, which are silence in PCM audio,
// so no sound data has to be written.
void WriteSilence(const std::string& path, long sectors) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::ftruncate(fd, sectors * kSectorBytes) != 0) throw std::runtime_error(path);
  ::close(fd);
}

// "MM:SS:FF" of a sector count.
std::string Msf(int sectors) {
  // With 75 sectors a second, 11437 is 152 seconds and 37 sectors, giving "02:32:37".
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", sectors / 75 / 60, sectors / 75 % 60,
                sectors % 75);
  return text;
}

// Nothing is escaped, so titles and names given to the fixtures must not contain a quote
// themselves.
std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// An index past the end gives an empty string, so a list shorter than the track count just leaves
// lines out of the sheet.
std::string At(const std::vector<std::string>& v, int i) {
  return i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : "";
}

// CRC-16/CCITT of a pack's 16 bytes, inverted, as CD-TEXT stores it.
unsigned PackCrc(const unsigned char* pack) {
  // Bits shifted above the 16th stay in crc but don't affect the 0x8000 test, and the final mask
  // removes them. Sixteen zero bytes give 0xFFFF because of the inversion.
  unsigned crc = 0;
  for (int i = 0; i < 16; ++i) {
    crc ^= static_cast<unsigned>(pack[i]) << 8;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
  }
  return ~crc & 0xFFFF;
}

}  // namespace

std::string CdTextPacks(int charCode, const std::vector<std::string>& titles,
                        const std::vector<std::string>& performers) {
  // The first entry of each list belongs to the disc as a whole, as track 0, and entry t to track
  // t. titles must not be empty, since its size less one is stored as the last track. Double-byte
  // text ends each string with two NULs.
  const bool doubleByte = charCode == 0x80;
  const std::string end = doubleByte ? std::string(2, '\0') : std::string(1, '\0');
  std::string out;
  int sequence = 0;
  // A pack is 18 bytes: 4 of header, 12 of content and the CRC, high byte first. Short content is
  // padded by the zeroed array, and sequence runs on across all types.
  auto pack = [&](int type, int track, const std::string& twelve) {
    unsigned char p[18] = {};
    p[0] = static_cast<unsigned char>(type);
    p[1] = static_cast<unsigned char>(track);
    p[2] = static_cast<unsigned char>(sequence++);
    p[3] = doubleByte && type != 0x8f ? 0x80 : 0;
    for (std::size_t i = 0; i < 12 && i < twelve.size(); ++i)
      p[4 + i] = static_cast<unsigned char>(twelve[i]);
    const unsigned crc = PackCrc(p);
    p[16] = static_cast<unsigned char>(crc >> 8);
    p[17] = static_cast<unsigned char>(crc & 0xFF);
    out.append(reinterpret_cast<const char*>(p), 18);
  };
  // Each kind's strings run on through its packs; a pack names the track of
  // the string it starts with (this fixture keeps every string in one pack).
  int counts[16] = {};
  auto strings = [&](int type, const std::vector<std::string>& values) {
    // trackAt records the owner of each byte. "Blue Train" with its NUL fills bytes 0 to 10, so
    // the second pack, from byte 12, starts inside the next string and is marked track 1.
    std::string stream;
    std::vector<int> trackAt;
    for (std::size_t t = 0; t < values.size(); ++t) {
      const std::string s = values[t] + end;
      for (std::size_t i = 0; i < s.size(); ++i) trackAt.push_back(static_cast<int>(t));
      stream += s;
    }
    for (std::size_t at = 0; at < stream.size(); at += 12) {
      pack(type, trackAt[at], stream.substr(at, 12));
      ++counts[type - 0x80];
    }
  };
  strings(0x80, titles);
  strings(0x81, performers);
  // The size packs count themselves too, so their number is set before the table is filled.
  counts[15] = 3;
  unsigned char size[36] = {};
  size[0] = static_cast<unsigned char>(charCode);
  size[1] = 1;
  size[2] = static_cast<unsigned char>(titles.size() - 1);
  for (int k = 0; k < 16; ++k) size[4 + k] = static_cast<unsigned char>(counts[k]);
  // Must follow both strings calls: with 3 text packs written, sequence is 3, the size packs get
  // 3, 4 and 5, and 5 is stored.
  size[20] = static_cast<unsigned char>(sequence + 2);  // the last pack of block 0
  size[28] = doubleByte ? 0x69 : 0x09;                  // Japanese, English
  for (int k = 0; k < 3; ++k)
    pack(0x8f, k, std::string(reinterpret_cast<const char*>(size) + 12 * k, 12));
  return out;
}

std::vector<int> ImageOffsets(int tracks) {
  std::vector<int> offsets;
  // At 75 sectors a second, 150 is the two seconds ahead of the first track. The sheets below
  // count from 0, the start of the sound file, instead.
  for (int k = 0; k < tracks; ++k) offsets.push_back(150 + k * kImageTrackSectors);
  return offsets;
}

std::string WriteTocImage(const std::string& dir, const std::string& name, int tracks,
                          const ImageText* text) {
  WriteSilence(dir + "/" + name + ".raw", static_cast<long>(tracks) * kImageTrackSectors);
  // libcdio reads the language map on one line only.
  std::string toc = "CD_DA\n";
  if (text) {
    toc += "CD_TEXT {\n  LANGUAGE_MAP { 0 : EN }\n  LANGUAGE 0 {\n";
    if (!text->title.empty()) toc += "    TITLE " + Quoted(text->title) + "\n";
    if (!text->performer.empty()) toc += "    PERFORMER " + Quoted(text->performer) + "\n";
    if (!text->genre.empty()) toc += "    GENRE " + Quoted(text->genre) + "\n";
    toc += "  }\n}\n";
  }
  for (int k = 0; k < tracks; ++k) {
    toc += "\nTRACK AUDIO\n";
    if (text) {
      toc += "CD_TEXT {\n  LANGUAGE 0 {\n";
      if (!At(text->trackTitles, k).empty())
        toc += "    TITLE " + Quoted(At(text->trackTitles, k)) + "\n";
      if (!At(text->trackPerformers, k).empty())
        toc += "    PERFORMER " + Quoted(At(text->trackPerformers, k)) + "\n";
      toc += "  }\n}\n";
    }
    // libcdio places each track by its start in the file.
    toc += "FILE " + Quoted(name + ".raw") + " " + (k == 0 ? "0" : Msf(k * kImageTrackSectors)) +
           " " + Msf(kImageTrackSectors) + "\n";
  }
  const std::string path = dir + "/" + name + ".toc";
  WriteHostFile(path, toc);
  return path;
}

std::string WriteCueImage(const std::string& dir, const std::string& name, int tracks,
                          const ImageText* text, bool dataTrack) {
  const int audioEnd = tracks * kImageTrackSectors;
  const int dataStart = audioEnd + kSessionGap;
  // A cue sheet gives starts but no lengths, so the last track runs to the end of the file and the
  // file's size must be exact. With a data track, the file also covers the gap of 11400 sectors
  // after the audio.
  WriteSilence(dir + "/" + name + ".bin", dataTrack ? dataStart + kImageTrackSectors : audioEnd);
  std::string cue;
  if (text && !text->title.empty()) cue += "TITLE " + Quoted(text->title) + "\n";
  if (text && !text->performer.empty()) cue += "PERFORMER " + Quoted(text->performer) + "\n";
  // libcdio opens the .bin named as the sheet.
  cue += "FILE " + Quoted(name + ".bin") + " BINARY\n";
  for (int k = 0; k < tracks; ++k) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", k + 1);
    cue += std::string("  TRACK ") + number + " AUDIO\n";
    if (text && !At(text->trackTitles, k).empty())
      cue += "    TITLE " + Quoted(At(text->trackTitles, k)) + "\n";
    if (text && !At(text->trackPerformers, k).empty())
      cue += "    PERFORMER " + Quoted(At(text->trackPerformers, k)) + "\n";
    cue += "    INDEX 01 " + Msf(k * kImageTrackSectors) + "\n";
  }
  if (dataTrack) {
    char number[16];
    // The data track takes the number after the last audio track: 3 audio tracks make it "04".
    std::snprintf(number, sizeof number, "%02d", tracks + 1);
    cue += std::string("  TRACK ") + number + " MODE1/2352\n    INDEX 01 " + Msf(dataStart) + "\n";
  }
  const std::string path = dir + "/" + name + ".cue";
  WriteHostFile(path, cue);
  return path;
}

}  // namespace velm::test
