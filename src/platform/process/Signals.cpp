#include "platform/process/Signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/dos/Descriptors.h"
#include "platform/pc/Errors.h"

namespace velm {
namespace {

volatile std::sig_atomic_t gPending = 0;
// Set once the run is over and every file and the terminal are put away:
// from then a terminating signal ends the process at once with this status
// (0 becomes 128 + the signal), since nothing is left to look at the note.
volatile std::sig_atomic_t gFinished = 0;
volatile std::sig_atomic_t gFinalStatus = 0;
volatile std::sig_atomic_t gResized = 0;
int gPipe[2] = {-1, -1};
std::atomic<bool> gInstalled{false};

void Wake() {
  int saved = errno;
  char byte = 1;
  // The pipe is non-blocking: when it is full a wake-up is waiting already.
  [[maybe_unused]] ssize_t n = write(gPipe[1], &byte, 1);
  errno = saved;
}

void OnEndSignal(int sig) {
  if (gFinished) _exit(gFinalStatus != 0 ? gFinalStatus : 128 + sig);
  if (gPending == 0) gPending = sig;
  Wake();
}

void OnResize(int) {
  gResized = 1;
  Wake();
}

void Catch(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  // Restart interrupted file reads and writes; poll() still returns EINTR.
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

// What the EndOnSignal alive says and removes; the strings are its own and
// are not changed while its handlers are in place.
const char* gEndPath = nullptr;
const char* gEndBefore = nullptr;
const char* gEndAfter = nullptr;
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void OnEndAtOnce(int sig) {
  if (gEndPath != nullptr) unlink(gEndPath);
  char number[4];
  std::size_t digits = 0;
  for (int n = sig; digits == 0 || n > 0; n /= 10)
    number[digits++] = static_cast<char>('0' + n % 10);
  WriteAll(STDERR_FILENO, gEndBefore);
  while (digits > 0) WriteAll(STDERR_FILENO, &number[--digits], 1);
  WriteAll(STDERR_FILENO, gEndAfter);
  _exit(128 + sig);
}

}  // namespace

EndOnSignal::EndOnSignal(std::string path, std::string before, std::string after)
    : path_(std::move(path)), before_(std::move(before)), after_(std::move(after)) {
  gEndPath = path_.c_str();
  gEndBefore = before_.c_str();
  gEndAfter = after_.c_str();
  static_assert(std::size(kEndSignals) == std::size(decltype(old_){}));
  struct sigaction sa {};
  sa.sa_handler = OnEndAtOnce;
  sigemptyset(&sa.sa_mask);
  for (int s : kEndSignals) sigaddset(&sa.sa_mask, s);
  sa.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &sa, &old_[i]);
}

EndOnSignal::~EndOnSignal() {
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
    sigaction(kEndSignals[i], &old_[i], nullptr);
}

void InstallSignalHandlers() {
  bool expected = false;
  if (!gInstalled.compare_exchange_strong(expected, true)) return;
  if (pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    gPipe[0] = gPipe[1] = -1;
    gInstalled = false;
    return;
  }
  Catch(SIGTERM, OnEndSignal);
  Catch(SIGHUP, OnEndSignal);
  Catch(SIGINT, OnEndSignal);
  // Ctrl+\ is an ordinary key while the program holds the terminal; when it
  // arrives as a signal (the terminal already given back at the end) it ends
  // the program in order too, never with a core dump over the user's screen.
  Catch(SIGQUIT, OnEndSignal);
  Catch(SIGWINCH, OnResize);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int PendingSignal() {
  return gPending;
}

void ActOnPendingSignal() {
  if (int sig = gPending) throw ProgramEnd{128 + sig};
}

int FinishRun(int status) {
  gFinalStatus = status;
  gFinished = 1;
  if (status == 0 && gPending != 0) return 128 + gPending;
  return status;
}

void ClearPendingSignal() {
  gPending = 0;
}

int SignalPipeFd() {
  return gPipe[0];
}

void DrainSignalPipe() {
  if (gPipe[0] < 0) return;
  char buf[64];
  while (read(gPipe[0], buf, sizeof buf) > 0) {
  }
}

bool TakeResizeNotice() {
  if (!gResized) return false;
  gResized = 0;
  return true;
}

bool SignalHandlersInstalled() {
  return gInstalled;
}

}  // namespace velm
