/*
 * Holds the display, sound and insert settings, and resets them together with the screen slots and
 * keyboard.
 */
#include "tui/State.h"

#include "tui/Keyboard.h"
#include "tui/ScreenStore.h"

namespace velm {

std::uint8_t IsColor = 1;
std::uint8_t SoundOn = 1;
std::int16_t InsertMode = 0;

void ResetTuiState() {
  IsColor = 1;
  SoundOn = 1;
  InsertMode = 0;
  ResetScreenSlots();
  ResetKeyboard();
}

}  // namespace velm
