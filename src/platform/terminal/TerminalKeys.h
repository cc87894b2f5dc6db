#pragma once
// Turns what the terminal sends into input events (InputEvents.h): the keys
// of the PC keyboard (PcKeys.h), one character for an ordinary key, or code
// 0 followed by the scan code for a key without a character (cursor keys,
// function keys, Shift+Tab); pastes, mouse reports, untypable characters.
//
// The input is what curses hands over, one batch at a time: every character
// and key that had arrived when the console last looked. Keys curses knows
// come by their curses names ("KEY_UP", "KEY_F(13)", "kUP5"); everything else
// comes as characters, including escape sequences curses did not recognise.
#include <string>
#include <vector>

#include "platform/pc/InputEvents.h"
#include "platform/pc/PcKeys.h"

namespace velm {

struct RawInput {
  enum class Kind { kChar, kKey, kMouse };
  Kind kind = Kind::kChar;
  char32_t ch = 0;  // kChar: the Unicode character received
  std::string key;  // kKey: the curses name of a key curses recognised
  // kMouse: a report curses decoded, at a terminal row and column from 0.
  MouseAction mouse = MouseAction::kClick;
  int x = 0;
  int y = 0;

  bool IsChar() const { return kind == Kind::kChar; }
  static RawInput Char(char32_t c) { return RawInput{Kind::kChar, c, {}}; }
  static RawInput Key(std::string name) { return RawInput{Kind::kKey, 0, std::move(name)}; }
  static RawInput Mouse(MouseAction action, int x, int y) {
    return RawInput{Kind::kMouse, 0, {}, action, x, y};
  }
};

struct DecodedInput {
  std::vector<InputEvent> events;  // in the order they were typed
  bool resized = false;            // the terminal changed its size
  bool redraw = false;             // Ctrl+L: draw the whole screen again
  bool suspend = false;            // Ctrl+Z: stop the program the usual way
  bool interrupt = false;          // Ctrl+C came (as an Esc among the events)
};

// How long a paste may go without a byte before it ends there: a paste
// start whose end never comes (a terminal or a link that dropped it, stray
// bytes) would otherwise make every later key text of the paste.
constexpr double kPasteStallSeconds = 0.5;

// Decodes batch after batch; a paste may span several.
//
// Esc followed in the same batch by 1, 2, 3 or 0 is Alt+1, Alt+2, Alt+3 or
// Alt+0 and stands for F1, F2, F3 or F10 (many terminals keep F1 and F10 for themselves);
// Esc followed by anything else stays an Esc of its own. Ctrl+C is Esc.
// A character that code page 437 has is its byte; one that it lacks is
// typed as its nearest plain-Latin form (TypedFormOf: ř as r), and one
// without such a form (an emoji, a Chinese or Japanese letter) is an
// untypable event. The keypad's application
// sequences are its digits, point, operators and Enter. A bracketed paste
// (ESC [ 200 ~ ... ESC [ 201 ~) is one paste event, its characters taken
// the same way; a mouse report (SGR, or decoded by curses) is a mouse event
// at the screen position under the pointer, on a terminal of terminalRows
// rows.
class KeyDecoder {
 public:
  // `now`: the monotonic time the batch arrived, in seconds.
  DecodedInput Decode(const std::vector<RawInput>& batch, int terminalRows = 25, double now = 0);

  // While a paste is open: the time at which it ends unless more arrives
  // (kPasteStallSeconds after its last input). Negative when none is open.
  double PasteDeadline() const;
  // After a look that found no input: ends an open paste whose deadline has
  // passed. The text it gathered is a paste event of its own, and what comes
  // next is keys.
  DecodedInput EndStalledPaste(double now);

 private:
  void AddToPaste(const RawInput& in);

  bool pasting_ = false;
  PasteText paste_;
  bool lastWasCr_ = false;
  double pasteLastInput_ = 0;
};

// One batch on its own.
DecodedInput DecodeInput(const std::vector<RawInput>& batch);

}  // namespace velm
