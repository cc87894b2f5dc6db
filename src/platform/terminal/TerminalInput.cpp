#include "platform/terminal/TerminalInput.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/process/Signals.h"
#include "platform/terminal/Curses.h"
#include "platform/terminal/TerminalKeys.h"

namespace velm {

namespace {

timespec ToTimespec(double seconds) {
  if (seconds < 0) seconds = 0;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
  if (ts.tv_nsec >= 1000000000L) ts.tv_nsec = 999999999L;
  if (ts.tv_nsec < 0) ts.tv_nsec = 0;
  return ts;
}

}  // namespace

double MonotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// How long an Esc waits for the rest of a key sequence: 25 ms on a local
// terminal, 100 ms over SSH, where a sequence may arrive split; ESCDELAY,
// which curses reads itself, chooses otherwise.
int EscDelayMilliseconds() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
  };
  return set("SSH_CONNECTION") || set("SSH_TTY") ? 100 : 25;
}

void TerminalInput::Start(bool mouse) {
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(EscDelayMilliseconds());
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  // No meta mode: an 8-bit Alt would turn Alt+1 into a character of its own;
  // without it the terminal sends Esc and the digit. Characters beyond ASCII
  // still arrive whole, as the locale encodes them.
  mouse_ = mouse;
  if (mouse_) {
    // Presses, not clicks: curses would wait to see whether a release follows.
    mouseinterval(0);
    mousemask(BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
  }
}

std::string_view TerminalInput::ModesOn() const {
  return mouse_ ? "\x1b[?2004h\x1b[?1000h\x1b[?1006h" : "\x1b[?2004h";
}

std::string_view TerminalInput::ModesOff() const {
  return mouse_ ? "\x1b[?2004l\x1b[?1006l\x1b[?1000l" : "\x1b[?2004l";
}

TerminalInput::Notes TerminalInput::ReadAvailable(int terminalRows, bool throwAway) {
  Notes notes;
  std::vector<RawInput> batch;
  wint_t wc = 0;
  int r;
  // Everything that has arrived, in one batch: Esc followed at once by 1, 2
  // or 0 is one key (Alt+1, Alt+2, Alt+0), a lone Esc is another.
  while (batch.size() < 4096 && (r = wget_wch(stdscr, &wc)) != ERR) {
    if (r == KEY_CODE_YES && static_cast<int>(wc) == KEY_MOUSE) {
      MEVENT event{};
      if (getmouse(&event) != OK) continue;
      if (event.bstate & BUTTON1_PRESSED) {
        batch.push_back(RawInput::Mouse(MouseAction::kClick, event.x, event.y));
      } else if (event.bstate & BUTTON4_PRESSED) {
        batch.push_back(RawInput::Mouse(MouseAction::kWheelUp, event.x, event.y));
      } else if (event.bstate & BUTTON5_PRESSED) {
        batch.push_back(RawInput::Mouse(MouseAction::kWheelDown, event.x, event.y));
      }
    } else if (r == KEY_CODE_YES) {
      const char* name = keyname(static_cast<int>(wc));
      batch.push_back(RawInput::Key(name ? name : ""));
    } else {
      batch.push_back(RawInput::Char(static_cast<char32_t>(wc)));
    }
  }
  DecodedInput in = batch.empty() ? decoder_.EndStalledPaste(MonotonicNow())
                                  : decoder_.Decode(batch, terminalRows, MonotonicNow());
  notes.resized = in.resized;
  notes.redraw = in.redraw;
  notes.suspend = in.suspend;
  notes.interrupt = in.interrupt;
  if (throwAway) {
    notes.thrownAway = static_cast<int>(in.events.size());
  } else {
    for (InputEvent& e : in.events) events_.push_back(std::move(e));
  }
  return notes;
}

InputEvent TerminalInput::TakeEvent() {
  InputEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

void TerminalInput::Wait(bool terminal, double timeoutSeconds) {
  pollfd fds[2];
  nfds_t n = 0;
  if (terminal) fds[n++] = {STDIN_FILENO, POLLIN, 0};
  int sigFd = SignalPipeFd();
  if (sigFd >= 0) fds[n++] = {sigFd, POLLIN, 0};
  timespec ts = ToTimespec(timeoutSeconds);
  int r = ppoll(fds, n, timeoutSeconds < 0 ? nullptr : &ts, nullptr);
  if (r <= 0) return;  // timeout, or a signal (EINTR): the caller looks again
  for (nfds_t i = 0; i < n; ++i) {
    if (fds[i].fd == sigFd && (fds[i].revents & POLLIN)) DrainSignalPipe();
    if (fds[i].fd != STDIN_FILENO) continue;
    if (fds[i].revents & (POLLHUP | POLLERR | POLLNVAL)) hungUp_ = true;
    // Readable with nothing to read is the end of the input.
    int waiting = 0;
    if ((fds[i].revents & POLLIN) && (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0))
      hungUp_ = true;
  }
}

}  // namespace velm
