#include "platform/media/AudioTags.h"

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/pc/Cp437.h"

namespace velm {
namespace {

// The first value of a property, as UTF-8.
std::string First(const TagLib::PropertyMap& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end() || it->second.isEmpty()) return "";
  return it->second.front().to8Bit(true);
}

// "3" or "3/12": the number before the slash, 0 when there is none.
int LeadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int n = 0;
  bool any = false;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    any = true;
    if (n < 100000) n = n * 10 + (text[i] - '0');
  }
  return any ? n : 0;
}

}  // namespace

bool IsAudioFileName(const std::string& name) {
  auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = AsciiLower(name.substr(dot + 1));
  return ext == "flac" || ext == "mp3" || ext == "ogg" || ext == "oga" || ext == "opus" ||
         ext == "m4a";
}

std::optional<AudioFileTags> ReadAudioTags(const std::string& hostPath) {
  TagLib::FileRef ref(hostPath.c_str(), false);
  if (ref.isNull() || ref.file() == nullptr || !ref.file()->isValid()) return std::nullopt;
  // The property map is TagLib's common view of ID3v2, Xiph comments and MP4
  // atoms alike: ALBUMARTIST is TPE2 or aART, DISCNUMBER TPOS or disk.
  const TagLib::PropertyMap map = ref.file()->properties();
  AudioFileTags tags;
  tags.title = First(map, "TITLE");
  tags.artist = First(map, "ARTIST");
  tags.albumArtist = First(map, "ALBUMARTIST");
  tags.album = First(map, "ALBUM");
  tags.genre = First(map, "GENRE");
  tags.track = LeadingNumber(First(map, "TRACKNUMBER"));
  tags.disc = LeadingNumber(First(map, "DISCNUMBER"));
  return tags;
}

}  // namespace velm
