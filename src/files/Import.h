#pragma once
// Records coming into the catalogue: the values read from a source (UTF-8,
// each with its place), checked against the stored records and turned into
// the new content of the data file. Nothing here touches a file: the command
// writes what the plan says, or nothing.
#include <string>
#include <vector>

#include "records/Record.h"

namespace velm {

// One value of a source, with the place a message names: "rock.csv: line 4"
// and "title", or "Album/03.flac: track 3" and "title".
struct ImportValue {
  std::string text;  // UTF-8
  std::string place;
  std::string field;
};

// One disc as a source gives it. Sources with one artist field put the whole
// artist into the last name.
struct ImportItem {
  std::string place;  // where the disc is, for notes about it as a whole
  ImportValue firstName, lastName, title, category;
  std::vector<ImportValue> tracks;  // at most 20
};

// What a source gave: its discs, its errors (which stop the import) and its
// warnings (which do not), each one a line with its place.
struct ImportSource {
  std::vector<ImportItem> items;
  std::vector<std::string> problems;
  std::vector<std::string> warnings;
};

struct ImportOptions {
  bool replace = false;
  bool transliterate = false;
};

struct ImportPlan {
  std::vector<CdRecord> records;  // the new data file, in order
  int added = 0;
  int replaced = 0;
  int skipped = 0;
  int cut = 0;
  std::vector<std::string> problems;  // any: nothing may be written
  std::vector<std::string> notes;     // warnings, cuts and skips, one a line
};

// Checks every item and places it: a value too long for its field is cut with
// a note; a disc with the artist and title of a stored one (the record
// editor's duplicate key) or of an earlier one of this import is skipped with
// a note, or with `replace` takes the stored one's place; a character without
// a code page 437 form is a problem naming its place.
ImportPlan PlanImport(const std::vector<CdRecord>& stored, const std::vector<ImportItem>& items,
                      const ImportOptions& options);

}  // namespace velm
