#include "files/ImportSources.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <streambuf>
#include <system_error>
#include <thread>

#include "files/Compilation.h"
#include "files/Csv.h"
#include "files/Export.h"
#include "files/ReadAhead.h"
#include "platform/media/AudioTags.h"
#include "platform/media/CueSheets.h"
#include "platform/pc/Cp437.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlockBytes = 256 * 1024;
// A cue sheet is a few KB; a longer file is none.
constexpr std::size_t kLongestCueSheet = 4 << 20;

ImportValue Value(std::string text, std::string place, std::string field) {
  return ImportValue{std::move(text), std::move(place), std::move(field)};
}

// An item whose values all carry the item's place.
ImportItem Item(std::string place) {
  ImportItem item;
  item.place = std::move(place);
  item.firstName = Value("", "", "first_name");
  item.lastName = Value("", "", "last_name");
  item.title = Value("", "", "title");
  item.category = Value("", "", "category");
  return item;
}

std::string LinePlace(const std::string& name, int line) {
  return name + ": line " + std::to_string(line);
}

// Gives every row of a source's CSV to `row`, read ahead on a thread of its
// own; the text's fault is a problem.
void ParseRows(const SourceInput& in, const CsvReader::RowFunction& row, ImportSink& sink) {
  const CsvFault fault = ReadCsvAhead(*in.bytes, row);
  if (fault.line != 0)
    sink.Problem(LinePlace(in.name, fault.line) + ": not CSV (" + fault.error + ")");
}

bool TooLong(const std::string& name, int line, std::size_t fields, std::size_t columns,
             ImportSink& sink) {
  if (fields <= columns) return false;
  sink.Problem(LinePlace(name, line) + ": " + std::to_string(fields) +
               " fields, but the header has " + std::to_string(columns));
  return true;
}

// The value that occurs most often, the first of them on a tie; "" when
// every value is empty.
std::string MostCommon(const std::vector<std::string>& values) {
  std::map<std::string, int> count;
  for (const auto& v : values)
    if (!v.empty()) ++count[v];
  std::string best;
  int bestCount = 0;
  // Goes through the values in their own order, not the map's, and only a higher count displaces
  // the best: Rock, Pop, Pop, Rock gives Rock.
  for (const auto& v : values) {
    if (v.empty()) continue;
    if (count[v] > bestCount) {
      best = v;
      bestCount = count[v];
    }
  }
  return best;
}

// A stream over the blocks of a source, for the JSON parser. It ends early
// once more than kLongestJsonValue bytes have gone by without the parser
// meeting anything: no value of a catalogue is that long, and the parser
// would hold all of it.
constexpr std::size_t kLongestJsonValue = 4 << 20;

class BlockStream : public std::streambuf {
 public:
  explicit BlockStream(InputBlocks& blocks) : blocks_(blocks) {}
  // The parser met a value or a bracket.
  void Met() { sinceMet_ = 0; }
  bool Cut() const { return cut_; }

 protected:
  int_type underflow() override {
    if (sinceMet_ > kLongestJsonValue) {
      cut_ = true;
      return traits_type::eof();
    }
    std::string_view block = blocks_.Next();
    if (block.empty()) return traits_type::eof();
    sinceMet_ += block.size();
    char* start = const_cast<char*>(block.data());
    setg(start, start, start + block.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  InputBlocks& blocks_;
  std::size_t sinceMet_ = 0;
  bool cut_ = false;
};

// The records of a JSON text, one at a time, as the parser meets them:
// nothing of the document is kept but the record being read.
class JsonRecords : public nlohmann::json::json_sax_t {
 public:
  JsonRecords(const std::string& name, ImportSink& sink, BlockStream& stream)
      : name_(name), sink_(sink), stream_(stream) {}

  bool null() override { return Scalar(Kind::kNull, nullptr); }
  bool boolean(bool) override { return Scalar(Kind::kOther, nullptr); }
  bool number_integer(number_integer_t) override { return Scalar(Kind::kOther, nullptr); }
  bool number_unsigned(number_unsigned_t) override { return Scalar(Kind::kOther, nullptr); }
  bool number_float(number_float_t, const string_t&) override {
    return Scalar(Kind::kOther, nullptr);
  }
  bool string(string_t& value) override { return Scalar(Kind::kText, &value); }
  bool binary(binary_t&) override { return Scalar(Kind::kOther, nullptr); }

  bool start_object(std::size_t) override {
    stream_.Met();
    if (skip_ > 0) return ++skip_, true;
    if (depth_ == 0) {
      single_ = true;
      BeginRecord();
      return true;
    }
    if (!single_ && depth_ == 1 && !inRecord_) {
      BeginRecord();
      return true;
    }
    Container();
    return true;
  }
  bool end_object() override {
    stream_.Met();
    if (skip_ > 0) return --skip_, true;
    inRecord_ = false;
    --depth_;
    return sink_.Disc(item_);
  }
  bool start_array(std::size_t) override {
    stream_.Met();
    if (skip_ > 0) return ++skip_, true;
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    if (inRecord_ && !inTracks_ && key_ == Key::kTracks) {
      inTracks_ = true;
      tracks_ = 0;
      return true;
    }
    Container();
    return true;
  }
  bool end_array() override {
    stream_.Met();
    if (skip_ > 0) return --skip_, true;
    if (inTracks_) {
      inTracks_ = false;
      return true;
    }
    depth_ = 0;
    return true;
  }
  bool key(string_t& key) override {
    stream_.Met();
    if (skip_ > 0) return true;
    const std::string k = AsciiLower(key);
    key_ = Key::kIgnored;
    if (std::find(seen_.begin(), seen_.end(), k) != seen_.end()) {
      sink_.Problem(place_ + ": the key \"" + key + "\" is there twice");
      return true;
    }
    seen_.push_back(k);
    static const char* const kTexts[] = {"first_name", "last_name", "title", "category"};
    for (int i = 0; i < 4; ++i)
      if (k == kTexts[i]) key_ = static_cast<Key>(i);
    if (k == "tracks") key_ = Key::kTracks;
    if (key_ == Key::kIgnored) sink_.Problem(place_ + ": unknown key \"" + key + "\"");
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
    if (stream_.Cut()) {
      sink_.Problem(name_ +
                    ": more than 4 MB without a value or a bracket ends: not a catalogue's "
                    "JSON");
      return false;
    }
    std::string what = e.what();
    auto cut = what.find("] ");
    if (cut != std::string::npos) what = what.substr(cut + 2);
    sink_.Problem(name_ + ": not JSON: " + what);
    return false;
  }

 private:
  enum class Kind { kNull, kText, kOther };
  enum class Key { kFirstName, kLastName, kTitle, kCategory, kTracks, kIgnored };

  void BeginRecord() {
    depth_ = single_ ? 1 : 2;
    inRecord_ = true;
    key_ = Key::kIgnored;
    seen_.clear();
    place_ = name_ + ": record " + std::to_string(++number_);
    item_ = Item(place_);
  }

  ImportValue* Target() {
    switch (key_) {
      case Key::kFirstName:
        return &item_.firstName;
      case Key::kLastName:
        return &item_.lastName;
      case Key::kTitle:
        return &item_.title;
      case Key::kCategory:
        return &item_.category;
      default:
        return nullptr;
    }
  }

  // A value where a text or a record belongs: a problem, unless the key is
  // already one.
  void Wrong() {
    if (inTracks_) {
      sink_.Problem(place_ + ": " + TrackColumnName(tracks_) + ": not a text");
    } else if (inRecord_) {
      if (key_ == Key::kTracks) {
        sink_.Problem(place_ + ": tracks: not an array");
      } else if (ImportValue* target = Target()) {
        sink_.Problem(place_ + ": " + target->field + ": not a text");
      }
    } else if (depth_ == 0) {
      sink_.Problem(name_ + ": not an array of records");
    } else {
      sink_.Problem(name_ + ": record " + std::to_string(++number_) + ": not an object");
    }
  }

  void Container() {
    if (inTracks_) item_.tracks.push_back(Value("", "", TrackColumnName(++tracks_)));
    Wrong();
    skip_ = 1;
  }

  bool Scalar(Kind kind, string_t* text) {
    stream_.Met();
    if (skip_ > 0) return true;
    if (inTracks_) {
      item_.tracks.push_back(Value("", "", TrackColumnName(++tracks_)));
      if (kind == Kind::kText) item_.tracks.back().text = std::move(*text);
      if (kind == Kind::kOther) Wrong();
      return true;
    }
    if (inRecord_ && kind == Kind::kNull) return true;
    if (inRecord_ && kind == Kind::kText) {
      if (ImportValue* target = Target()) target->text = std::move(*text);
      if (key_ == Key::kTracks) Wrong();
      return true;
    }
    Wrong();
    return true;
  }

  const std::string& name_;
  ImportSink& sink_;
  BlockStream& stream_;
  ImportItem item_;
  std::string place_;
  std::vector<std::string> seen_;
  Key key_ = Key::kIgnored;
  int depth_ = 0;
  int skip_ = 0;
  int number_ = 0;
  int tracks_ = 0;
  bool single_ = false;
  bool inRecord_ = false;
  bool inTracks_ = false;
};

// The whole of a small source (a cue sheet); false when it is too long.
bool WholeText(const SourceInput& in, std::size_t most, std::string& text) {
  for (std::string_view block = in.bytes->Next(); !block.empty(); block = in.bytes->Next()) {
    if (text.size() + block.size() > most) return false;
    text.append(block);
  }
  return true;
}

// A track's name from its file when it has no title tag: the file name
// without its extension and its leading number ("02 - track02" is track02).
std::string TitleFromFileName(const std::string& path) {
  const std::string stem = fs::path(path).stem().string();
  static const std::regex number(R"(^\s*\d+\s*[-._)]*\s*)");
  std::string rest = std::regex_replace(stem, number, "", std::regex_constants::format_first_only);
  return rest.empty() ? stem : rest;
}

struct TaggedTrack {
  std::string path;
  AudioFileTags tags;
};

struct TaggedDisc {
  std::string directory;
  std::vector<TaggedTrack> tracks;
  std::string album, albumArtist, artist, genre;
  // The lowest disc number above 0 among the tracks, or 0 when none has one.
  int disc = 0;
};

// The tags of every file, in the order given, read by as many threads as
// the machine has cores: the time goes into waiting for the disk and into
// TagLib, and each file is its own.
std::vector<std::optional<AudioFileTags>> ReadAllTags(const std::vector<std::string>& files) {
  std::vector<std::optional<AudioFileTags>> tags(files.size());
  if (files.empty()) return tags;
  // The first on this thread, so that TagLib's own first-use set-up is done
  // before any other thread starts.
  tags[0] = ReadAudioTags(files[0]);
  const std::size_t threads =
      std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), files.size() - 1);
  std::atomic<std::size_t> next{1};
  std::mutex failedLock;
  std::exception_ptr failed;
  auto work = [&] {
    try {
      for (std::size_t i = next++; i < files.size(); i = next++) tags[i] = ReadAudioTags(files[i]);
    } catch (...) {
      // Out of memory in a thread is out of memory for the import: it goes
      // on from this thread once the others are done.
      std::lock_guard<std::mutex> hold(failedLock);
      if (!failed) failed = std::current_exception();
      next = files.size();
    }
  };
  std::vector<std::thread> pool;
  try {
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the ones there (and this one) do it all.
  }
  work();
  for (std::thread& t : pool) t.join();
  if (failed) std::rethrow_exception(failed);
  return tags;
}

TaggedDisc ReadDisc(const std::string& directory, const std::vector<std::string>& files,
                    std::vector<std::optional<AudioFileTags>>& tags, std::size_t first,
                    ImportSink& sink) {
  TaggedDisc disc;
  disc.directory = directory;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::optional<AudioFileTags>& read = tags[first + i];
    if (!read) {
      sink.Problem(files[i] + ": no audio that can be read");
      continue;
    }
    disc.tracks.push_back(TaggedTrack{files[i], std::move(*read)});
  }
  std::stable_sort(disc.tracks.begin(), disc.tracks.end(),
                   [](const TaggedTrack& a, const TaggedTrack& b) {
                     if (a.tags.disc != b.tags.disc) return a.tags.disc < b.tags.disc;
                     return a.tags.track < b.tags.track;  // then file name, from the sort above
                   });
  std::vector<std::string> albums, albumArtists, artists, genres;
  for (const auto& t : disc.tracks) {
    albums.push_back(t.tags.album);
    albumArtists.push_back(t.tags.albumArtist);
    artists.push_back(t.tags.artist);
    genres.push_back(t.tags.genre);
    if (t.tags.disc > 0 && (disc.disc == 0 || t.tags.disc < disc.disc)) disc.disc = t.tags.disc;
  }
  disc.album = MostCommon(albums);
  disc.albumArtist = MostCommon(albumArtists);
  disc.artist = disc.albumArtist.empty() ? MostCommon(artists) : disc.albumArtist;
  disc.genre = MostCommon(genres);
  return disc;
}

// Notes the audio files of a directory and of every directory below it; a
// directory that cannot be read is a problem, and the walk goes on.
void Walk(const fs::path& directory, std::map<std::string, std::vector<std::string>>& audio,
          ImportSink& sink) {
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  if (ec) {
    sink.Problem(directory.string() + ": cannot be read (" + ec.message() + ")");
    return;
  }
  std::vector<fs::path> below;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) {
      sink.Problem(directory.string() + ": cannot be read (" + ec.message() + ")");
      break;
    }
    std::error_code e;
    if (it->is_symlink(e)) {
      // A link to a directory is not followed (it may lead round); a link
      // to an audio file is read.
      if (it->is_regular_file(e) && IsAudioFileName(it->path().filename().string()))
        audio[directory.string()].push_back(it->path().string());
    } else if (it->is_directory(e)) {
      below.push_back(it->path());
    } else if (it->is_regular_file(e) && IsAudioFileName(it->path().filename().string())) {
      audio[directory.string()].push_back(it->path().string());
    }
  }
  for (const fs::path& d : below) Walk(d, audio, sink);
}

ImportSource Collect(const std::string& name, const std::string& text,
                     void (*read)(const SourceInput&, ImportSink&)) {
  std::istringstream stream(text);
  InputBlocks blocks(stream);
  CollectedSource collected;
  read(SourceInput{name, name, &blocks}, collected);
  return std::move(collected.source);
}

}  // namespace

bool CollectedSource::Disc(const ImportItem& item) {
  source.items.push_back(item);
  return true;
}

void CollectedSource::Problem(std::string line) {
  source.problems.push_back(std::move(line));
}

void CollectedSource::Warning(std::string line) {
  source.warnings.push_back(std::move(line));
}

std::string_view InputBlocks::First() {
  if (!firstRead_) {
    firstRead_ = true;
    buffer_.resize(kBlockBytes);
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    firstSize_ = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) failed_ = true;
  }
  return std::string_view(buffer_.data(), firstSize_);
}

std::string_view InputBlocks::Next() {
  if (!firstGiven_) {
    firstGiven_ = true;
    return First();
  }
  if (failed_ || !in_) return {};
  in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  if (in_.bad()) {
    failed_ = true;
    return {};
  }
  return std::string_view(buffer_.data(), static_cast<std::size_t>(in_.gcount()));
}

void ReadCsv(const SourceInput& in, ImportSink& sink) {
  // Each header column is the number of a record field: 0-3 the header
  // fields, 4-23 the tracks; -1 for a column that names none.
  std::vector<int> columns;
  bool header = true;
  ImportItem item = Item("");
  for (std::size_t k = 0; k < kRecordTracks; ++k)
    item.tracks.push_back(Value("", "", TrackColumnName(static_cast<int>(k) + 1)));
  auto row = [&](int line, std::vector<std::string>& fields) {
    if (header) {
      header = false;
      std::vector<bool> seen(4 + kRecordTracks);
      for (const std::string& raw : fields) {
        const std::string col = AsciiLower(raw);
        int field = -1;
        for (int i = 0; i < 4; ++i)
          if (col == kTransferFieldNames[i]) field = i;
        for (int k = 1; k <= static_cast<int>(kRecordTracks); ++k)
          if (col == TrackColumnName(k)) field = 3 + k;
        if (field < 0) {
          sink.Problem(LinePlace(in.name, line) + ": unknown column \"" + raw + "\"");
        } else if (seen[static_cast<std::size_t>(field)]) {
          sink.Problem(LinePlace(in.name, line) + ": the column \"" + raw + "\" is there twice");
          field = -1;
        } else {
          seen[static_cast<std::size_t>(field)] = true;
        }
        columns.push_back(field);
      }
      return true;
    }
    if (TooLong(in.name, line, fields.size(), columns.size(), sink)) return true;
    // One item serves every row, its strings keeping their room.
    item.place = in.name;
    item.place += ": line ";
    item.place += std::to_string(line);
    item.firstName.text.clear();
    item.lastName.text.clear();
    item.title.text.clear();
    item.category.text.clear();
    for (ImportValue& track : item.tracks) track.text.clear();
    for (std::size_t c = 0; c < fields.size(); ++c) {
      const int column = columns[c];
      if (column < 0) continue;
      ImportValue& target = column == 0   ? item.firstName
                            : column == 1 ? item.lastName
                            : column == 2 ? item.title
                            : column == 3 ? item.category
                                          : item.tracks[static_cast<std::size_t>(column - 4)];
      // The reader's buffer and the value's trade places: no copy.
      if (!fields[c].empty()) target.text.swap(fields[c]);
    }
    return sink.Disc(item);
  };
  ParseRows(in, row, sink);
}

std::string WithoutDiscogsSuffix(const std::string& artist) {
  // Discogs tells artists of one name apart by a number in brackets, also
  // inside a list of artists ("Nirvana (2), Foo (3) & Bar").
  static const std::regex suffix(R"( \(\d+\)(?=$|,| & | / ))");
  // The lookahead leaves the separator in place: the list above becomes "Nirvana, Foo & Bar". A
  // number followed by other words, as in "Foo (2) Live", stays.
  return std::regex_replace(artist, suffix, "");
}

void ReadDiscogs(const SourceInput& in, ImportSink& sink) {
  bool header = true;
  bool usable = true;
  std::size_t columns = 0;
  int artist = -1, title = -1, format = -1;
  auto row = [&](int line, std::vector<std::string>& fields) {
    if (header) {
      header = false;
      columns = fields.size();
      auto column = [&fields](const char* wanted) {
        for (std::size_t i = 0; i < fields.size(); ++i)
          if (AsciiLower(fields[i]) == AsciiLower(wanted)) return static_cast<int>(i);
        return -1;
      };
      artist = column("Artist");
      title = column("Title");
      format = column("Format");
      for (auto [index, label] : {std::pair{artist, "Artist"}, std::pair{title, "Title"}}) {
        if (index < 0) {
          sink.Problem(LinePlace(in.name, line) + ": no column \"" + label + "\"");
          usable = false;
        }
      }
      return true;
    }
    if (!usable || TooLong(in.name, line, fields.size(), columns, sink)) return true;
    // A row of a real export may stop early when its last fields are empty.
    auto field = [&fields](int i) {
      return i >= 0 && static_cast<std::size_t>(i) < fields.size()
                 ? fields[static_cast<std::size_t>(i)]
                 : std::string();
    };
    ImportItem item = Item(LinePlace(in.name, line));
    item.lastName = Value(WithoutDiscogsSuffix(field(artist)), "", "Artist");
    item.title = Value(field(title), "", "Title");
    item.category = Value(field(format), "", "Format");
    return sink.Disc(item);
  };
  ParseRows(in, row, sink);
}

void ReadJson(const SourceInput& in, ImportSink& sink) {
  BlockStream buffer(*in.bytes);
  std::istream stream(&buffer);
  JsonRecords records(in.name, sink, buffer);
  nlohmann::json::sax_parse(stream, &records);
}

void ReadCue(const SourceInput& in, ImportSink& sink) {
  std::string text;
  if (!WholeText(in, kLongestCueSheet, text)) {
    sink.Problem(in.name + ": more than 4 MB, not a cue sheet");
    return;
  }
  std::optional<CueSheet> sheet = ParseCueSheet(text);
  if (!sheet) {
    sink.Problem(in.name + ": not a cue sheet that can be read");
    return;
  }
  ImportItem item = Item(in.name);
  item.lastName = Value(sheet->performer, "", "PERFORMER");
  item.title = Value(sheet->title, "", "TITLE");
  item.category = Value(sheet->genre, "", "REM GENRE");
  if (sheet->title.empty()) {
    item.title.text = fs::path(in.name).stem().string();
    sink.Warning(in.name + ": no TITLE: titled \"" + item.title.text + "\"");
  }
  for (std::size_t t = 0; t < sheet->trackTitles.size(); ++t) {
    item.tracks.push_back(
        Value(sheet->trackTitles[t], in.name + ": track " + std::to_string(t + 1), "TITLE"));
  }
  ApplyCompilationRule(item, sheet->performer, sheet->trackPerformers);
  sink.Disc(item);
}

void ReadTags(const SourceInput& in, ImportSink& sink) {
  std::map<std::string, std::vector<std::string>> audio;  // directory -> its audio files
  std::error_code ec;
  if (!fs::is_directory(in.path, ec)) {
    sink.Problem(in.name + ": not a directory");
    return;
  }
  // The directory as named, so that the places read as the user wrote them.
  Walk(fs::path(in.path), audio, sink);
  if (audio.empty()) {
    sink.Warning(in.name + ": no audio files");
    return;
  }

  // Every file in the order of the discs: directories by name, files by name.
  std::vector<std::string> all;
  for (auto& [dir, files] : audio) {
    std::sort(files.begin(), files.end());
    all.insert(all.end(), files.begin(), files.end());
  }
  std::vector<std::optional<AudioFileTags>> tags = ReadAllTags(all);
  std::vector<TaggedDisc> discs;
  std::size_t first = 0;
  for (const auto& [dir, files] : audio) {
    TaggedDisc disc = ReadDisc(dir, files, tags, first, sink);
    first += files.size();
    if (!disc.tracks.empty()) discs.push_back(std::move(disc));
  }
  // Discs of one album in directories of their own keep their disc numbers in
  // their titles, so that none is a duplicate of another.
  std::map<std::pair<std::string, std::string>, std::vector<int>> albums;
  for (const auto& d : discs)
    if (!d.album.empty()) albums[{d.album, d.artist}].push_back(d.disc);

  for (const TaggedDisc& d : discs) {
    ImportItem item = Item(d.directory);
    item.lastName = Value(d.artist, "", "artist");
    item.category = Value(d.genre, "", "genre");
    std::string title = d.album;
    if (title.empty()) {
      title = fs::path(d.directory).filename().string();
      sink.Warning(d.directory + ": no album tag: titled \"" + title + "\"");
    } else {
      const std::vector<int>& numbers = albums[{d.album, d.artist}];
      const bool differ =
          numbers.size() > 1 &&
          std::any_of(numbers.begin(), numbers.end(), [&](int n) { return n != numbers.front(); });
      if (differ) title += " (disc " + std::to_string(d.disc > 0 ? d.disc : 1) + ")";
    }
    item.title = Value(title, "", "album");
    std::vector<std::string> trackArtists;
    for (const TaggedTrack& track : d.tracks) {
      std::string name = track.tags.title;
      if (name.empty()) {
        name = TitleFromFileName(track.path);
        sink.Warning(track.path + ": no title tag: titled \"" + name + "\"");
      }
      item.tracks.push_back(Value(name, track.path, "title"));
      trackArtists.push_back(track.tags.artist);
    }
    ApplyCompilationRule(item, d.albumArtist, trackArtists);
    if (!sink.Disc(item)) return;
  }
}

ImportSource ReadCsvSource(const std::string& name, const std::string& text) {
  return Collect(name, text, ReadCsv);
}

ImportSource ReadDiscogsSource(const std::string& name, const std::string& text) {
  return Collect(name, text, ReadDiscogs);
}

ImportSource ReadJsonSource(const std::string& name, const std::string& text) {
  return Collect(name, text, ReadJson);
}

ImportSource ReadCueSource(const std::string& name, const std::string& text) {
  return Collect(name, text, ReadCue);
}

ImportSource ReadTagsSource(const std::string& directory) {
  CollectedSource collected;
  ReadTags(SourceInput{directory, directory, nullptr}, collected);
  return std::move(collected.source);
}

}  // namespace velm
