#pragma once
// The signals that end the program (SIGTERM, SIGHUP, SIGINT, SIGQUIT) are caught and
// only noted: the key readers and waits see the note and end the program in
// the orderly way, so files are closed and the terminal is given back. A
// self-pipe wakes a wait that blocks in poll(). SIGWINCH is noted the same
// way so the console can redraw a resized terminal. SIGPIPE is ignored: a
// write to a closed pipe fails with EPIPE instead of killing the program.

#include <csignal>
#include <string>

namespace velm {

// Installs the handlers (once; later calls do nothing). Safe to call early in
// main and again from the console.
void InstallSignalHandlers();

// The first terminating signal caught, or 0 when none has been.
int PendingSignal();

// Ends the program in order (ProgramEnd, 128 + the signal) when a
// terminating signal has been caught. Called where a file being written has
// just become whole, so that a signal that came during the write is acted on
// at once, and at the end of the run, so that it never ends with 0.
void ActOnPendingSignal();

// The process's exit status once the run is over (files closed, terminal
// given back): a signal caught on the way turns 0 into 128 + the signal, and
// one that comes later, while the process ends, ends it at once with that
// status, so a signal never ends in 0.
int FinishRun(int status);

// Forgets a caught signal (for tests and for a caller that has dealt with it).
void ClearPendingSignal();

// The read end of the self-pipe, readable after any caught signal; -1 before
// InstallSignalHandlers.
int SignalPipeFd();

// Empties the self-pipe (after poll() reported it readable).
void DrainSignalPipe();

// True once after each change of the terminal size (SIGWINCH).
bool TakeResizeNotice();

// The handlers are installed: SIGWINCH reaches the self-pipe.
bool SignalHandlersInstalled();

// For a command of the command line, which has no key reader to see a
// note: while it lives, a terminating signal removes the file at `path` (a
// file being written that must not outlive the run), writes `before`, the
// signal's number and `after` to standard error, and ends the process at
// once with 128 + the signal. The handlers it replaced come back after it.
class EndOnSignal {
 public:
  EndOnSignal(std::string path, std::string before, std::string after);
  ~EndOnSignal();
  EndOnSignal(const EndOnSignal&) = delete;
  EndOnSignal& operator=(const EndOnSignal&) = delete;

 private:
  std::string path_, before_, after_;
  struct sigaction old_[4];
};

}  // namespace velm
