/*
 * Queues what curses reads as decoded PC key strings and offers the wait between reads. Start
 * works on stdscr, so curses must already be running. ReadAvailable empties curses without
 * blocking and appends to the queue that TakeKey takes from in order; Wait blocks but reads no
 * keys itself. The interrupted and hung-up flags, once set, stay set.
 */
#include "platform/TerminalInput.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/Curses.h"
#include "platform/Signals.h"
#include "platform/TerminalKeys.h"

namespace velm {

namespace {

timespec ToTimespec(double seconds) {
  if (seconds < 0) seconds = 0;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(seconds);
  // The fraction in nanoseconds: 1.25 seconds gives tv_sec 1 and tv_nsec 250000000.
  ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
  // ppoll refuses nanoseconds outside 0 to 999999999, so rounding must not leave that range.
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

void TerminalInput::Start() {
  // A user's own ESCDELAY wins; otherwise curses waits only 25 ms after an Esc for the rest of a
  // sequence.
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // Makes wget_wch return ERR at once when nothing is waiting, which ends the loop in
  // ReadAvailable.
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
}

bool TerminalInput::ReadAvailable() {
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
  if (batch.empty()) return false;
  DecodedInput in = DecodeInput(batch);
  if (in.interrupted) interrupted_ = true;
  for (std::string& k : in.keys) keys_.push_back(std::move(k));
  return in.resized;
}

std::string TerminalInput::TakeKey() {
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void TerminalInput::Wait(bool terminal, double timeoutSeconds) {
  pollfd fds[2];
  nfds_t n = 0;
  // Without the terminal and a signal pipe n stays 0, and ppoll just sleeps.
  if (terminal) fds[n++] = {STDIN_FILENO, POLLIN, 0};
  int sigFd = SignalPipeFd();
  if (sigFd >= 0) fds[n++] = {sigFd, POLLIN, 0};
  timespec ts = ToTimespec(timeoutSeconds);
  int r = ppoll(fds, n, timeoutSeconds < 0 ? nullptr : &ts, nullptr);
  if (r <= 0) return;  // timeout, or a signal (EINTR): the caller looks again
  for (nfds_t i = 0; i < n; ++i) {
    // Bytes left in the pipe would make the next Wait return at once.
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
