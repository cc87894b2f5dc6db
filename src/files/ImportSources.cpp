#include "files/ImportSources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>

#include "files/Csv.h"
#include "files/Export.h"
#include "platform/media/AudioTags.h"
#include "platform/media/CueSheets.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTracks = 20;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string WithoutBom(const std::string& text) {
  return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
}

std::string FirstLine(const std::string& text) {
  std::string body = WithoutBom(text);
  return body.substr(0, body.find_first_of("\r\n"));
}

ImportValue Value(std::string text, std::string place, std::string field) {
  return ImportValue{std::move(text), std::move(place), std::move(field)};
}

// An item whose values all carry the item's place.
ImportItem Item(const std::string& place) {
  ImportItem item;
  item.place = place;
  item.firstName = Value("", place, "first_name");
  item.lastName = Value("", place, "last_name");
  item.title = Value("", place, "title");
  item.category = Value("", place, "category");
  return item;
}

std::string LinePlace(const std::string& name, int line) {
  return name + ": line " + std::to_string(line);
}

// The CSV table of a source, or its fault as a problem.
std::optional<CsvTable> Table(const std::string& name, const std::string& text,
                              ImportSource& source) {
  CsvTable table = ParseCsv(WithoutBom(text));
  if (table.errorLine != 0) {
    source.problems.push_back(LinePlace(name, table.errorLine) + ": not CSV (" + table.error + ")");
    return std::nullopt;
  }
  return table;
}

bool TooLong(const std::string& name, const CsvRow& row, std::size_t columns,
             ImportSource& source) {
  if (row.fields.size() <= columns) return false;
  source.problems.push_back(LinePlace(name, row.line) + ": " + std::to_string(row.fields.size()) +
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
  for (const auto& v : values) {
    if (v.empty()) continue;
    if (count[v] > bestCount) {
      best = v;
      bestCount = count[v];
    }
  }
  return best;
}

}  // namespace

ImportFormat ImportFormatNamed(const std::string& name) {
  if (name == "csv") return ImportFormat::kCsv;
  if (name == "json") return ImportFormat::kJson;
  if (name == "discogs") return ImportFormat::kDiscogs;
  if (name == "tags") return ImportFormat::kTags;
  if (name == "cue") return ImportFormat::kCue;
  return ImportFormat::kUnknown;
}

ImportFormat DetectFormat(const std::string& name, const std::string& text) {
  const std::string ext = Lower(fs::path(name).extension().string());
  const std::string first = FirstLine(text);
  const std::string lowered = Lower(first);
  const bool discogs = lowered.find("release_id") != std::string::npos ||
                       lowered.find("catalog#") != std::string::npos;
  if (ext == ".json") return ImportFormat::kJson;
  if (ext == ".cue") return ImportFormat::kCue;
  if (ext == ".csv") return discogs ? ImportFormat::kDiscogs : ImportFormat::kCsv;
  std::string body = WithoutBom(text);
  auto start = body.find_first_not_of(" \t\r\n");
  if (start != std::string::npos && (body[start] == '[' || body[start] == '{'))
    return ImportFormat::kJson;
  std::string word = first.substr(first.find_first_not_of(" \t") == std::string::npos
                                      ? first.size()
                                      : first.find_first_not_of(" \t"));
  word = word.substr(0, word.find_first_of(" \t"));
  for (const char* command :
       {"REM", "PERFORMER", "TITLE", "FILE", "CATALOG", "SONGWRITER", "CDTEXTFILE"}) {
    if (word == command) return ImportFormat::kCue;
  }
  if (first.find(',') != std::string::npos)
    return discogs ? ImportFormat::kDiscogs : ImportFormat::kCsv;
  return ImportFormat::kUnknown;
}

ImportSource ReadCsvSource(const std::string& name, const std::string& text) {
  ImportSource source;
  auto table = Table(name, text, source);
  if (!table || table->rows.empty()) return source;
  // Each header column is the number of a record field: 0-3 the header
  // fields, 4-23 the tracks; -1 for a column that names none.
  const CsvRow& header = table->rows.front();
  std::vector<int> columns;
  std::vector<std::string> names;
  std::map<int, std::string> seen;
  for (const std::string& raw : header.fields) {
    const std::string col = Lower(raw);
    int field = -1;
    for (int i = 0; i < 4; ++i)
      if (col == kTransferFieldNames[i]) field = i;
    for (int k = 1; k <= 20; ++k)
      if (col == TrackColumnName(k)) field = 3 + k;
    if (field < 0) {
      source.problems.push_back(LinePlace(name, header.line) + ": unknown column \"" + raw + "\"");
    } else if (seen.count(field) != 0) {
      source.problems.push_back(LinePlace(name, header.line) + ": the column \"" + raw +
                                "\" is there twice");
    } else {
      seen[field] = raw;
    }
    columns.push_back(field);
    names.push_back(col);
  }
  if (!source.problems.empty()) return source;
  for (std::size_t r = 1; r < table->rows.size(); ++r) {
    const CsvRow& row = table->rows[r];
    if (TooLong(name, row, columns.size(), source)) continue;
    const std::string place = LinePlace(name, row.line);
    ImportItem item = Item(place);
    item.tracks.resize(kTracks);
    for (std::size_t k = 0; k < kTracks; ++k)
      item.tracks[k] = Value("", place, TrackColumnName(static_cast<int>(k) + 1));
    for (std::size_t c = 0; c < row.fields.size(); ++c) {
      ImportValue* target = nullptr;
      switch (columns[c]) {
        case 0:
          target = &item.firstName;
          break;
        case 1:
          target = &item.lastName;
          break;
        case 2:
          target = &item.title;
          break;
        case 3:
          target = &item.category;
          break;
        default:
          target = &item.tracks[static_cast<std::size_t>(columns[c] - 4)];
      }
      target->text = row.fields[c];
    }
    source.items.push_back(std::move(item));
  }
  return source;
}

std::string WithoutDiscogsSuffix(const std::string& artist) {
  // Discogs tells artists of one name apart by a number in brackets, also
  // inside a list of artists ("Nirvana (2), Foo (3) & Bar").
  static const std::regex suffix(R"( \(\d+\)(?=$|,| & | / ))");
  return std::regex_replace(artist, suffix, "");
}

ImportSource ReadDiscogsSource(const std::string& name, const std::string& text) {
  ImportSource source;
  auto table = Table(name, text, source);
  if (!table || table->rows.empty()) return source;
  const CsvRow& header = table->rows.front();
  auto column = [&header](const char* wanted) {
    for (std::size_t i = 0; i < header.fields.size(); ++i)
      if (Lower(header.fields[i]) == Lower(wanted)) return static_cast<int>(i);
    return -1;
  };
  const int artist = column("Artist");
  const int title = column("Title");
  const int format = column("Format");
  for (auto [index, label] : {std::pair{artist, "Artist"}, std::pair{title, "Title"}}) {
    if (index < 0)
      source.problems.push_back(LinePlace(name, header.line) + ": no column \"" + label + "\"");
  }
  if (!source.problems.empty()) return source;
  for (std::size_t r = 1; r < table->rows.size(); ++r) {
    const CsvRow& row = table->rows[r];
    if (TooLong(name, row, header.fields.size(), source)) continue;
    // A row of a real export may stop early when its last fields are empty.
    auto field = [&row](int i) {
      return i >= 0 && static_cast<std::size_t>(i) < row.fields.size()
                 ? row.fields[static_cast<std::size_t>(i)]
                 : std::string();
    };
    const std::string place = LinePlace(name, row.line);
    ImportItem item = Item(place);
    item.lastName = Value(WithoutDiscogsSuffix(field(artist)), place, "Artist");
    item.title = Value(field(title), place, "Title");
    item.category = Value(field(format), place, "Format");
    source.items.push_back(std::move(item));
  }
  return source;
}

ImportSource ReadJsonSource(const std::string& name, const std::string& text) {
  ImportSource source;
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(WithoutBom(text));
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    auto cut = what.find("] ");
    if (cut != std::string::npos) what = what.substr(cut + 2);
    source.problems.push_back(name + ": not JSON: " + what);
    return source;
  }
  if (doc.is_object()) doc = nlohmann::json::array({doc});
  if (!doc.is_array()) {
    source.problems.push_back(name + ": not an array of records");
    return source;
  }
  int number = 0;
  for (const auto& entry : doc) {
    const std::string place = name + ": record " + std::to_string(++number);
    if (!entry.is_object()) {
      source.problems.push_back(place + ": not an object");
      continue;
    }
    ImportItem item = Item(place);
    std::map<std::string, std::string> seen;
    bool ok = true;
    auto text = [&](const nlohmann::json& v, ImportValue& target) {
      if (v.is_null()) return;
      if (!v.is_string()) {
        source.problems.push_back(place + ": " + target.field + ": not a text");
        ok = false;
        return;
      }
      target.text = v.get<std::string>();
    };
    for (const auto& [key, value] : entry.items()) {
      const std::string k = Lower(key);
      if (auto it = seen.find(k); it != seen.end()) {
        source.problems.push_back(place + ": the key \"" + key + "\" is there twice");
        ok = false;
        continue;
      }
      seen[k] = key;
      if (k == "first_name") {
        text(value, item.firstName);
      } else if (k == "last_name") {
        text(value, item.lastName);
      } else if (k == "title") {
        text(value, item.title);
      } else if (k == "category") {
        text(value, item.category);
      } else if (k == "tracks") {
        if (value.is_null()) continue;
        if (!value.is_array()) {
          source.problems.push_back(place + ": tracks: not an array");
          ok = false;
          continue;
        }
        int t = 0;
        for (const auto& track : value) {
          ++t;
          ImportValue v = Value("", place, TrackColumnName(t));
          text(track, v);
          if (t <= static_cast<int>(kTracks)) {
            item.tracks.push_back(std::move(v));
          } else if (!v.text.empty()) {
            source.warnings.push_back(place + ": " + v.field + ": more than 20 tracks, left out");
          }
        }
      } else {
        source.problems.push_back(place + ": unknown key \"" + key + "\"");
        ok = false;
      }
    }
    if (ok) source.items.push_back(std::move(item));
  }
  return source;
}

ImportSource ReadCueSource(const std::string& name, const std::string& text) {
  ImportSource source;
  std::optional<CueSheet> sheet = ParseCueSheet(text);
  if (!sheet) {
    source.problems.push_back(name + ": not a cue sheet that can be read");
    return source;
  }
  ImportItem item = Item(name);
  item.lastName = Value(sheet->performer, name, "PERFORMER");
  item.title = Value(sheet->title, name, "TITLE");
  item.category = Value(sheet->genre, name, "REM GENRE");
  if (sheet->title.empty()) {
    item.title.text = fs::path(name).stem().string();
    source.warnings.push_back(name + ": no TITLE: titled \"" + item.title.text + "\"");
  }
  for (std::size_t t = 0; t < sheet->trackTitles.size(); ++t) {
    const std::string place = name + ": track " + std::to_string(t + 1);
    if (t >= kTracks) {
      source.warnings.push_back(name + ": " + std::to_string(sheet->trackTitles.size()) +
                                " tracks: the first 20 kept");
      break;
    }
    item.tracks.push_back(Value(sheet->trackTitles[t], place, "TITLE"));
  }
  source.items.push_back(std::move(item));
  return source;
}

namespace {

struct TaggedTrack {
  std::string path;
  AudioFileTags tags;
};

struct TaggedDisc {
  std::string directory;
  std::vector<TaggedTrack> tracks;
  std::string album, artist, genre;
  int disc = 0;
};

TaggedDisc ReadDisc(const std::string& directory, std::vector<std::string> files,
                    ImportSource& source) {
  TaggedDisc disc;
  disc.directory = directory;
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    std::optional<AudioFileTags> tags = ReadAudioTags(file);
    if (!tags) {
      source.warnings.push_back(file + ": no audio that can be read: left out");
      continue;
    }
    disc.tracks.push_back(TaggedTrack{file, *tags});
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
  disc.artist = MostCommon(albumArtists);
  if (disc.artist.empty()) disc.artist = MostCommon(artists);
  disc.genre = MostCommon(genres);
  return disc;
}

}  // namespace

ImportSource ReadTagsSource(const std::string& directory) {
  ImportSource source;
  std::map<std::string, std::vector<std::string>> audio;  // directory -> its audio files
  std::error_code ec;
  if (!fs::is_directory(directory, ec)) {
    source.problems.push_back(directory + ": not a directory");
    return source;
  }
  auto note = [&audio](const fs::directory_entry& entry) {
    std::error_code e;
    if (entry.is_regular_file(e) && IsAudioFileName(entry.path().filename().string()))
      audio[entry.path().parent_path().string()].push_back(entry.path().string());
  };
  fs::recursive_directory_iterator it(directory, fs::directory_options::none, ec);
  if (ec) {
    source.problems.push_back(directory + ": cannot be read (" + ec.message() + ")");
    return source;
  }
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) {
      source.problems.push_back(directory + ": cannot be read (" + ec.message() + ")");
      return source;
    }
    note(*it);
  }
  if (audio.empty()) {
    source.warnings.push_back(directory + ": no audio files");
    return source;
  }

  std::vector<TaggedDisc> discs;
  for (auto& [dir, files] : audio) {
    TaggedDisc disc = ReadDisc(dir, files, source);
    if (!disc.tracks.empty()) discs.push_back(std::move(disc));
  }
  // Discs of one album in directories of their own keep their disc numbers in
  // their titles, so that none is a duplicate of another.
  std::map<std::pair<std::string, std::string>, std::vector<int>> albums;
  for (const auto& d : discs)
    if (!d.album.empty()) albums[{d.album, d.artist}].push_back(d.disc);

  for (const TaggedDisc& d : discs) {
    ImportItem item = Item(d.directory);
    item.lastName = Value(d.artist, d.directory, "artist");
    item.category = Value(d.genre, d.directory, "genre");
    std::string title = d.album;
    if (title.empty()) {
      title = fs::path(d.directory).filename().string();
      source.warnings.push_back(d.directory + ": no album tag: titled \"" + title + "\"");
    } else {
      const std::vector<int>& numbers = albums[{d.album, d.artist}];
      const bool differ =
          numbers.size() > 1 &&
          std::any_of(numbers.begin(), numbers.end(), [&](int n) { return n != numbers.front(); });
      if (differ) title += " (disc " + std::to_string(d.disc > 0 ? d.disc : 1) + ")";
    }
    item.title = Value(title, d.directory, "album");
    if (d.tracks.size() > kTracks) {
      source.warnings.push_back(d.directory + ": " + std::to_string(d.tracks.size()) +
                                " tracks: the first 20 kept");
    }
    for (std::size_t t = 0; t < d.tracks.size() && t < kTracks; ++t) {
      const TaggedTrack& track = d.tracks[t];
      std::string name = track.tags.title;
      if (name.empty()) name = fs::path(track.path).stem().string();
      item.tracks.push_back(Value(name, track.path, "title"));
    }
    source.items.push_back(std::move(item));
  }
  return source;
}

}  // namespace velm
