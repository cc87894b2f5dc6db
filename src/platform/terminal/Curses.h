#pragma once
// ncursesw for the terminal console's own files, always with the same
// settings: wide characters, and functions instead of macros (so names such
// as `clear` or `erase` stay free). Nothing above the platform includes it.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
