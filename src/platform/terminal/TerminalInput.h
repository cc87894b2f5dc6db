#pragma once
// The keyboard side of the terminal console: curses' keyboard modes, reading
// what has arrived and decoding it into input events (TerminalKeys.h), and the
// waits that block in the kernel until the terminal has input, a signal
// comes or the time is up.
#include <deque>
#include <string>
#include <string_view>

#include "platform/terminal/TerminalKeys.h"

namespace velm {

// Seconds on the monotonic clock.
double MonotonicNow();

class TerminalInput {
 public:
  // Sets the keyboard modes of the curses screen that has just started, and
  // asks curses for the mouse unless `mouse` is false.
  void Start(bool mouse);

  // What the terminal is asked, in its own sequences, each time the program
  // takes it (bracketed paste; SGR mouse reports) and gives it back.
  std::string_view ModesOn() const;
  std::string_view ModesOff() const;

  struct Notes {
    bool resized = false;    // the terminal reported a change of its size
    bool redraw = false;     // Ctrl+L
    bool suspend = false;    // Ctrl+Z
    bool interrupt = false;  // Ctrl+C (also among the keys, as Esc)
    int thrownAway = 0;      // keys not kept (see ReadAvailable)
  };
  // Reads everything curses has and decodes it, for a terminal of so many
  // rows; ends a paste that has stalled. With `throwAway` (while the screen
  // cannot be seen) the events are not kept, only counted.
  Notes ReadAvailable(int terminalRows, bool throwAway);

  // While a paste is open, the monotonic time at which it ends unless more
  // arrives; negative when none is open. A wait for input ends by then.
  double PasteDeadline() const { return decoder_.PasteDeadline(); }

  // Adds an event the console itself makes (a resize).
  void Add(InputEvent event) { events_.push_back(std::move(event)); }

  bool HasEvent() const { return !events_.empty(); }
  // The next decoded event; HasEvent must be true.
  InputEvent TakeEvent();

  // The terminal has gone away (hung up, or its input has ended).
  bool HungUp() const { return hungUp_; }

  // Blocks until a signal arrives, the timeout (seconds; negative: none)
  // passes or, when `terminal` is set, the terminal has input.
  void Wait(bool terminal, double timeoutSeconds);

 private:
  KeyDecoder decoder_;
  std::deque<InputEvent> events_;
  bool mouse_ = false;
  bool hungUp_ = false;
};

}  // namespace velm
