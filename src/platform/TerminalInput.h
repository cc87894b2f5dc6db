#pragma once
// The keyboard side of the terminal console: curses' keyboard modes, reading
// what has arrived and decoding it into PC keys (TerminalKeys.h), and the
// waits that block in the kernel until the terminal has input, a signal
// comes or the time is up.
#include <deque>
#include <string>

namespace velm {

// Seconds on the monotonic clock.
double MonotonicNow();

class TerminalInput {
 public:
  // Sets the keyboard modes of the curses screen that has just started.
  void Start();

  // Reads everything curses has and decodes it. True when the terminal
  // reported a change of its size among it.
  bool ReadAvailable();

  bool HasKey() const { return !keys_.empty(); }
  // The next decoded key; HasKey must be true.
  std::string TakeKey();

  // Ctrl+C was typed.
  bool Interrupted() const { return interrupted_; }
  // The terminal has gone away (hung up, or its input has ended).
  bool HungUp() const { return hungUp_; }

  // Blocks until a signal arrives, the timeout (seconds; negative: none)
  // passes or, when `terminal` is set, the terminal has input.
  void Wait(bool terminal, double timeoutSeconds);

 private:
  std::deque<std::string> keys_;
  bool interrupted_ = false;
  bool hungUp_ = false;
};

}  // namespace velm
