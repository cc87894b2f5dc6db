#pragma once
// Turns what the terminal sends into the keys of the PC keyboard (PcKeys.h):
// one character for an ordinary key, or code 0 followed by the scan code for
// a key without a character (cursor keys, function keys, Shift+Tab).
//
// The input is what curses hands over, one batch at a time: every character
// and key that had arrived when the console last looked. Keys curses knows
// come by their curses names ("KEY_UP", "KEY_F(13)", "kUP5"); everything else
// comes as characters, including escape sequences curses did not recognise.
#include <string>
#include <vector>

#include "platform/PcKeys.h"

namespace velm {

struct RawInput {
  bool isKey = false;  // a key curses recognised, named in `key`
  char32_t ch = 0;     // otherwise the Unicode character received
  std::string key;

  static RawInput Char(char32_t c) { return RawInput{false, c, {}}; }
  static RawInput Key(std::string name) { return RawInput{true, 0, std::move(name)}; }
};

struct DecodedInput {
  std::vector<std::string> keys;  // in the order they were typed
  bool resized = false;           // the terminal changed its size
  bool interrupted = false;       // Ctrl+C was typed
};

// Decodes one batch. Esc followed in the same batch by 1, 2 or 0 is Alt+1,
// Alt+2 or Alt+0 and stands for F1, F2 or F10 (many terminals keep F1 and F10
// for themselves); Esc followed by anything else stays an Esc of its own.
DecodedInput DecodeInput(const std::vector<RawInput>& batch);

}  // namespace velm
