#pragma once
// A console for tests: keys come from a script, time is virtual (a 60-second
// wait costs nothing), beeps are counted and the screen memory is read back
// cell by cell.
//
// Script words, separated by spaces, are named as a person says them:
//   Enter Esc Tab ShiftTab Backspace Space Up Down Left Right Home End PgUp
//   PgDn Ins Del F1 .. F10 ShiftF1 AltF1 ...   a single character: that key
//   "some text": each character a key         Wait:60  sixty seconds, no key
//   Click:9,6  a click of the left button at row 9, column 6
//   WheelUp WheelDown  the mouse wheel
//   Untypable  a character the PC cannot type (nor any plain form of it)
//   Resize     the terminal changed its size
//   Size:25,80  the terminal takes that size (rows, columns) when reached
//              (no event: a Resize after it tells the program)
// A plain key is pressed when the program next waits for a key. A key with a
// leading ~ (~Down, ~"abc") was typed ahead: it is waiting already at the
// program's next look at the keyboard, blocking or not.
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc/Console.h"
#include "platform/pc/InputEvents.h"

namespace velm {

// Thrown when the program waits for a key after the script has run out.
struct ScriptExhausted {};

class ScriptedConsole final : public Console {
 public:
  ScriptedConsole();

  // Appends the keys of a script (see above). Throws std::invalid_argument
  // for an unknown word.
  void Type(const std::string& script);
  void PressKey(const std::string& key, bool typedAhead = false);
  // Any event: a paste, for one (PressEvent(InputEvent::Paste({false, "ab"}))).
  void PressEvent(InputEvent event, bool typedAhead = false);
  void PassTime(double seconds);
  bool ScriptDone() const { return items_.empty() && pending_.empty(); }

  void Show(const ScreenMemory& screen) override;
  std::optional<InputEvent> PollEvent() override;
  bool WaitForKey(double timeoutSeconds) override;
  void Beep() override { ++beeps; }
  double WallSeconds() override;
  double MonotonicSeconds() override {
    monotonic_ += clockStep;
    return monotonic_;
  }
  void Sleep(double seconds) override;
  TerminalSize Size() override { return size; }
  bool WaitForRoom() override;
  int roomWaits = 0;  // times the too-small notice was waited behind
  bool HasColors() override { return colors; }
  void GiveBack() override { ++giveBacks; }
  void EchoText(const std::string& cp437) override { echoed += cp437; }
  void EchoNewLine() override { echoed += '\n'; }
  void TakeBack() override { ++takeBacks; }
  void RunShell(const std::string& hostDirectory) override;

  // What the tests look at.
  int beeps = 0;
  int shows = 0;
  int giveBacks = 0;
  int takeBacks = 0;
  int shells = 0;
  std::string lastShellDirectory;
  std::string echoed;  // text written while the terminal was given back
  ScreenMemory lastShown;
  TerminalSize size;
  bool colors = true;
  // Virtual time that passes at every look at the monotonic clock, so long
  // work is seen to take time (every throttled showing of the screen then
  // goes out). 0: time passes only in waits.
  double clockStep = 0;
  // Called with the screen at every showing.
  std::function<void(const ScreenMemory&)> onShow;
  // Runs in place of the user's shell (for example to change files or the
  // directory while the program waits).
  std::function<void()> shell;

 private:
  struct Item {
    enum Kind { kKey, kWait, kSize } kind;
    InputEvent event;
    double seconds = 0;
    bool typedAhead = false;
    TerminalSize newSize{};
  };
  // Applies the sizes at the front of the script.
  void TakeSizes();
  void ReleaseTypedAhead();

  std::deque<Item> items_;
  std::deque<InputEvent> pending_;  // pressed, not yet read
  double monotonic_ = 1000.0;
  double wallStart_ = 12 * 3600.0;
};

// The event for a script word ("Down" -> the key "\0P"); throws for an
// unknown word.
InputEvent EventFromName(const std::string& name);

}  // namespace velm
