#include "tui/EditField.h"

#include <optional>

#include "platform/pc/InputEvents.h"
#include "platform/pc/PcKeys.h"
#include "platform/pc/Video.h"
#include "tui/Draw.h"
#include "tui/Keyboard.h"
#include "tui/State.h"
#include "tui/Text.h"

namespace velm {

namespace {

constexpr double kRedrawSeconds = 180.0;

void DrawField(const std::string& text, int row, int col, int width, int p) {
  Locate(row, col);
  ShowCursor(true);
  WriteText(PadRight(text, width));
  Locate(row, col + p);
}

void Refuse() {
  Beep();
  FlushKeyboard();
}

// Polls for an event; after three idle minutes the field is drawn again and
// the minutes start over. Elapsed time is taken on the monotonic clock.
InputEvent NextEvent(const std::string& text, int row, int col, int width, int p) {
  double noted = MonotonicTime();
  while (true) {
    if (std::optional<InputEvent> event = ReadEvent()) return std::move(*event);
    double idle = MonotonicTime() - noted;
    if (idle > kRedrawSeconds) {
      ShowCursor(false);
      SetColor(0, 7);
      ShowCursor(true);
      DrawField(text, row, col, width, p);
      noted = MonotonicTime();
      continue;
    }
    WaitForInput(kRedrawSeconds - idle + 0.001);
  }
}

// Types one character as a key would; false when it is refused.
bool Type(std::string& text, int& p, char ch, int width, const std::string& allowed) {
  int n = static_cast<int>(text.size());
  if (n >= width || allowed.find(UpCase(ch)) == std::string::npos) return false;
  if (p == n) {
    text += ch;
  } else if (InsertMode == 1) {
    text.insert(text.begin() + p, ch);
  } else {
    text[p] = ch;
  }
  ++p;
  return true;
}

// Types a paste. True when a line end has ended the editing (PasteLines::
// kNextField); the rest of the paste then waits for the next field.
bool TypePaste(PasteText paste, std::string& text, int& p, int width, const std::string& allowed,
               PasteLines lines) {
  bool refused = paste.skipped;
  bool moveOn = false;
  for (std::size_t i = 0; i < paste.text.size(); ++i) {
    char ch = paste.text[i];
    if (ch == kEnter || ch == kTab) {
      if (lines == PasteLines::kNextField) {
        std::string rest = paste.text.substr(i + 1);
        if (!rest.empty()) {
          // The beep, if one is owed, comes once the whole paste is in.
          ContinuePaste({refused, rest});
          return true;
        }
        moveOn = true;
        break;
      }
      if (ch == kEnter) break;
      refused = true;  // a tab has no place in a one-line field
      continue;
    }
    if (!Type(text, p, ch, width, allowed)) refused = true;
  }
  if (refused) Beep();
  return moveOn;
}

}  // namespace

FieldResult EditFieldText(const std::string& initial, int row, int col, int width,
                          const std::string& allowed, PasteLines pasteLines, DiscKey discKey) {
  SetColor(0, 7);
  std::string text = initial;
  int p = static_cast<int>(text.size());
  // The rest of a paste that began in the field before.
  std::optional<PasteText> pending = TakePasteContinuation();
  while (true) {
    DrawField(text, row, col, width, p);
    InputEvent event =
        pending ? InputEvent::Paste(std::move(*pending)) : NextEvent(text, row, col, width, p);
    pending.reset();
    if (event.kind == InputKind::kPaste) {
      if (TypePaste(std::move(event.paste), text, p, width, allowed, pasteLines)) {
        // Moving on, the field shows what the paste put in it.
        DrawField(text, row, col, width, p);
        SetColor(7, 0);
        return {text, kTab};
      }
      continue;
    }
    // A character with no form the PC can type: one beep, and the keys
    // typed after it still go in.
    if (event.kind == InputKind::kUntypable) {
      Beep();
      continue;
    }
    // A mouse report does nothing in a field, nor does a resize (the console
    // has drawn the screen again).
    if (!event.IsKey()) continue;
    const std::string& key = event.key;
    int n = static_cast<int>(text.size());
    char code = 0;
    bool done = true;
    if (key == kKeyF5) {
      code = kF5Code;
    } else if (key == ExtendedKey(kScanF3) && discKey == DiscKey::kEnds) {
      code = kF3Code;
    } else if (key == std::string(1, kEnter)) {
      code = n > 0 ? 0 : kEnter;
    } else if (key == std::string(1, kEsc)) {
      code = kEsc;
    } else if (key == kKeyShiftTab) {
      code = kShiftTabCode;
    } else if (key == std::string(1, kTab)) {
      code = kTab;
    } else {
      done = false;
      if (key == kKeyLeft) {
        if (p >= 1) {
          --p;
        } else {
          Refuse();
        }
      } else if (key == kKeyRight) {
        if (p < n) {
          ++p;
        } else {
          Beep();  // keys typed ahead stay waiting
        }
      } else if (key == kKeyIns) {
        InsertMode = InsertMode == 0 ? 1 : 0;
      } else if (key == std::string(1, kBackspace)) {
        if (n == 0 || p == 0) {
          Refuse();
        } else {
          text.erase(p - 1, 1);
          --p;
        }
      } else if (key == kKeyDel) {
        if (p < n) {
          text.erase(p, 1);
        } else {
          Refuse();
        }
      } else if (key.size() != 1 || !Type(text, p, key[0], width, allowed)) {
        Refuse();
      }
    }
    if (done) {
      SetColor(7, 0);
      return {text, code};
    }
  }
}

std::string EditField(const std::string& initial, int row, int col, int width,
                      const std::string& allowed) {
  FieldResult r = EditFieldText(initial, row, col, width, allowed);
  if (r.code == kEnter) return std::string(1, kEnter);
  return r.code == 0 ? r.text : r.text + r.code;
}

FieldResult SplitFieldResult(const std::string& result) {
  if (result.size() == 1 && result[0] == kEnter) return {"", kEnter};
  if (!result.empty()) {
    char last = result.back();
    if (last == kEsc || last == kTab || last == kShiftTabCode || last == kF5Code)
      return {result.substr(0, result.size() - 1), last};
  }
  return {result, 0};
}

}  // namespace velm
