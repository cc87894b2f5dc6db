/*
 * Paints one disc, taken from the global Rec, as a full-screen form. ShowRecordForm draws the
 * frame and labels, then calls ShowFormValues, which can also refresh the values alone. The
 * positions are written out twice, in HeaderPlace and as numbers in ShowFormValues, so a field
 * that moves must be changed in both.
 */
#include "records/RecordForm.h"

#include "platform/pc/Video.h"
#include "records/Record.h"
#include "tui/Colors.h"
#include "tui/Draw.h"

namespace velm {

namespace {

// One tee, 78 dashes and one tee make 80 characters, the full width of the frame, so the ends join
// its sides.
std::string Separator() {
  std::string s(1, static_cast<char>(195));
  s.append(78, static_cast<char>(196));
  s += static_cast<char>(180);
  return s;
}

// "Song ##: ": the number right-justified in two columns.
std::string SongLabel(int k) {
  std::string number = std::to_string(k);
  if (number.size() < 2) number = " " + number;
  return "Song " + number + ": ";
}

}  // namespace

FormPlace HeaderPlace(int field) {
  switch (field) {
    case 1:
      return {5, 5, 36};
    case 2:
      return {5, 42, 36};
    case 3:
      return {7, 13, 50};
    default:
      return {9, 13, 47};
  }
}

// Two tracks share a row: 7 gives 13 + 8 / 2 = 17 on the left, 8 gives 13 + 4 = 17 on the right.
// The columns 12 and 49 follow the nine-character labels at 3 and 40.
FormPlace SongPlace(int k) {
  if (k % 2 == 1) return {13 + (k + 1) / 2, 12, 25};
  return {13 + k / 2, 49, 25};
}

void ShowSong(std::int16_t n) {
  if (n < 1 || n > 20) return;
  WriteText(Raw(Rec.Song[n - 1]));
  NewLine();
}

void ShowFormValues() {
  SetColor(0, 7);
  for (int k = 1; k <= 20; ++k) {
    const FormPlace place = SongPlace(k);
    PrintAt(place.row, place.col, Raw(Rec.Song[k - 1]));
  }
  PrintAt(5, 5, Raw(Rec.FirstName));
  PrintAt(5, 42, Raw(Rec.LastName));
  PrintAt(7, 13, Raw(Rec.Title));
  PrintAt(9, 13, Raw(Rec.Category));
  SetColor(7, 0);
}

void ShowRecordForm(const std::string& title) {
  UseColors(Role::FormLabel);
  DrawBox(1, 25, 1, 80, FrameStyle::Single, Shadow::None);
  PrintAt(3, 1, Separator());
  PrintAt(4, 3, "Artist Name:     First" + std::string(32, ' ') + "Last");
  PrintAt(7, 3, "CD Title:");
  PrintAt(9, 3, "Catagory:");
  PrintAt(12, 1, Separator());
  CenterText(25, "< Press ESC When Done >");
  for (int i = 1; i <= 10; ++i) {
    int row = 13 + i;
    UseColors(Role::FormLabel);
    PrintAt(row, 3, SongLabel(2 * i - 1));
    SetColor(0, 7);
    ShowSong(static_cast<std::int16_t>(2 * i - 1));
    UseColors(Role::FormLabel);
    PrintAt(row, 40, SongLabel(2 * i));
    SetColor(0, 7);
    ShowSong(static_cast<std::int16_t>(2 * i));
  }
  ShowFormValues();
  // The colours must be set again because ShowFormValues ends at 7 on 0, and the band must follow
  // the separator on row 12, which would overwrite it.
  UseColors(Role::FormBand);
  CenterText(12, " TRACK TITLES ");
  UseColors(Role::FormTitle);
  CenterText(2, "V E L M  -  " + title + " Screen");
}

}  // namespace velm
