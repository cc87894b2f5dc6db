#pragma once
// The keys of the PC keyboard as the program reads them. A key is a string
// of one character (its code: Enter, Esc, Tab, Backspace, or a printable
// character) or of two: code 0 followed by the scan code of a key without a
// character (cursor keys, function keys, Shift+Tab). The terminal decoder
// produces these, the key readers and dialogues compare with them, the hot
// keys trap them by scan code.
#include <string>

namespace velm {

// One-character keys.
constexpr char kEnter = 13, kEsc = 27, kTab = 9, kBackspace = 8;

// Scan codes of the keys without a character.
constexpr int kScanShiftTab = 15;
constexpr int kScanF1 = 59, kScanF2 = 60, kScanF3 = 61, kScanF5 = 63, kScanF10 = 68;
constexpr int kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanLeft = 75, kScanRight = 77;
constexpr int kScanEnd = 79, kScanDown = 80, kScanPgDn = 81, kScanIns = 82, kScanDel = 83;
constexpr int kScanF11 = 133, kScanF12 = 134;

// F1 to F10 with a shift key: the scan code of Fn is the group's base + n.
constexpr int kScanFBase = 58;       // F1 59 ... F10 68
constexpr int kScanShiftFBase = 83;  // Shift+F1 84 ... Shift+F10 93
constexpr int kScanCtrlFBase = 93;   // Ctrl+F1 94 ... Ctrl+F10 103
constexpr int kScanAltFBase = 103;   // Alt+F1 104 ... Alt+F10 113
// F11 and F12: Shift, Ctrl and Alt add 2, 4 and 6 to the plain code.
constexpr int kScanF11F12Shift = 2, kScanF11F12Ctrl = 4, kScanF11F12Alt = 6;

// The grey cursor keys alone, with Ctrl and with Alt (Shift does not change
// them).
struct CursorScanCodes {
  int plain, ctrl, alt;
};
constexpr CursorScanCodes kCursorUp{kScanUp, 141, 152};
constexpr CursorScanCodes kCursorDown{kScanDown, 145, 160};
constexpr CursorScanCodes kCursorLeft{kScanLeft, 115, 155};
constexpr CursorScanCodes kCursorRight{kScanRight, 116, 157};
constexpr CursorScanCodes kCursorHome{kScanHome, 119, 151};
constexpr CursorScanCodes kCursorEnd{kScanEnd, 117, 159};
constexpr CursorScanCodes kCursorPgUp{kScanPgUp, 132, 153};
constexpr CursorScanCodes kCursorPgDn{kScanPgDn, 118, 161};
constexpr CursorScanCodes kCursorIns{kScanIns, 146, 162};
constexpr CursorScanCodes kCursorDel{kScanDel, 147, 163};

// The two-character key for a scan code: code 0, then the scan code.
inline std::string ExtendedKey(int scanCode) {
  std::string key(1, '\0');
  key += static_cast<char>(scanCode);
  return key;
}

// True for a two-character key (code 0 and a scan code).
inline bool IsExtendedKey(const std::string& key) {
  return key.size() == 2 && key[0] == '\0';
}

// The scan code of a two-character key.
inline int ScanCodeOf(const std::string& key) {
  return static_cast<unsigned char>(key[1]);
}

// The two-character keys by name.
inline const std::string kKeyUp = ExtendedKey(kScanUp);
inline const std::string kKeyDown = ExtendedKey(kScanDown);
inline const std::string kKeyLeft = ExtendedKey(kScanLeft);
inline const std::string kKeyRight = ExtendedKey(kScanRight);
inline const std::string kKeyHome = ExtendedKey(kScanHome);
inline const std::string kKeyEnd = ExtendedKey(kScanEnd);
inline const std::string kKeyPgUp = ExtendedKey(kScanPgUp);
inline const std::string kKeyPgDn = ExtendedKey(kScanPgDn);
inline const std::string kKeyIns = ExtendedKey(kScanIns);
inline const std::string kKeyDel = ExtendedKey(kScanDel);
inline const std::string kKeyF1 = ExtendedKey(kScanF1);
inline const std::string kKeyF2 = ExtendedKey(kScanF2);
inline const std::string kKeyF5 = ExtendedKey(kScanF5);
inline const std::string kKeyF10 = ExtendedKey(kScanF10);
inline const std::string kKeyShiftTab = ExtendedKey(kScanShiftTab);

}  // namespace velm
