#pragma once
// The full-screen form every command shows one disc in.
#include <cstdint>
#include <string>

namespace velm {

// Draws the form over the whole screen with the contents of Rec; the title
// stands between "V E L M  -  " and " Screen". Reads no key, saves nothing.
// Leaves the colours at 15 on 1 (7 on 0 monochrome), the cursor after the title.
void ShowRecordForm(const std::string& title);

// Writes the values of Rec into the form's fields, as ShowRecordForm does.
void ShowFormValues();

// Writes Song(n) of Rec, all 25 characters, at the cursor in the current
// colours, then moves to column 1 of the next row. Other n: nothing.
void ShowSong(std::int16_t n);

// Where a field of the form stands: row, column, width.
struct FormPlace {
  int row, col, width;
};
// Header fields 1 first name, 2 last name, 3 title, 4 category.
FormPlace HeaderPlace(int field);
// Track k, 1 to 20: odd tracks on the left, even on the right.
FormPlace SongPlace(int k);

}  // namespace velm
