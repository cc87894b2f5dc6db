#pragma once
// The sources an import reads: CSV and JSON as exported, Discogs' collection
// export, the tags of ripped albums and cue sheets. Each turns its text (or
// its directory) into discs with places; none looks at the catalogue.
#include <string>

#include "files/Import.h"

namespace velm {

enum class ImportFormat { kUnknown, kCsv, kJson, kDiscogs, kTags, kCue };

// "csv", "json", "discogs", "tags", "cue"; kUnknown for anything else.
ImportFormat ImportFormatNamed(const std::string& name);

// The format of a file from its name's extension and its first line: .json
// or a text that starts with [ or { is JSON; .cue, or a first line that is a
// cue sheet command, a cue sheet; .csv, or any other first line with a comma,
// CSV, or Discogs when the header has Discogs' columns.
ImportFormat DetectFormat(const std::string& name, const std::string& text);

// `name` is the file's name as messages show it ("standard input" for -).
ImportSource ReadCsvSource(const std::string& name, const std::string& text);
ImportSource ReadDiscogsSource(const std::string& name, const std::string& text);
ImportSource ReadJsonSource(const std::string& name, const std::string& text);
ImportSource ReadCueSource(const std::string& name, const std::string& text);
// Every directory at or under `directory` that holds audio files is one disc.
ImportSource ReadTagsSource(const std::string& directory);

// An artist as Discogs writes it without its numeric suffix: "Name (2)" is Name.
std::string WithoutDiscogsSuffix(const std::string& artist);

}  // namespace velm
