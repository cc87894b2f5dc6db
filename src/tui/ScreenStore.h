#pragma once
// Six numbered saved-screen slots. A slot names a fixed place: saving into it
// overwrites what it held, and a restore never empties it.
#include <cstdint>

#include "platform/pc/Screen.h"

namespace velm {

struct ScreenSlot {
  ScreenImage Image{};
  std::uint8_t Used = 0;
  std::int16_t Row = 1;
  std::int16_t Col = 1;
};

// The slots by what they hold.
enum class Slot : int {
  First = 1,        // the screen under a command's first window
  Second = 2,       // under a second-level window
  Third = 3,        // under a third-level window or message; also the F2 shell's
  MainScreen = 4,   // the main screen at the end of start-up, without the menu
  StartScreen = 5,  // the screen found on the display when the program started
  About = 6,        // the screen under the about box
};

enum class SlotOp : int {
  Save = 0,               // the screen and the cursor position into the slot
  Restore = 1,            // the slot's screen and cursor back
  RestoreForExit = 2,     // the screen back, the row above the cursor blanked
  RestoreAndRelease = 3,  // as Restore, and the slot marked unused
};

// Operation 0 save, 1 restore, 2 restore for exit, 3 restore and release;
// any other does nothing, as does a slot outside 1-6. Restoring the start
// screen for the end or with release also gives the terminal back to the
// user's own screen.
void ScreenStore(int slot, int operation);
inline void ScreenStore(Slot slot, SlotOp operation) {
  ScreenStore(static_cast<int>(slot), static_cast<int>(operation));
}
void ResetScreenSlots();

}  // namespace velm
