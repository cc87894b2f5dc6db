#pragma once
// F3 in the record form: reads the disc in the drive (VELM_CDROM names the
// drive or an image), looks it up, offers what it found in a list and fills
// the form from the one chosen. Nothing is written to a file.
namespace velm {

// Runs over the form and leaves it on the screen, filled from the chosen
// candidate, or as it was after Esc or a failure (told in a message).
void FillFormFromDisc();

}  // namespace velm
