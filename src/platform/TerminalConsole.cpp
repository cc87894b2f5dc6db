#include "platform/TerminalConsole.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/Cp437.h"
#include "platform/Descriptors.h"
#include "platform/Errors.h"
#include "platform/Signals.h"
#include "platform/TerminalKeys.h"

namespace velm {

const char* const kTooSmallNotice =
    "Velmora needs a terminal of at least 80 x 24; please enlarge it.";

namespace {

// Perceived brightness of the PC palette colours (0-15), to tell which
// attributes look like reverse video on a terminal without colours.
int Brightness(int pc) {
  int hi = (pc & 8) ? 0x55 : 0;
  int lo = (pc & 8) ? 0xFF : 0xAA;
  int r = (pc & 4) ? lo : hi;
  int g = (pc & 2) ? lo : hi;
  int b = (pc & 1) ? lo : hi;
  if (pc == 6) g = 0x55;  // brown, not dark yellow
  return 299 * r + 587 * g + 114 * b;
}

bool NoColorRequested() {
  const char* v = std::getenv("NO_COLOR");
  return v != nullptr && v[0] != '\0';
}

// The line end the user's terminal needs in its normal mode: most turn "\n"
// into a new line by themselves; one that does not needs "\r\n".
std::string_view LineEnd() {
  struct termios t {};
  if (tcgetattr(STDOUT_FILENO, &t) != 0) return "\n";
  if ((t.c_oflag & OPOST) && (t.c_oflag & ONLCR)) return "\n";
  return "\r\n";
}

timespec ToTimespec(double seconds) {
  if (seconds < 0) seconds = 0;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
  if (ts.tv_nsec >= 1000000000L) ts.tv_nsec = 999999999L;
  if (ts.tv_nsec < 0) ts.tv_nsec = 0;
  return ts;
}

double Monotonic() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

[[noreturn]] void EndBySignal(int sig) {
  throw ProgramEnd{128 + sig};
}

void CheckSignal() {
  if (int sig = PendingSignal()) EndBySignal(sig);
}

// Below, apart from the rest: term.h defines many macros.
int ColorsOfTerminfo();
bool TerminfoPlacesCursor();

}  // namespace

CellLook LookOf(std::uint8_t attr, ColorDepth depth) {
  CellLook look;
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  look.blink = (attr & 0x80) != 0;
  if (depth == ColorDepth::kNone) {
    look.fg = 7;
    look.bg = 0;
    look.bold = (fg & 8) != 0;
    look.reverse = bg != 0 && Brightness(bg) > Brightness(fg);
    look.hidden = fg == bg;
    return look;
  }
  look.fg = PcToAnsiColor(fg);
  look.bg = PcToAnsiColor(bg);
  if (depth == ColorDepth::kEight && look.fg >= 8) {
    look.fg -= 8;
    look.bold = true;
  }
  return look;
}

int TerminalRowFor(int screenRow, int terminalRows) {
  if (screenRow < 1 || screenRow > kScreenRows || terminalRows < kScreenRows - 1) return -1;
  if (terminalRows == kScreenRows - 1) return screenRow == 1 ? -1 : screenRow - 2;
  return screenRow - 1;
}

bool TerminalFits(TerminalSize size) {
  return size.rows >= kScreenRows - 1 && size.cols >= kScreenCols;
}

enum class Mode {
  kIdle,       // not in curses mode; enters it when the screen is shown or a key read
  kActive,     // curses mode
  kGivenBack,  // the user's own screen, until TakeBack
};

struct TerminalConsole::State {
  Mode mode = Mode::kIdle;
  SCREEN* screen = nullptr;
  struct sigaction stopBefore {};  // SIGTSTP as it was before curses began
  struct sigaction stopCurses {};  // curses' own, while the terminal is given back
  bool stopHeld = false;
  ColorDepth depth = ColorDepth::kNone;
  int probedColors = -1;  // terminfo colours, probed before curses starts

  ScreenMemory last;  // the latest screen the program showed
  bool haveLast = false;
  ScreenImage shown{};  // what the terminal shows now
  bool shownValid = false;
  int cursorShown = -1;  // curs_set state: -1 unknown
  bool noticeShown = false;

  std::array<wchar_t, 256> glyphs{};
  std::array<short, 16 * 8> pairs{};  // (fg, bg) -> colour pair; 0: none yet
  short nextPair = 1;

  std::deque<std::string> keys;
  std::string echoHeld;  // text echoed while curses held the terminal
  bool interrupted = false;
  bool hungUp = false;  // the terminal has gone away

  void Enter();
  void Leave();
  void Draw();
  void DrawCell(int row, int col, std::uint8_t ch, std::uint8_t attr);
  short PairFor(int fg, int bg);
  void ShowNotice();
  void Resized(bool cursesKnows);
  bool FollowKernelSize();
  void Repaint();
  void ReadAvailable();
  void WaitInput(double timeoutSeconds);
  void CheckEnd();
};

void TerminalConsole::State::Enter() {
  if (mode == Mode::kActive) return;
  if (screen == nullptr) {
    // Before curses starts, so its own handlers for these stay out of the way.
    InstallSignalHandlers();
    // The glyphs need a UTF-8 character type; only LC_CTYPE changes, so
    // numbers are still written the way the program expects.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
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
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    meta(stdscr, TRUE);
    depth = ColorDepth::kNone;
    if (!NoColorRequested() && has_colors() && start_color() == OK && COLORS >= 8) {
      depth = COLORS >= 16 ? ColorDepth::kSixteen : ColorDepth::kEight;
    }
    for (int b = 0; b < 256; ++b) {
      auto ch = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
      // A glyph the terminal's character set cannot show in one cell would
      // shift the rest of the row.
      glyphs[b] = wcwidth(ch) == 1 ? ch : L'?';
    }
  } else {
    // The size may have changed while the terminal was away.
    FollowKernelSize();
    if (stopHeld) {
      sigaction(SIGTSTP, &stopCurses, nullptr);
      stopHeld = false;
    }
  }
  mode = Mode::kActive;
  TakeResizeNotice();
  // A full repaint: after endwin the next refresh also restores the
  // program's terminal modes.
  Repaint();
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
  endwin();
  mode = Mode::kGivenBack;
}

short TerminalConsole::State::PairFor(int fg, int bg) {
  short& p = pairs[fg * 8 + bg];
  if (p == 0) {
    // Pair 0 is the terminal's own colours; should the pairs run out, the
    // remaining combinations show in those.
    if (nextPair >= COLOR_PAIRS) return 0;
    init_pair(nextPair, static_cast<short>(fg), static_cast<short>(bg));
    p = nextPair++;
  }
  return p;
}

void TerminalConsole::State::DrawCell(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  CellLook look = LookOf(attr, depth);
  attr_t a = A_NORMAL;
  if (look.bold) a |= A_BOLD;
  if (look.blink) a |= A_BLINK;
  if (look.reverse) a |= A_REVERSE;
  short pair = depth == ColorDepth::kNone ? 0 : PairFor(look.fg, look.bg);
  wchar_t text[2] = {look.hidden ? L' ' : glyphs[ch], L'\0'};
  cchar_t cell;
  setcchar(&cell, text, a, pair, nullptr);
  // The last cell of the bottom row reports an error (the cursor cannot move
  // on) but is drawn.
  mvwadd_wch(stdscr, row, col, &cell);
}

void TerminalConsole::State::ShowNotice() {
  if (noticeShown) return;
  werase(stdscr);
  mvwaddnstr(stdscr, 0, 0, kTooSmallNotice, COLS);
  if (cursorShown != 0 && curs_set(0) != ERR) cursorShown = 0;
  wrefresh(stdscr);
  noticeShown = true;
  shownValid = false;
}

void TerminalConsole::State::Draw() {
  if (mode != Mode::kActive) return;
  if (!TerminalFits({LINES, COLS})) {
    ShowNotice();
    return;
  }
  if (noticeShown) {
    werase(stdscr);
    noticeShown = false;
    shownValid = false;
  }
  const ScreenImage& cells = last.cells;
  for (int r = 1; r <= kScreenRows; ++r) {
    int tr = TerminalRowFor(r, LINES);
    if (tr < 0) continue;
    for (int c = 1; c <= kScreenCols; ++c) {
      int i = ScreenMemory::Index(r, c);
      if (shownValid && shown[i] == cells[i] && shown[i + 1] == cells[i + 1]) continue;
      DrawCell(tr, c - 1, cells[i], cells[i + 1]);
    }
  }
  shown = cells;
  shownValid = true;
  int cursorRow = TerminalRowFor(last.row, LINES);
  bool visible = last.cursorVisible && cursorRow >= 0 && last.col >= 1 && last.col <= kScreenCols;
  if (visible) wmove(stdscr, cursorRow, last.col - 1);
  int want = visible ? 1 : 0;
  if (want != cursorShown && curs_set(want) != ERR) cursorShown = want;
  wrefresh(stdscr);
}

bool TerminalConsole::State::FollowKernelSize() {
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  if (ws.ws_row == LINES && ws.ws_col == COLS) return false;
  resizeterm(ws.ws_row, ws.ws_col);
  return true;
}

void TerminalConsole::State::Repaint() {
  clearok(curscr, TRUE);
  shownValid = false;
  noticeShown = false;
  cursorShown = -1;
  if (haveLast) {
    Draw();
  } else if (!TerminalFits({LINES, COLS})) {
    ShowNotice();
  } else {
    wrefresh(stdscr);
  }
}

void TerminalConsole::State::Resized(bool cursesKnows) {
  if (mode != Mode::kActive) return;
  // curses has resized itself when it reports the change as a key.
  if (!cursesKnows && !FollowKernelSize()) return;
  Repaint();
}

void TerminalConsole::State::ReadAvailable() {
  if (mode != Mode::kActive) return;
  std::vector<RawInput> batch;
  wint_t wc = 0;
  int r;
  // Everything that has arrived, in one batch: Esc followed at once by 1, 2
  // or 0 is one key (Alt+1, Alt+2, Alt+0), a lone Esc is another.
  while (batch.size() < 4096 && (r = wget_wch(stdscr, &wc)) != ERR) {
    if (r == KEY_CODE_YES) {
      const char* name = keyname(static_cast<int>(wc));
      batch.push_back(RawInput::Key(name ? name : ""));
    } else {
      batch.push_back(RawInput::Char(static_cast<char32_t>(wc)));
    }
  }
  if (batch.empty()) return;
  DecodedInput in = DecodeInput(batch);
  if (in.interrupted) interrupted = true;
  for (std::string& k : in.keys) keys.push_back(std::move(k));
  if (in.resized) Resized(true);
}

void TerminalConsole::State::CheckEnd() {
  CheckSignal();
  // Ctrl+C in raw mode is a key, not a signal; it ends the program the same way.
  if (interrupted) EndBySignal(SIGINT);
  if (SignalHandlersInstalled() && TakeResizeNotice()) Resized(false);
}

// Blocks in the kernel until the terminal has input, a signal arrives or the
// timeout passes.
void TerminalConsole::State::WaitInput(double timeoutSeconds) {
  pollfd fds[2];
  nfds_t n = 0;
  if (mode == Mode::kActive) fds[n++] = {STDIN_FILENO, POLLIN, 0};
  int sigFd = SignalPipeFd();
  if (sigFd >= 0) fds[n++] = {sigFd, POLLIN, 0};
  timespec ts = ToTimespec(timeoutSeconds);
  int r = ppoll(fds, n, timeoutSeconds < 0 ? nullptr : &ts, nullptr);
  if (r <= 0) return;  // timeout, or a signal (EINTR): the caller looks again
  for (nfds_t i = 0; i < n; ++i) {
    if (fds[i].fd == sigFd && (fds[i].revents & POLLIN)) DrainSignalPipe();
    if (fds[i].fd != STDIN_FILENO) continue;
    if (fds[i].revents & (POLLHUP | POLLERR | POLLNVAL)) hungUp = true;
    // Readable with nothing to read is the end of the input.
    int waiting = 0;
    if ((fds[i].revents & POLLIN) && (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0))
      hungUp = true;
  }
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
  if (s.mode == Mode::kActive) endwin();
  if (s.screen != nullptr) {
    delscreen(s.screen);
    sigaction(SIGTSTP, &s.stopBefore, nullptr);
  }
  if (!s.echoHeld.empty()) WriteAll(STDOUT_FILENO, s.echoHeld);
}

void TerminalConsole::Show(const ScreenMemory& screen) {
  State& s = *state_;
  s.last = screen;
  s.haveLast = true;
  if (s.mode == Mode::kGivenBack) return;
  s.Enter();
  s.Draw();
}

std::string TerminalConsole::PollKey() {
  State& s = *state_;
  if (s.mode == Mode::kIdle) s.Enter();
  s.CheckEnd();
  s.ReadAvailable();
  s.CheckEnd();
  if (s.keys.empty()) return {};
  std::string key = std::move(s.keys.front());
  s.keys.pop_front();
  return key;
}

bool TerminalConsole::WaitForKey(double timeoutSeconds) {
  State& s = *state_;
  if (s.mode == Mode::kIdle) s.Enter();
  double deadline = Monotonic() + timeoutSeconds;
  for (;;) {
    s.CheckEnd();
    s.ReadAvailable();
    s.CheckEnd();
    if (!s.keys.empty()) return true;
    // The terminal has gone away, as if it had hung up.
    if (s.hungUp) EndBySignal(SIGHUP);
    double left = deadline - Monotonic();
    if (timeoutSeconds >= 0 && left <= 0) return false;
    s.WaitInput(timeoutSeconds < 0 ? -1.0 : left);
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
  return Monotonic();
}

void TerminalConsole::Sleep(double seconds) {
  State& s = *state_;
  double deadline = Monotonic() + seconds;
  for (;;) {
    CheckSignal();
    if (SignalHandlersInstalled() && TakeResizeNotice()) s.Resized(false);
    double left = deadline - Monotonic();
    if (left <= 0) return;
    // Only the signal pipe: keys typed meanwhile wait for the next reader.
    pollfd fd{SignalPipeFd(), POLLIN, 0};
    timespec ts = ToTimespec(left);
    int r = ppoll(&fd, fd.fd >= 0 ? 1 : 0, &ts, nullptr);
    if (r > 0 && (fd.revents & POLLIN)) DrainSignalPipe();
  }
}

TerminalSize TerminalConsole::Size() {
  struct winsize ws {};
  for (int fd : {STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO}) {
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
      return {ws.ws_row, ws.ws_col};
  }
  if (state_->mode == Mode::kActive) return {LINES, COLS};
  TerminalSize size;
  const char* lines = std::getenv("LINES");
  const char* columns = std::getenv("COLUMNS");
  if (lines && std::atoi(lines) > 0) size.rows = std::atoi(lines);
  if (columns && std::atoi(columns) > 0) size.cols = std::atoi(columns);
  return size;
}

bool TerminalConsole::HasColors() {
  State& s = *state_;
  if (NoColorRequested()) return false;
  if (s.screen != nullptr) return s.depth != ColorDepth::kNone;
  if (s.probedColors < 0) s.probedColors = ColorsOfTerminfo();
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
  std::string utf8 = Cp437ToUtf8(cp437);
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
  s.shownValid = false;
}

void TerminalConsole::RunShell(const std::string& hostDirectory) {
  std::fflush(nullptr);
  const char* env = std::getenv("SHELL");
  std::string shell = env && env[0] ? env : "/bin/sh";
  std::string name = shell.substr(shell.rfind('/') + 1);

  // The shell owns the keyboard while it runs: Ctrl+C, Ctrl+\ and Ctrl+Z are
  // for it, not for us. SIGTERM and SIGHUP stay caught and end the program
  // after the shell.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {
  }, oldQuit{}, oldTstp{};
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  sigaction(SIGTSTP, &ignore, &oldTstp);
  auto restore = [&] {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    sigaction(SIGTSTP, &oldTstp, nullptr);
  };

  pid_t pid = fork();
  if (pid < 0) {
    int err = errno;
    restore();
    TakeBack();
    Fail(ErrorNumberFromErrno(err), std::source_location::current(), "fork");
  }
  if (pid == 0) {
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTERM, SIGHUP, SIGPIPE, SIGWINCH, SIGTTOU, SIGTTIN,
                    SIGCHLD}) {
      std::signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(hostDirectory.c_str()) != 0) {
      std::string msg =
          "velm: cannot change to " + hostDirectory + ": " + std::strerror(errno) + "\n";
      WriteAll(STDERR_FILENO, msg);
    }
    execl(shell.c_str(), name.c_str(), static_cast<char*>(nullptr));
    if (shell != "/bin/sh") execl("/bin/sh", "sh", static_cast<char*>(nullptr));
    std::string msg = "velm: cannot run " + shell + ": " + std::strerror(errno) + "\n";
    WriteAll(STDERR_FILENO, msg);
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A shell with job control may leave the terminal to its own process
  // group; take it back for ours, or the next terminal write would stop us.
  if (isatty(STDIN_FILENO)) {
    struct sigaction oldTtou {};
    sigaction(SIGTTOU, &ignore, &oldTtou);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    sigaction(SIGTTOU, &oldTtou, nullptr);
  }
  restore();
  TakeBack();
}

std::unique_ptr<Console> MakeTerminalConsole() {
  return std::make_unique<TerminalConsole>();
}

}  // namespace velm

// The terminfo query sits apart: term.h defines a macro for every capability name.
#include <term.h>

namespace velm {
namespace {

// The number of colours the terminal description gives, without entering
// curses mode; 0 for an unknown terminal.
int ColorsOfTerminfo() {
  TERMINAL* saved = cur_term;
  int err = 0;
  int colors = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &err) == OK) {
    colors = tigetnum("colors");
    del_curterm(cur_term);
  }
  set_curterm(saved);
  return colors < 0 ? 0 : colors;
}

// True when the terminal description can move the cursor to a given place,
// which drawing a screen needs; false for an unknown terminal too.
bool TerminfoPlacesCursor() {
  TERMINAL* saved = cur_term;
  int err = 0;
  bool places = false;
  if (setupterm(nullptr, STDOUT_FILENO, &err) == OK) {
    const char* cup = tigetstr("cup");
    places = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
  }
  set_curterm(saved);
  return places;
}

}  // namespace
}  // namespace velm
