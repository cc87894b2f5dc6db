#pragma once
// The formats an import reads, one entry each: its name for --format, the
// file name extensions that are its own, how its first bytes are recognised
// and its reader. The detection, the --format option and the usage text all
// read this table; adding a format is one entry and one reader.
#include <string>
#include <string_view>
#include <vector>

#include "files/ImportSources.h"

namespace velm {

struct ImportFormat {
  const char* name;                     // --format NAME
  std::vector<std::string> extensions;  // ".csv", lower case; none for directories
  // Whether the first bytes (a byte order mark left in) are this format's;
  // null for a format never told from its content.
  bool (*recognise)(std::string_view firstBytes);
  // The order in which the first bytes are tried, the surest first (a JSON
  // text also has commas): lower first.
  int rank;
  bool standardInput;  // may come on standard input
  bool directory;      // reads a directory, not a file
  void (*read)(const SourceInput& in, ImportSink& sink);
};

// Every format, in the order the usage text names them. The first one is
// what standard input is when its first bytes are no other's.
const std::vector<ImportFormat>& ImportFormats();

// The format of a name given to --format; null for none.
const ImportFormat* ImportFormatNamed(std::string_view name);

// "csv|json|discogs|tags|cue"
std::string ImportFormatNames();

// The format of a file from its name's extension and its first bytes: of
// the formats that own the extension, the first (by rank) that recognises
// the bytes, else the last of them; with no such extension, the first that
// recognises them; null when none does. `name` "" is standard input: only
// its formats, and the first of the table when none recognises the bytes.
const ImportFormat* DetectFormat(const std::string& name, std::string_view firstBytes);

}  // namespace velm
