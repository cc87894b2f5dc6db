#pragma once
// What the console asks of the terminal and its surroundings before and
// while it uses it: the terminal description's colours and cursor
// addressing, the size, the user's wish for no colours, the line end of
// the terminal's normal mode and the character type of the locale.
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/Console.h"

namespace velm {

// True when NO_COLOR is set to something.
bool NoColorRequested();

// True when VELM_COLORS is "terminal": the terminal's own sixteen colours,
// as the user has tuned them, instead of the PC palette.
bool TerminalPaletteRequested();

// False when VELM_MOUSE is "0": no mouse reports, so the terminal's own
// text selection works as without the program.
bool MouseWanted();

// The number of colours the terminal description gives, without entering
// curses mode; 0 for an unknown terminal.
int TerminfoColors();

// True when the terminal description can move the cursor to a given place,
// which drawing a screen needs; false for an unknown terminal too.
bool TerminfoPlacesCursor();

// A string capability of the terminal the curses screen runs on, as it is
// sent (padding worked out); empty when the terminal has none.
std::string CursesTerminfoString(const char* name);

// The size the kernel gives for the terminal on a descriptor, if any.
std::optional<TerminalSize> KernelTerminalSize(int fd);

// The size from LINES and COLUMNS, each 25 and 80 where unset.
TerminalSize TerminalSizeFromEnvironment();

// The line end the user's terminal needs in its normal mode: most turn "\n"
// into a new line by themselves; one that does not needs "\r\n".
std::string_view LineEnd();

// Takes the locale's character type and tells whether it is UTF-8: only
// then are the glyphs sent as Unicode. Only LC_CTYPE changes, so numbers
// are still written the way the program expects.
bool LocaleIsUtf8();

}  // namespace velm
