#pragma once
// Records coming into the catalogue: the values read from a source (UTF-8,
// each with its place), checked against the stored records and turned into
// the new content of the data file. Nothing here touches a file: the records
// go to a PlannedRecords, and the command puts the new file in place only
// when the plan has no problem. The plan alone applies the import's
// rules (the cut to a field, the twenty tracks, duplicates, the record
// limit), each with one kind of message; the sources give what they find.
#include <cstdint>
#include <memory>
#include <string>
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

// Where a plan puts the records of the new data file, in their order: the
// command writes them into the new file as they come, a test keeps them.
class PlannedRecords {
 public:
  virtual ~PlannedRecords() = default;
  // The next record of the new file.
  virtual void Append(const CdRecord& rec) = 0;
  // Record `index` (from 0), appended before, becomes `rec`.
  virtual void Replace(std::size_t index, const CdRecord& rec) = 0;
};

// The records in memory.
class RecordList : public PlannedRecords {
 public:
  void Append(const CdRecord& rec) override { records.push_back(rec); }
  void Replace(std::size_t index, const CdRecord& rec) override { records[index] = rec; }
  std::vector<CdRecord> records;
};

struct ImportPlan {
  std::vector<CdRecord> records;  // the new data file, in order (PlanImport's alone)
  int added = 0;
  int replaced = 0;
  int skipped = 0;
  int cut = 0;
  std::vector<std::string> problems;  // any: nothing may be written
  std::vector<std::string> notes;     // warnings, cuts and skips, one a line
  std::string advice;                 // a line after the problems: what would help, or ""
};

// The plan made one disc at a time, as the sources find them: each disc is
// checked and placed at once, so no source is held whole in memory, and the
// records go to `out` as they are placed.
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
  ImportPlanner(PlannedRecords& out, const ImportOptions& options,
                std::string dataFile = "the data file");
  ~ImportPlanner();
  ImportPlanner(const ImportPlanner&) = delete;
  ImportPlanner& operator=(const ImportPlanner&) = delete;

  // The records the data file holds now, in their order, before any disc
  // is added (in as many calls as suit the caller).
  void Keep(const CdRecord* stored, std::size_t count);

  // Places one disc; false once the data file would hold more than
  // kMostRecords records: the import is refused and needs no more discs.
  bool Add(const ImportItem& item);
  bool Full() const { return full_; }

  // The plan of every disc added (its records are in `out`).
  ImportPlan Finish();

 private:
  class Keys;
  template <std::size_t N>
  bool Store(char (&field)[N], const ImportItem& item, const ImportValue& value);

  ImportPlan plan_;
  PlannedRecords& out_;
  Cp437Text text_;  // the value being stored
  ImportOptions options_;
  std::string dataFile_;
  std::size_t storedCount_ = 0;
  std::size_t count_ = 0;  // the records of the new file so far
  bool full_ = false;
  bool missing_ = false;
  std::string key_;  // the key being looked up
  // Every key of the file so far: the first stored record with it, as the
  // editor's scan finds it, and the place of the disc of this import that
  // brought it.
  std::unique_ptr<Keys> keys_;
};

// All the discs at once.
ImportPlan PlanImport(const std::vector<CdRecord>& stored, const std::vector<ImportItem>& items,
                      const ImportOptions& options);

}  // namespace velm
