#pragma once
// Records coming into the catalogue: the values read from a source (UTF-8,
// each with its place), checked against the stored records and turned into
// the new content of the data file. Nothing here touches a file: the command
// writes what the plan says, or nothing. The plan alone applies the import's
// rules (the cut to a field, the twenty tracks, duplicates, the record
// limit), each with one kind of message; the sources give what they find.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/TransferText.h"
#include "records/DataFile.h"
#include "records/Record.h"

namespace velm {

// The tracks of a record.
constexpr std::size_t kRecordTracks = kTrackCount;

// One value of a source, with the place a message names: "rock.csv: line 4"
// and "title", or "Album/03.flac" and "title".
struct ImportValue {
  std::string text;   // UTF-8
  std::string place;  // "" for the place of its disc
  std::string field;
};

// One disc as a source gives it. Sources with one artist field put the whole
// artist into the last name.
struct ImportItem {
  std::string place;  // where the disc is, for notes about it as a whole
  ImportValue firstName, lastName, title, category;
  std::vector<ImportValue> tracks;  // as many as the source has
};

// The place a message names for one value of a disc.
const std::string& PlaceOf(const ImportItem& item, const ImportValue& value);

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
  std::string advice;                 // a line after the problems: what would help, or ""
};

// The plan made one disc at a time, as the sources find them: each disc is
// checked and placed at once, so no source is held whole in memory.
//
// A value too long for its field is cut with a note; a disc with the artist
// and title of a stored one (the record editor's duplicate key) or of an
// earlier one of this import is skipped with a note, or with `replace` takes
// the stored one's place; tracks after the twentieth are left out with a
// note; the characters of a value without a code page 437 form are one
// problem naming its place; a data file past kMostRecords is a problem.
class ImportPlanner {
 public:
  // `dataFile` names the data file in the message about the record limit.
  ImportPlanner(std::vector<CdRecord> stored, const ImportOptions& options,
                std::string dataFile = "the data file");

  // Places one disc; false once the data file would hold more than
  // kMostRecords records: the import is refused and needs no more discs.
  bool Add(const ImportItem& item);
  bool Full() const { return full_; }

  // The plan of every disc added.
  ImportPlan Finish();

 private:
  template <std::size_t N>
  bool Store(char (&field)[N], const ImportItem& item, const ImportValue& value);

  ImportPlan plan_;
  Cp437Text text_;  // the value being stored
  ImportOptions options_;
  std::string dataFile_;
  std::size_t storedCount_;
  bool full_ = false;
  bool missing_ = false;
  // The first stored record of each key, as the editor's scan finds it.
  std::unordered_map<std::string, std::size_t> storedKeys_;
  // Keys this import has already placed, with the place of the one that did.
  std::unordered_map<std::string, std::string> importKeys_;
};

// All the discs at once.
ImportPlan PlanImport(const std::vector<CdRecord>& stored, const std::vector<ImportItem>& items,
                      const ImportOptions& options);

}  // namespace velm
