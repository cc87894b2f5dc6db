#pragma once
// Display and keyboard settings shared by every dialogue for the whole run.
#include <cstdint>

namespace velm {

extern std::uint8_t IsColor;     // 1 colour display, 0 monochrome (also under "/M")
extern std::uint8_t SoundOn;     // 1: the alert beeps sound
extern std::int16_t InsertMode;  // field editor: 1 insert, otherwise overtype

// Puts the toolkit's state back to its start values (screen slots, key traps,
// the keyboard buffer and the globals above).
void ResetTuiState();

}  // namespace velm
