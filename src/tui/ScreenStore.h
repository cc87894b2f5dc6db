#pragma once
// Six numbered saved-screen slots. 1-3 the nesting levels of a command, 4 the
// main screen, 5 the screen found at start, 6 the about box.
#include <cstdint>

#include "platform/Screen.h"

namespace velm {

struct ScreenSlot {
  ScreenImage Image{};
  std::uint8_t Used = 0;
  std::int16_t Row = 1;
  std::int16_t Col = 1;
};

// Operation 0 save, 1 restore, 2 restore for exit, 3 restore and release;
// any other does nothing. Restoring slot 5 for the end (2) or with release (3)
// also gives the terminal back to the user's own screen.
void ScreenStore(int slot, int operation);
void ResetScreenSlots();

}  // namespace velm
