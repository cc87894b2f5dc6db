#pragma once
// Record entry and editing: the form's 24 fields through the field editor,
// the save question and, for a new disc, the duplicate check.
#include <cstdint>
#include <string>

#include "records/Record.h"

namespace velm {

// Move codes of EditFormField and EditSongs.
constexpr std::int16_t kNextField = 0;
constexpr std::int16_t kPreviousField = -2;
constexpr std::int16_t kBackToCategory = -3;
constexpr std::int16_t kEditingDone = -1;

// Record number 0 enters a new disc, n >= 1 edits record n. On return the
// number holds the record written (or the duplicate found), the main screen
// is back and every file is closed.
void EditRecord(std::int32_t& recordNumber);

// Edits one field of the form (1 first name, 2 last name, 3 title,
// 4 category, 5 the track list) and returns a move code.
std::int16_t EditFormField(std::int16_t fieldIndex);
// Edits the track titles from track 1 on and returns a move code.
std::int16_t EditSongs();

// The key two discs are the same disc by: first name, last name and title,
// each without trailing spaces, upper-cased and joined.
std::string DuplicateKey(const CdRecord& rec);
// The same key into `out`, which keeps its room from one key to the next.
void DuplicateKeyInto(const CdRecord& rec, std::string& out);

}  // namespace velm
