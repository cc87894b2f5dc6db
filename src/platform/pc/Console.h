#pragma once
// What the program needs from the terminal it runs in. Two implementations:
// TerminalConsole (ncursesw, the real terminal) and the tests' ScriptedConsole
// (tests/support).
#include <optional>
#include <string>

#include "platform/pc/InputEvents.h"
#include "platform/pc/Screen.h"

namespace velm {

struct TerminalSize {
  int rows = 25;
  int cols = 80;
};

class Console {
 public:
  virtual ~Console() = default;

  // Shows the screen memory (only what changed since the last call goes out).
  virtual void Show(const ScreenMemory& screen) = 0;

  // Non-blocking: the next input event if one is waiting (a key, a paste,
  // a mouse report, an untypable character, a resize), else none.
  virtual std::optional<InputEvent> PollEvent() = 0;

  // Blocks until an event is waiting or the timeout (seconds, monotonic) has
  // passed; a negative timeout waits for ever. True when an event is waiting.
  // Never busy-waits.
  virtual bool WaitForKey(double timeoutSeconds) = 0;

  virtual void Beep() = 0;

  // Seconds since midnight, local wall-clock time, with a fraction.
  virtual double WallSeconds() = 0;
  // Seconds on a monotonic clock; used for every elapsed-time wait.
  virtual double MonotonicSeconds() = 0;
  // Waits the given time; keys are not read.
  virtual void Sleep(double seconds) = 0;

  virtual TerminalSize Size() = 0;
  // Before the first screen: while the terminal is smaller than the screen
  // needs, shows the too-small notice in its place and waits for the
  // terminal to grow. True once the screen fits; false when the user gave
  // up with Esc. Ctrl+C ends the program as SIGINT does (status 130). Other
  // keys are thrown away with a beep, as while the program runs.
  virtual bool WaitForRoom() = 0;
  // False on a terminal without colours or when NO_COLOR is set.
  virtual bool HasColors() = 0;

  // Gives the terminal back to the user's own screen (leaves the alternate
  // screen). Text written while given back goes straight to the terminal.
  virtual void GiveBack() = 0;
  // Writes code page 437 text (or a line end) to the given-back terminal.
  virtual void EchoText(const std::string& cp437) = 0;
  virtual void EchoNewLine() = 0;
  // Takes the terminal again after GiveBack; the next Show repaints it all.
  virtual void TakeBack() = 0;

  // Runs the user's shell interactively in the given host directory, with the
  // terminal given back, and waits for it to end. The caller has given the
  // terminal back already; afterwards the terminal is taken back.
  virtual void RunShell(const std::string& hostDirectory) = 0;
};

}  // namespace velm
