#include "platform/terminal/TerminalConsole.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/pc/Cp437.h"
#include "platform/pc/Errors.h"
#include "platform/process/ShellRunner.h"
#include "platform/process/Signals.h"
#include "platform/terminal/Curses.h"
#include "platform/terminal/TerminalInput.h"
#include "platform/terminal/TerminalOutput.h"
#include "platform/terminal/TerminalProbe.h"

namespace velm {

namespace {

[[noreturn]] void EndBySignal(int sig) {
  throw ProgramEnd{128 + sig};
}

void CheckSignal() {
  if (int sig = PendingSignal()) EndBySignal(sig);
}

enum class Mode {
  kIdle,       // not in curses mode; enters it when the screen is shown or a key read
  kActive,     // curses mode
  kGivenBack,  // the user's own screen, until TakeBack
};

}  // namespace

struct TerminalConsole::State {
  Mode mode = Mode::kIdle;
  SCREEN* screen = nullptr;
  struct sigaction stopBefore {};  // SIGTSTP as it was before curses began
  struct sigaction stopCurses {};  // curses' own, while the terminal is given back
  bool stopHeld = false;
  int probedColors = -1;  // terminfo colours, probed before curses starts

  TerminalOutput output;
  TerminalInput input;
  std::string echoHeld;    // text echoed while curses held the terminal
  TerminalSize eventSize;  // the size the last resize event told of

  void Enter();
  void NoteSize();
  void Leave();
  void Suspend();
  void Resized(bool cursesKnows);
  bool FollowKernelSize();
  void ReadAvailable();
  void CheckEnd();
};

void TerminalConsole::State::Enter() {
  if (mode == Mode::kActive) return;
  if (screen == nullptr) {
    // Before curses starts, so its own handlers for these stay out of the way.
    InstallSignalHandlers();
    bool utf8 = LocaleIsUtf8();
    std::fflush(stdout);
    auto refuse = [] {
      const char* term = std::getenv("TERM");
      std::string msg = "velm: cannot use the terminal type \"";
      msg += term ? term : "";
      msg += "\"\n";
      WriteAll(STDERR_FILENO, msg);
      Fail(kDeviceFault, std::source_location::current(), "newterm");
    };
    // A terminal that cannot place the cursor (TERM=dumb) would get the whole
    // screen as one smear of text; it is refused like an unknown one.
    if (!TerminfoPlacesCursor()) refuse();
    // curses takes Ctrl+Z (SIGTSTP) for its own suspend and redraw when
    // that is not taken; what was there before comes back when the screen
    // goes (see the destructor).
    sigaction(SIGTSTP, nullptr, &stopBefore);
    screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) refuse();
    set_term(screen);
    input.Start(MouseWanted());
    output.Start(!NoColorRequested(), !TerminalPaletteRequested(), utf8);
    eventSize = {LINES, COLS};
  } else {
    // The size may have changed while the terminal was away.
    if (FollowKernelSize()) NoteSize();
    if (stopHeld) {
      sigaction(SIGTSTP, &stopCurses, nullptr);
      stopHeld = false;
    }
  }
  mode = Mode::kActive;
  TakeResizeNotice();
  // A full repaint: after endwin the next refresh also restores the
  // program's terminal modes; ours follow.
  output.Repaint();
  WriteAll(STDOUT_FILENO, input.ModesOn());
}

void TerminalConsole::State::Leave() {
  if (mode != Mode::kActive) return;
  // Given back, the terminal is the user's: a stop signal stops the program
  // as it would any other. curses' handler would take the terminal again on
  // resume and draw the program's screen over the user's, so it goes before
  // the screen does: a stop arriving in between is a plain stop too.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  if (!stopHeld) sigaction(SIGTSTP, &plain, &stopCurses);
  stopHeld = true;
  WriteAll(STDOUT_FILENO, input.ModesOff());
  endwin();
  mode = Mode::kGivenBack;
}

// Ctrl+Z: the terminal goes back to the user and the program stops, as any
// other would; when it is continued it takes the terminal again and draws
// the whole screen.
void TerminalConsole::State::Suspend() {
  Leave();
  kill(0, SIGTSTP);
  Enter();
}

bool TerminalConsole::State::FollowKernelSize() {
  std::optional<TerminalSize> size = KernelTerminalSize(STDOUT_FILENO);
  if (!size || (size->rows == LINES && size->cols == COLS)) return false;
  resizeterm(size->rows, size->cols);
  return true;
}

void TerminalConsole::State::Resized(bool cursesKnows) {
  if (mode != Mode::kActive) return;
  // curses has resized itself when it reports the change as a key.
  if (!cursesKnows && !FollowKernelSize()) return;
  output.Repaint();
  NoteSize();
}

// One resize event for each new size: curses reports a change it has made
// itself (resizeterm) once more as a key.
void TerminalConsole::State::NoteSize() {
  if (LINES == eventSize.rows && COLS == eventSize.cols) return;
  eventSize = {LINES, COLS};
  input.Add(InputEvent::Resize());
}

void TerminalConsole::State::ReadAvailable() {
  if (mode != Mode::kActive) return;
  // While the too-small notice stands the user cannot see what a key would
  // do: the keys are thrown away, with a beep, as the field editor throws
  // away keys typed ahead after a refusal. Held until the size is back they
  // would act all at once on a screen the user has not seen.
  TerminalInput::Notes notes = input.ReadAvailable(LINES, !TerminalFits({LINES, COLS}));
  if (notes.thrownAway > 0) beep();
  if (notes.resized) Resized(true);
  if (notes.redraw) output.Repaint();
  if (notes.suspend) Suspend();
}

void TerminalConsole::State::CheckEnd() {
  CheckSignal();
  if (SignalHandlersInstalled() && TakeResizeNotice()) Resized(false);
}

TerminalConsole::TerminalConsole() : state_(std::make_unique<State>()) {}

TerminalConsole::~TerminalConsole() {
  State& s = *state_;
  // Once curses has given the terminal back, Ctrl+Z is a stop signal again,
  // and curses' handler for it would redraw a screen that is half taken
  // down. The program is ending: it is not stopped on the way.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (s.screen != nullptr) sigaction(SIGTSTP, &ignore, nullptr);
  if (s.mode == Mode::kActive) {
    WriteAll(STDOUT_FILENO, s.input.ModesOff());
    endwin();
  }
  if (s.screen != nullptr) {
    delscreen(s.screen);
    sigaction(SIGTSTP, &s.stopBefore, nullptr);
  }
  if (!s.echoHeld.empty()) WriteAll(STDOUT_FILENO, s.echoHeld);
}

void TerminalConsole::Show(const ScreenMemory& screen) {
  State& s = *state_;
  s.output.Keep(screen);
  if (s.mode == Mode::kGivenBack) return;
  s.Enter();
  s.output.Draw();
}

std::optional<InputEvent> TerminalConsole::PollEvent() {
  State& s = *state_;
  if (s.mode == Mode::kIdle) s.Enter();
  s.CheckEnd();
  s.ReadAvailable();
  s.CheckEnd();
  if (!s.input.HasEvent()) return std::nullopt;
  return s.input.TakeEvent();
}

bool TerminalConsole::WaitForKey(double timeoutSeconds) {
  State& s = *state_;
  if (s.mode == Mode::kIdle) s.Enter();
  double deadline = MonotonicNow() + timeoutSeconds;
  for (;;) {
    s.CheckEnd();
    s.ReadAvailable();
    s.CheckEnd();
    if (s.input.HasEvent()) return true;
    // The terminal has gone away, as if it had hung up.
    if (s.input.HungUp()) EndBySignal(SIGHUP);
    double now = MonotonicNow();
    double left = deadline - now;
    if (timeoutSeconds >= 0 && left <= 0) return false;
    double wait = timeoutSeconds < 0 ? -1.0 : left;
    // An open paste ends at its deadline if nothing more comes: the wait
    // ends then, so that the keys after it are read again.
    if (double paste = s.input.PasteDeadline(); paste >= 0) {
      double untilPaste = paste > now ? paste - now : 0;
      if (wait < 0 || untilPaste < wait) wait = untilPaste;
    }
    s.input.Wait(s.mode == Mode::kActive, wait);
  }
}

void TerminalConsole::Beep() {
  if (state_->mode == Mode::kActive) {
    beep();
  } else {
    WriteAll(STDOUT_FILENO, "\a");
  }
}

double TerminalConsole::WallSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  time_t t = ts.tv_sec;
  localtime_r(&t, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(ts.tv_nsec) / 1e9;
}

double TerminalConsole::MonotonicSeconds() {
  return MonotonicNow();
}

void TerminalConsole::Sleep(double seconds) {
  State& s = *state_;
  double deadline = MonotonicNow() + seconds;
  for (;;) {
    CheckSignal();
    if (SignalHandlersInstalled() && TakeResizeNotice()) s.Resized(false);
    double left = deadline - MonotonicNow();
    if (left <= 0) return;
    // Only the signal pipe: keys typed meanwhile wait for the next reader.
    s.input.Wait(false, left);
  }
}

TerminalSize TerminalConsole::Size() {
  for (int fd : {STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO}) {
    if (std::optional<TerminalSize> size = KernelTerminalSize(fd)) return *size;
  }
  if (state_->mode == Mode::kActive) return {LINES, COLS};
  return TerminalSizeFromEnvironment();
}

bool TerminalConsole::WaitForRoom() {
  State& s = *state_;
  if (s.mode != Mode::kActive) {
    if (TerminalFits(Size())) return true;
    // The notice goes up with the terminal taken (nothing else is shown yet).
    s.Enter();
  }
  while (!TerminalFits({LINES, COLS})) {
    s.CheckEnd();
    TerminalInput::Notes notes = s.input.ReadAvailable(LINES, false);
    if (notes.interrupt) EndBySignal(SIGINT);
    if (notes.resized) s.Resized(true);
    if (notes.redraw) s.output.Repaint();
    if (notes.suspend) s.Suspend();
    bool refused = false;
    while (s.input.HasEvent()) {
      InputEvent event = s.input.TakeEvent();
      if (event.kind == InputKind::kResize) continue;
      if (event.IsKey() && event.key == std::string(1, kEsc)) return false;
      refused = true;
    }
    if (refused) beep();
    if (s.input.HungUp()) EndBySignal(SIGHUP);
    s.CheckEnd();
    if (TerminalFits({LINES, COLS})) break;
    // An open paste ends at its deadline if nothing more comes, so that an
    // Esc after it is a key again.
    double wait = -1;
    if (double paste = s.input.PasteDeadline(); paste >= 0) {
      double now = MonotonicNow();
      wait = paste > now ? paste - now : 0;
    }
    s.input.Wait(true, wait);
  }
  // The size the screen is drawn at from here is no news to the program.
  while (s.input.HasEvent()) s.input.TakeEvent();
  return true;
}

bool TerminalConsole::HasColors() {
  State& s = *state_;
  if (NoColorRequested()) return false;
  if (s.screen != nullptr) return s.output.Depth() != ColorDepth::kNone;
  if (s.probedColors < 0) s.probedColors = TerminfoColors();
  return s.probedColors >= 8;
}

void TerminalConsole::GiveBack() {
  State& s = *state_;
  s.Leave();
  if (s.mode == Mode::kIdle) s.mode = Mode::kGivenBack;
  if (!s.echoHeld.empty()) {
    WriteAll(STDOUT_FILENO, s.echoHeld);
    s.echoHeld.clear();
  }
}

void TerminalConsole::EchoText(const std::string& cp437) {
  State& s = *state_;
  std::string utf8 = LocaleIsUtf8() ? Cp437ToUtf8(cp437) : Cp437ToAscii(cp437);
  // While curses holds the terminal the text would be drawn over; it is kept
  // for the moment the terminal is given back.
  if (s.mode == Mode::kActive) {
    s.echoHeld += utf8;
  } else {
    WriteAll(STDOUT_FILENO, utf8);
  }
}

void TerminalConsole::EchoNewLine() {
  State& s = *state_;
  if (s.mode == Mode::kActive) {
    s.echoHeld += LineEnd();
  } else {
    WriteAll(STDOUT_FILENO, LineEnd());
  }
}

void TerminalConsole::TakeBack() {
  State& s = *state_;
  if (s.mode != Mode::kGivenBack) return;
  // Curses starts again with the next Show or key read, and repaints all.
  s.mode = Mode::kIdle;
  s.output.Forget();
}

void TerminalConsole::RunShell(const std::string& hostDirectory) {
  int err = RunUserShell(hostDirectory);
  TakeBack();
  if (err != 0) Fail(ErrorNumberFromErrno(err), std::source_location::current(), "fork");
}

}  // namespace velm
