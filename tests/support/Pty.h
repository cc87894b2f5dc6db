#pragma once
// Runs a program in a pseudo-terminal of our own (forkpty), lighter than a
// tmux pane: keys are bytes written to the master, and what the program
// writes is read back and played on a small terminal screen (the xterm
// sequences curses uses), so a test can wait for text to show. The raw bytes
// stay available too, for checks on how the terminal was left.
#include <sys/types.h>

#include <cstdint>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velm::test {

struct PtyOptions {
  int rows = 25;
  int cols = 80;
  std::string directory;  // the program's working directory; empty: the current one
  std::string term = "xterm";
  std::vector<std::pair<std::string, std::string>> env;  // added to (or replacing) ours
};

// How a program ended: its exit status, or the signal that killed it.
struct PtyExit {
  bool exited = false;
  int status = -1;
  int signal = 0;
};

// The screen of a terminal fed with the bytes a program wrote: enough of
// xterm for what curses sends (cursor moves, erases, repeats, scrolling,
// the alternate screen).
class PtyScreen {
 public:
  PtyScreen(int rows, int cols);
  void Feed(const std::string& bytes);
  // Row r from 0, as UTF-8, trailing blanks removed.
  std::string Row(int r) const;
  bool Has(const std::string& utf8) const;
  // Where a text first shows: row and column from 0 (cells), or {-1, -1}.
  std::pair<int, int> Find(const std::string& utf8) const;
  // The look of a cell (colours, bold, blink, reverse) as one number: two
  // cells look alike when their numbers are equal.
  std::uint32_t Look(int r, int c) const { return looks_[static_cast<std::size_t>(r * cols_ + c)]; }
  std::string Dump() const;
  bool AlternateScreen() const { return alternate_; }

 private:
  void Put(char32_t ch);
  void LineFeed();
  void ScrollUp(int top, int bottom, int n);
  void ScrollDown(int top, int bottom, int n);
  void Csi(char final);
  void Escape(char final);
  void ClearRow(int r, int from, int to);  // columns from..to-1
  void Sgr();
  void Move(int fromRow, int fromCol, int toRow, int toCol);
  char32_t& Cell(int r, int c) { return cells_[static_cast<std::size_t>(r * cols_ + c)]; }

  int rows_, cols_;
  std::vector<char32_t> cells_;
  std::vector<std::uint32_t> looks_;
  std::uint32_t pen_ = 0;
  int row_ = 0, col_ = 0;
  bool wrapPending_ = false;
  int top_ = 0, bottom_;
  int savedRow_ = 0, savedCol_ = 0;
  char32_t last_ = U' ';
  bool alternate_ = false;
  // Parser state.
  enum class State { kGround, kEscape, kCsi, kOsc, kOscEscape, kCharset } state_ = State::kGround;
  std::string params_;
  std::string utf8_;
  int utf8Left_ = 0;
};

class PtyProgram {
 public:
  // Starts argv[0] (a path; no shell, no search of PATH) in a new terminal of
  // the given size, TERM and LANG=C.UTF-8 set.
  PtyProgram(const std::vector<std::string>& argv, PtyOptions options = {});
  ~PtyProgram();  // a program still running is killed (SIGKILL) and reaped
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Bytes as typed on the keyboard ("\r" Enter, "\x1b[B" Down).
  void Send(const std::string& bytes);
  // Reads whatever has arrived, waiting at most `seconds` for the first byte.
  void Pump(double seconds);
  // Reads until `text` (UTF-8) shows on the screen, or the time is up.
  bool WaitForText(const std::string& text, double timeoutSeconds = 10);
  bool WaitForTextGone(const std::string& text, double timeoutSeconds = 10);

  const PtyScreen& Screen() const { return screen_; }
  bool ScreenHas(const std::string& text) const { return screen_.Has(text); }
  // Every byte the program wrote so far.
  const std::string& Output() const { return output_; }

  // Sends the signal; false when the program had already ended (it got
  // nothing).
  bool Signal(int sig);
  // Freezes the program (SIGSTOP) and, when it froze before its end, sends
  // the signal and lets it go on: true means the program was still running
  // its own code, so the signal reaches it. A plain kill() cannot tell this,
  // since it also succeeds on a program already inside exit().
  bool SignalWhileRunning(int sig);
  // Closes the terminal under the program, as when a modem line drops.
  void HangUp();
  // Waits for the end (reading the output meanwhile); nothing when the time is up.
  std::optional<PtyExit> WaitForExit(double timeoutSeconds = 10);
  // The terminal is in its normal line mode (canonical input with echo), as
  // a shell expects it: tells whether the program gave the terminal back.
  bool LineMode() const;

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::optional<PtyExit> exit_;
  std::string output_;
  PtyScreen screen_;
};

// A printable form of raw terminal bytes, for failure messages.
std::string VisibleBytes(const std::string& bytes);

}  // namespace velm::test
