#include "platform/terminal/TerminalKeys.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/pc/Cp437.h"
#include "platform/pc/PcKeys.h"
#include "platform/terminal/ScreenDiff.h"
#include "platform/unicode/Transliteration.h"

namespace velm {
namespace {

// Modifier bits as terminals number them (the xterm parameter minus one).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

enum class Cursor { kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel };

// In the order of Cursor.
constexpr CursorScanCodes kCursorCodes[] = {
    kCursorUp,  kCursorDown, kCursorLeft, kCursorRight, kCursorHome,
    kCursorEnd, kCursorPgUp, kCursorPgDn, kCursorIns,   kCursorDel,
};

std::string CursorKey(Cursor k, int mods) {
  const CursorScanCodes& c = kCursorCodes[static_cast<int>(k)];
  if (mods & (kAlt | kMeta)) return ExtendedKey(c.alt);
  if (mods & kCtrl) return ExtendedKey(c.ctrl);
  return ExtendedKey(c.plain);
}

// F1-F12 with their modifiers. Only a plain F1, F2 or F10 is a hot key; with
// Shift, Ctrl or Alt they are other keys that nothing uses.
std::string FunctionKey(int n, int mods) {
  if (n < 1 || n > 12) return {};
  if (n <= 10) {
    if (mods & (kAlt | kMeta)) return ExtendedKey(kScanAltFBase + n);
    if (mods & kCtrl) return ExtendedKey(kScanCtrlFBase + n);
    if (mods & kShift) return ExtendedKey(kScanShiftFBase + n);
    return ExtendedKey(kScanFBase + n);
  }
  int base = n == 11 ? kScanF11 : kScanF12;
  if (mods & (kAlt | kMeta)) return ExtendedKey(base + kScanF11F12Alt);
  if (mods & kCtrl) return ExtendedKey(base + kScanF11F12Ctrl);
  if (mods & kShift) return ExtendedKey(base + kScanF11F12Shift);
  return ExtendedKey(base);
}

// curses numbers the function keys of an xterm-like terminal past F12 for
// the modified ones: 13-24 Shift, 25-36 Ctrl, 37-48 Ctrl+Shift, 49-60 Alt,
// 61-63 Alt+Shift.
std::string CursesFunctionKey(int n) {
  if (n < 1 || n > 63) return {};
  static constexpr int kMods[] = {0, kShift, kCtrl, kCtrl | kShift, kAlt, kAlt | kShift};
  return FunctionKey((n - 1) % 12 + 1, kMods[(n - 1) / 12]);
}

std::optional<Cursor> CursorByCapName(std::string_view name) {
  struct Entry {
    std::string_view name;
    Cursor key;
  };
  static constexpr Entry kNames[] = {
      {"kUP", Cursor::kUp},     {"kDN", Cursor::kDown},  {"kLFT", Cursor::kLeft},
      {"kRIT", Cursor::kRight}, {"kHOM", Cursor::kHome}, {"kEND", Cursor::kEnd},
      {"kPRV", Cursor::kPgUp},  {"kNXT", Cursor::kPgDn}, {"kIC", Cursor::kIns},
      {"kDC", Cursor::kDel},
  };
  for (const Entry& e : kNames)
    if (e.name == name) return e.key;
  return std::nullopt;
}

// A key curses recognised, by its curses name.
std::string KeyByName(std::string_view name, DecodedInput& out) {
  struct Entry {
    std::string_view name;
    Cursor key;
    int mods;
  };
  static constexpr Entry kCursorNames[] = {
      {"KEY_UP", Cursor::kUp, 0},
      {"KEY_DOWN", Cursor::kDown, 0},
      {"KEY_LEFT", Cursor::kLeft, 0},
      {"KEY_RIGHT", Cursor::kRight, 0},
      {"KEY_HOME", Cursor::kHome, 0},
      {"KEY_END", Cursor::kEnd, 0},
      {"KEY_PPAGE", Cursor::kPgUp, 0},
      {"KEY_NPAGE", Cursor::kPgDn, 0},
      {"KEY_IC", Cursor::kIns, 0},
      {"KEY_DC", Cursor::kDel, 0},
      {"KEY_FIND", Cursor::kHome, 0},
      {"KEY_SELECT", Cursor::kEnd, 0},
      {"KEY_SR", Cursor::kUp, kShift},
      {"KEY_SF", Cursor::kDown, kShift},
      {"KEY_SLEFT", Cursor::kLeft, kShift},
      {"KEY_SRIGHT", Cursor::kRight, kShift},
      {"KEY_SHOME", Cursor::kHome, kShift},
      {"KEY_SEND", Cursor::kEnd, kShift},
      {"KEY_SPREVIOUS", Cursor::kPgUp, kShift},
      {"KEY_SNEXT", Cursor::kPgDn, kShift},
      {"KEY_SIC", Cursor::kIns, kShift},
      {"KEY_SDC", Cursor::kDel, kShift},
  };
  for (const Entry& e : kCursorNames)
    if (e.name == name) return CursorKey(e.key, e.mods);
  // The keypad in application mode, by the names of its keys in the terminal
  // description: its digits, point and operators.
  struct Pad {
    std::string_view name;
    char ch;
  };
  static constexpr Pad kPadNames[] = {
      {"KEY_A1", '7'}, {"ka2", '8'},   {"KEY_A3", '9'}, {"kb1", '4'},   {"KEY_B2", '5'},
      {"kp5", '5'},    {"kb3", '6'},   {"KEY_C1", '1'}, {"kc2", '2'},   {"KEY_C3", '3'},
      {"kpZRO", '0'},  {"kpDOT", '.'}, {"kpCMA", ','},  {"kpADD", '+'}, {"kpSUB", '-'},
      {"kpMUL", '*'},  {"kpDIV", '/'},
  };
  for (const Pad& p : kPadNames)
    if (p.name == name) return std::string(1, p.ch);
  if (name == "KEY_ENTER") return std::string(1, kEnter);
  if (name == "KEY_BACKSPACE") return std::string(1, kBackspace);
  if (name == "KEY_BTAB") return kKeyShiftTab;
  if (name == "KEY_RESIZE") {
    out.resized = true;
    return {};
  }
  if (name.starts_with("KEY_F(") && name.ends_with(")")) {
    std::string digits(name.substr(6, name.size() - 7));
    return CursesFunctionKey(std::atoi(digits.c_str()));
  }
  // Extended capabilities: kUP5 is Ctrl+Up, kDC3 Alt+Del and so on; the digit
  // is the xterm modifier parameter.
  if (name.size() >= 3 && name.back() >= '2' && name.back() <= '8') {
    if (auto k = CursorByCapName(name.substr(0, name.size() - 1)))
      return CursorKey(*k, name.back() - '1');
  }
  return {};
}

// The keypad's application sequences (ESC O and a letter) as its keys.
std::string KeypadKey(char32_t final) {
  if (final >= 'p' && final <= 'y') return std::string(1, static_cast<char>('0' + (final - 'p')));
  switch (final) {
    case 'n':
      return ".";
    case 'l':
      return ",";
    case 'k':
      return "+";
    case 'm':
      return "-";
    case 'j':
      return "*";
    case 'o':
      return "/";
    case 'X':
      return "=";
    case 'M':
      return std::string(1, kEnter);
    default:
      return {};
  }
}

// An escape sequence curses did not recognise (the terminal's description
// lacks it), in the forms xterm, rxvt, the Linux console and their followers
// send. Returns the key, or an empty string for a sequence that is no key of
// ours.
std::string SequenceKey(char intro, const std::vector<int>& params, char32_t final) {
  int first = params.empty() ? 1 : params[0];
  int mods = params.size() >= 2 && params[1] >= 1 ? params[1] - 1 : 0;
  if (intro == 'O') {
    std::string pad = KeypadKey(final);
    if (!pad.empty()) return pad;
    // rxvt: Ctrl with the arrows.
    switch (final) {
      case 'a':
        return CursorKey(Cursor::kUp, kCtrl);
      case 'b':
        return CursorKey(Cursor::kDown, kCtrl);
      case 'c':
        return CursorKey(Cursor::kRight, kCtrl);
      case 'd':
        return CursorKey(Cursor::kLeft, kCtrl);
      default:
        break;
    }
  }
  switch (final) {
    case 'A':
      return CursorKey(Cursor::kUp, mods);
    case 'B':
      return CursorKey(Cursor::kDown, mods);
    case 'C':
      return CursorKey(Cursor::kRight, mods);
    case 'D':
      return CursorKey(Cursor::kLeft, mods);
    case 'H':
      return CursorKey(Cursor::kHome, mods);
    case 'F':
      return CursorKey(Cursor::kEnd, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(static_cast<int>(final - 'P') + 1, mods);
    case 'Z':
      return intro == '[' ? kKeyShiftTab : std::string();
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      // rxvt: Shift with the arrows.
      if (intro != '[') return {};
      return CursorKey(final == 'a'   ? Cursor::kUp
                       : final == 'b' ? Cursor::kDown
                       : final == 'c' ? Cursor::kRight
                                      : Cursor::kLeft,
                       kShift);
    case '~':
      break;
    case '$':  // rxvt: Shift
      mods = kShift;
      break;
    case '^':  // rxvt: Ctrl
      mods = kCtrl;
      break;
    case '@':  // rxvt: Ctrl+Shift
      mods = kCtrl | kShift;
      break;
    default:
      return {};
  }
  if (intro != '[') return {};
  switch (first) {
    case 1:
    case 7:
      return CursorKey(Cursor::kHome, mods);
    case 2:
      return CursorKey(Cursor::kIns, mods);
    case 3:
      return CursorKey(Cursor::kDel, mods);
    case 4:
    case 8:
      return CursorKey(Cursor::kEnd, mods);
    case 5:
      return CursorKey(Cursor::kPgUp, mods);
    case 6:
      return CursorKey(Cursor::kPgDn, mods);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FunctionKey(first - 10, mods);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FunctionKey(first - 11, mods);
    case 23:
    case 24:
      return FunctionKey(first - 12, mods);
    default:
      return {};
  }
}

// True for a code page 437 byte a key can type: printable ASCII and the
// letters and signs of the upper half. The glyphs of the control bytes typed
// in as characters are no characters of a text.
bool TypableByte(int b) {
  return (b >= 32 && b < 127) || b >= 128;
}

// The code page 437 bytes a received character types: its own byte, else
// the bytes of its nearest plain-Latin form; empty when it has neither.
std::string TypedBytes(char32_t c) {
  if (c >= 32 && c < 127) return std::string(1, static_cast<char>(c));
  if (int b = UnicodeToCp437(c); b >= 128) return std::string(1, static_cast<char>(b));
  if (c < 32 || c == 127) return {};
  std::string form = TypedFormOf(c);
  for (char f : form)
    if (!TypableByte(static_cast<unsigned char>(f))) return {};
  return form;
}

void CharEvents(char32_t c, DecodedInput& out) {
  auto key = [&out](std::string k) { out.events.push_back(InputEvent::Key(std::move(k))); };
  switch (c) {
    case '\r':
    case '\n':
      return key(std::string(1, kEnter));
    case '\t':
      return key(std::string(1, kTab));
    case 8:
    case 127:
      return key(std::string(1, kBackspace));
    case 3:  // Ctrl+C: in raw mode a key, and the program takes it as Esc
      out.interrupt = true;
      return key(std::string(1, kEsc));
    case 12:  // Ctrl+L
      out.redraw = true;
      return;
    case 26:  // Ctrl+Z
      out.suspend = true;
      return;
    case 0:
      return;
    default:
      break;
  }
  if (c < 127) return key(std::string(1, static_cast<char>(c)));
  std::string bytes = TypedBytes(c);
  if (bytes.empty()) {
    out.events.push_back(InputEvent::Untypable());
    return;
  }
  // A form of several letters (œ as oe) is typed letter by letter.
  for (char b : bytes) key(std::string(1, b));
}

bool IsChar(const std::vector<RawInput>& batch, std::size_t i) {
  return i < batch.size() && batch[i].IsChar();
}

// True when the characters from i on are exactly `text`.
bool CharsAre(const std::vector<RawInput>& batch, std::size_t i, std::u32string_view text) {
  for (std::size_t k = 0; k < text.size(); ++k)
    if (!IsChar(batch, i + k) || batch[i + k].ch != text[k]) return false;
  return true;
}

// A mouse report at a terminal row and column (from 0) as an event at the
// screen position shown there; none when no screen cell is there.
void MouseAt(MouseAction action, int x, int y, int terminalRows, DecodedInput& out) {
  int row = -1;
  for (int r = 1; r <= kScreenRows; ++r)
    if (TerminalRowFor(r, terminalRows) == y) row = r;
  if (row < 0 || x < 0 || x >= kScreenCols) return;
  out.events.push_back(InputEvent::Mouse({action, row, x + 1}));
}

// An SGR mouse report, ESC [ < button ; column ; row and M (pressed) or m
// (released), counted from 1. Only a press of the left button and the wheel
// are of use; the motion, the other buttons and the releases are not.
void SgrMouse(const std::vector<int>& params, char32_t final, int terminalRows, DecodedInput& out) {
  if (params.size() != 3 || final != 'M') return;
  int button = params[0] & ~(4 | 8 | 16);  // Shift, Meta and Ctrl do not matter
  if (button == 0)
    return MouseAt(MouseAction::kClick, params[1] - 1, params[2] - 1, terminalRows, out);
  if (button == 64)
    return MouseAt(MouseAction::kWheelUp, params[1] - 1, params[2] - 1, terminalRows, out);
  if (button == 65)
    return MouseAt(MouseAction::kWheelDown, params[1] - 1, params[2] - 1, terminalRows, out);
}

}  // namespace

constexpr std::size_t kPasteLimit = 65536;

void KeyDecoder::AddToPaste(const RawInput& in) {
  bool cr = false;
  auto add = [this](std::string_view bytes) {
    if (paste_.text.size() + bytes.size() <= kPasteLimit) {
      paste_.text += bytes;
    } else {
      paste_.skipped = true;
    }
  };
  if (in.kind == RawInput::Kind::kKey) {
    if (in.key == "KEY_ENTER") add(std::string(1, kEnter));
  } else if (in.IsChar()) {
    char32_t c = in.ch;
    if (c == '\r') {
      add(std::string(1, kEnter));
      cr = true;
    } else if (c == '\n') {
      if (!lastWasCr_) add(std::string(1, kEnter));  // CR LF is one line end
    } else if (c == '\t') {
      add(std::string(1, kTab));
    } else if (std::string bytes = TypedBytes(c); !bytes.empty()) {
      add(bytes);
    } else {
      paste_.skipped = true;
    }
  }
  lastWasCr_ = cr;
}

double KeyDecoder::PasteDeadline() const {
  return pasting_ ? pasteLastInput_ + kPasteStallSeconds : -1;
}

DecodedInput KeyDecoder::EndStalledPaste(double now) {
  DecodedInput out;
  if (!pasting_ || now < PasteDeadline()) return out;
  // What came before the stall is pasted; an empty start alone is nothing.
  if (!paste_.text.empty() || paste_.skipped)
    out.events.push_back(InputEvent::Paste(std::move(paste_)));
  pasting_ = false;
  paste_ = {};
  return out;
}

DecodedInput KeyDecoder::Decode(const std::vector<RawInput>& batch, int terminalRows, double now) {
  DecodedInput out;
  // Input waiting when the console looks continues an open paste, however
  // long the program was away: only a look that finds nothing ends one.
  if (pasting_ && !batch.empty()) pasteLastInput_ = now;
  auto push = [&out](std::string key) {
    if (!key.empty()) out.events.push_back(InputEvent::Key(std::move(key)));
  };
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const RawInput& in = batch[i];
    if (pasting_) {
      if (in.IsChar() && in.ch == 27 && CharsAre(batch, i + 1, U"[201~")) {
        out.events.push_back(InputEvent::Paste(std::move(paste_)));
        pasting_ = false;
        paste_ = {};
        i += 5;
      } else {
        AddToPaste(in);
      }
      continue;
    }
    if (in.kind == RawInput::Kind::kMouse) {
      MouseAt(in.mouse, in.x, in.y, terminalRows, out);
      continue;
    }
    if (in.kind == RawInput::Kind::kKey) {
      push(KeyByName(in.key, out));
      continue;
    }
    if (in.ch != static_cast<char32_t>(kEsc)) {
      CharEvents(in.ch, out);
      continue;
    }
    // Esc: alone, Alt+1 / Alt+2 / Alt+3 / Alt+0, or the start of a sequence.
    if (IsChar(batch, i + 1)) {
      char32_t next = batch[i + 1].ch;
      if (next == '1' || next == '2' || next == '3' || next == '0') {
        push(FunctionKey(next == '0' ? 10 : static_cast<int>(next - '0'), 0));
        ++i;
        continue;
      }
      if (CharsAre(batch, i + 1, U"[200~")) {
        pasting_ = true;
        paste_ = {};
        lastWasCr_ = false;
        pasteLastInput_ = now;
        i += 5;
        continue;
      }
      // The Linux console's F1-F5: ESC [ [ A ... ESC [ [ E.
      if (next == '[' && IsChar(batch, i + 2) && batch[i + 2].ch == '[' && IsChar(batch, i + 3) &&
          batch[i + 3].ch >= 'A' && batch[i + 3].ch <= 'E') {
        push(FunctionKey(static_cast<int>(batch[i + 3].ch - 'A') + 1, 0));
        i += 3;
        continue;
      }
      if (next == '[' || next == 'O') {
        std::size_t j = i + 2;
        bool sgrMouse = next == '[' && IsChar(batch, j) && batch[j].ch == '<';
        if (sgrMouse) ++j;
        std::vector<int> params;
        std::string number;
        bool numbers = true;
        while (IsChar(batch, j) && batch[j].ch >= 0x30 && batch[j].ch <= 0x3F) {
          char32_t p = batch[j].ch;
          if (p >= '0' && p <= '9') {
            number += static_cast<char>(p);
          } else if (p == ';') {
            params.push_back(number.empty() ? 1 : std::atoi(number.c_str()));
            number.clear();
          } else {
            numbers = false;
          }
          ++j;
        }
        if (!number.empty()) params.push_back(std::atoi(number.c_str()));
        bool final = IsChar(batch, j) && ((batch[j].ch >= 0x40 && batch[j].ch <= 0x7E) ||
                                          (next == '[' && batch[j].ch == '$'));
        if (final) {
          if (numbers && sgrMouse) {
            SgrMouse(params, batch[j].ch, terminalRows, out);
          } else if (numbers) {
            push(SequenceKey(static_cast<char>(next), params, batch[j].ch));
          }
          i = j;
          continue;
        }
        // Not a complete sequence: Esc and what follows are keys of their own.
      }
    }
    push(std::string(1, kEsc));
  }
  return out;
}

DecodedInput DecodeInput(const std::vector<RawInput>& batch) {
  KeyDecoder decoder;
  return decoder.Decode(batch);
}

}  // namespace velm
