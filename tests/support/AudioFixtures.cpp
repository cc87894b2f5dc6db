/*
 * Makes tagged audio files out of generated silence. The first request for an extension runs an
 * external encoder on a WAV written here, and later ones reuse the cached result. Each caller gets
 * a copy, and the tags go into that copy through TagLib, so the cached file stays untagged.
 */
#include "support/AudioFixtures.h"

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

#include "support/TempDir.h"

namespace velm::test {
namespace {

namespace fs = std::filesystem;

// A tenth of a second of 8 kHz mono silence as a WAV file.
std::string SilenceWav() {
  const std::uint32_t samples = 800;
  const std::uint32_t data = samples * 2;
  std::string w;
  // Writes the low byte first by shifting, so the header is little-endian whatever the host.
  auto u32 = [&w](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&w](std::uint16_t v) {
    w += static_cast<char>(v & 0xFF);
    w += static_cast<char>(v >> 8);
  };
  w += "RIFF";
  // The RIFF size counts what follows its own field: 36 header bytes plus 1600 of samples gives
  // 1636, in a file of 1644 bytes.
  u32(36 + data);
  w += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(8000);
  // Bytes per second: 8000 samples of 2 bytes each. The block size and the bits per sample below
  // must agree with it.
  u32(16000);
  u16(2);
  u16(16);
  w += "data";
  u32(data);
  w.append(data, '\0');
  return w;
}

bool OnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// One encoded file per kind, made once and copied for every track.
const std::string& Encoded(const std::string& ext) {
  static std::mutex mutex;
  static TempDir dir;
  static std::map<std::string, std::string> made;
  // Held while the encoder runs, so two threads cannot write the same output file at once.
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = made.find(ext); it != made.end()) return it->second;
  const std::string wav = dir.Join("silence.wav");
  if (!fs::exists(wav)) WriteHostFile(wav, SilenceWav());
  const std::string out = dir.Join("silence" + ext);
  std::string command;
  if (ext == ".flac") {
    command = "flac -s -f -o '" + out + "' '" + wav + "'";
  } else if (ext == ".mp3") {
    command = "lame --silent '" + wav + "' '" + out + "'";
  } else if (ext == ".ogg") {
    command = "oggenc -Q -o '" + out + "' '" + wav + "'";
  } else {
    throw std::runtime_error("no encoder for " + ext);
  }
  // The cache entry is made only after success, so a failed encoding is tried again on the next
  // call.
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
  return made[ext] = out;
}

}  // namespace

bool HaveAudioTools() {
  return OnPath("flac") && OnPath("lame") && OnPath("oggenc");
}

void MakeTaggedAudio(const std::string& path, const TrackTags& tags) {
  fs::create_directories(fs::path(path).parent_path());
  fs::copy_file(Encoded(fs::path(path).extension().string()), path,
                fs::copy_options::overwrite_existing);
  TagLib::FileRef ref(path.c_str());
  if (ref.isNull()) throw std::runtime_error("TagLib cannot open " + path);
  TagLib::PropertyMap map;
  auto put = [&map](const char* key, const std::string& value) {
    if (!value.empty()) map[key] = TagLib::String(value, TagLib::String::UTF8);
  };
  put("TITLE", tags.title);
  put("ARTIST", tags.artist);
  put("ALBUMARTIST", tags.albumArtist);
  put("ALBUM", tags.album);
  put("GENRE", tags.genre);
  if (tags.track > 0) put("TRACKNUMBER", std::to_string(tags.track));
  if (tags.disc > 0) put("DISCNUMBER", std::to_string(tags.disc));
  ref.file()->setProperties(map);
  if (!ref.save()) throw std::runtime_error("TagLib cannot save " + path);
}

}  // namespace velm::test
