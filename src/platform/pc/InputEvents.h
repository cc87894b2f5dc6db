#pragma once
// What the terminal sends besides the keys of the PC keyboard: a character
// the PC cannot type, a paste and a mouse report. They travel in key strings
// all the same, so the console stays a source of keys: each begins with code
// 0 and a mark that no scan code uses. A reader that knows them (the field
// editor, the menus, the pick list) acts on them; any other reader compares
// them with its keys, finds none, and so refuses or ignores them.
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/PcKeys.h"

namespace velm {

constexpr char kMarkUntypable = '\xF0';
constexpr char kMarkPaste = '\xF1';
constexpr char kMarkMouse = '\xF2';

// A typed character that code page 437 does not have: refused like any key
// outside a field's characters.
inline const std::string kKeyUntypable = ExtendedKey(static_cast<unsigned char>(kMarkUntypable));

// A paste: its text in code page 437, line ends as 13 and tabs as 9, with
// the characters that code page 437 does not have left out (`skipped` tells
// that some were: the paste owes the user one beep).
struct PasteText {
  bool skipped = false;
  std::string text;
};

inline std::string PasteKey(const PasteText& paste) {
  std::string key(1, '\0');
  key += kMarkPaste;
  key += paste.skipped ? '1' : '0';
  return key + paste.text;
}

inline std::optional<PasteText> PasteOf(const std::string& key) {
  if (key.size() < 3 || key[0] != '\0' || key[1] != kMarkPaste) return std::nullopt;
  return PasteText{key[2] == '1', key.substr(3)};
}

// A mouse report, at a screen row (1-25) and column (1-80).
enum class MouseAction : char {
  kClick = 'C',      // the left button went down
  kWheelUp = 'U',    // the wheel turned away from the user
  kWheelDown = 'D',  // the wheel turned towards the user
};

struct MouseEvent {
  MouseAction action = MouseAction::kClick;
  int row = 0;
  int col = 0;
};

inline std::string MouseKey(const MouseEvent& m) {
  std::string key(1, '\0');
  key += kMarkMouse;
  key += static_cast<char>(m.action);
  key += static_cast<char>(m.row);
  key += static_cast<char>(m.col);
  return key;
}

inline std::optional<MouseEvent> MouseOf(const std::string& key) {
  if (key.size() != 5 || key[0] != '\0' || key[1] != kMarkMouse) return std::nullopt;
  return MouseEvent{static_cast<MouseAction>(key[2]), static_cast<unsigned char>(key[3]),
                    static_cast<unsigned char>(key[4])};
}

}  // namespace velm
