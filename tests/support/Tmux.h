#pragma once
// Runs a command in a real terminal: a detached tmux session on a private
// server, sized as asked. Tests send keys by their tmux names ("Down",
// "Enter", "F1", "S-F1", "M-1", "Escape") and read the pane back as text,
// with or without its colour escapes.
//
// A test that needs tmux starts with VELM_REQUIRE_TMUX(); without tmux the
// test is skipped with a message saying so.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace velm::test {

bool TmuxAvailable();

#define VELM_REQUIRE_TMUX()                                                     \
  do {                                                                          \
    if (!::velm::test::TmuxAvailable())                                         \
      GTEST_SKIP() << "tmux is not installed; the real-terminal tests need it"; \
  } while (false)

struct TmuxOptions {
  int rows = 25;
  int cols = 80;
  std::string directory;  // empty: the current directory
  std::string term = "tmux-256color";
  std::vector<std::pair<std::string, std::string>> env;
};

// Quotes a word for sh.
std::string ShellQuote(const std::string& word);

class TmuxSession {
 public:
  // Starts `command` (argv; run without a shell). Once it ends, the pane
  // stays as the command left it; ExitStatus tells how it ended.
  explicit TmuxSession(const std::vector<std::string>& command, TmuxOptions options = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool Started() const { return started_; }

  // Keys by tmux name, each sent as its own key.
  void SendKeys(const std::vector<std::string>& keys);
  // Keys by tmux name in one tmux command: the command reads them in one go.
  void SendKeysTogether(const std::vector<std::string>& keys);
  // Text sent as it is (UTF-8).
  void SendText(const std::string& text);

  // The visible pane, one string per row, trailing blanks removed. With
  // escapes, each row carries the SGR sequences of its colours.
  std::vector<std::string> Lines(bool escapes = false) const;
  // The visible pane as one text, rows joined with "\n".
  std::string Capture(bool escapes = false) const;
  // Polls the pane until `text` shows (true) or the time is up (false).
  bool WaitForText(const std::string& text, double timeoutSeconds = 10) const;
  // Polls until `text` no longer shows.
  bool WaitForTextGone(const std::string& text, double timeoutSeconds = 10) const;
  // The cursor as tmux sees it: row and column from 0, and whether it shows.
  struct Cursor {
    int row = -1;
    int col = -1;
    bool visible = false;
    bool alternateScreen = false;
  };
  Cursor CursorState() const;
  // Polls until the cursor stands at the row and column (from 0).
  bool WaitForCursor(int row, int col, double timeoutSeconds = 10) const;

  // True once the command has rung the terminal's bell (tmux marks the
  // window of a session no client is attached to); the mark stays.
  bool Rang() const;
  // Polls until the command has rung the bell.
  bool WaitForBell(double timeoutSeconds = 10) const;

  // Polls until the pane's terminal holds no unread input and the program
  // in its foreground sleeps in a wait for input: everything sent to it has
  // been read and dealt with. For keys that leave no trace on the screen.
  bool WaitForInputTaken(double timeoutSeconds = 10) const;

  // The exit status once the command has ended; waits at most the timeout.
  std::optional<int> WaitForExit(double timeoutSeconds = 10) const;

  void Resize(int rows, int cols);

  // Copies everything the command writes to the terminal from now on into a
  // file (tmux pipe-pane), until StopRecording.
  void RecordOutput(const std::string& path);
  // Ends the copy and waits until the copying process has written the rest
  // and ended: true when the file is complete within the time.
  bool StopRecording(double timeoutSeconds = 10);

  // Runs a tmux command on this session's server; returns its standard output.
  std::string Tmux(std::vector<std::string> args) const;

  const std::string& Directory() const { return dir_; }

 private:
  std::string dir_;  // private directory: socket and exit status
  std::string socket_;
  bool started_ = false;
};

// Runs a program (argv, no shell) and returns its exit status and standard output.
std::pair<int, std::string> RunProgram(const std::vector<std::string>& argv);

// Copies the built program (VELM_BINARY) into the directory as "velm" and
// returns the copy's path: the program runs only from its own directory.
// Throws when the program has not been built.
std::string CopyProgramInto(const TempDir& dir);

// Starts a copy of the built program in a tmux pane, in the directory (which
// becomes options.directory), so it finds its files there.
TmuxSession StartProgramInTmux(const TempDir& dir, TmuxOptions options = {});

// Waits for the welcome screen of a started program, presses Enter and
// waits for the main menu (a fatal test failure when either does not come).
void PassWelcomeScreen(TmuxSession& tmux);

// What the user sees: the pane with its colours, and the cursor.
std::string PaneAndCursor(const TmuxSession& tmux);

// Menus throw away keys typed ahead, as the user's PC did: each key is sent
// once the screen has answered the one before it (or 5 seconds went by).
void PressOneAtATime(TmuxSession& tmux, const std::vector<std::string>& keys);

// Applies the SGR sequences of `text` to the codes in force: a reset clears
// them, a colour code replaces the earlier one of its kind (foreground,
// background). A palette entry (38;5;N) and a direct colour (38;2;R;G;B)
// count as one code each, as these give them.
void ApplySgr(const std::string& text, std::vector<int>& active);
constexpr int Fg256(int n) {
  return 38000 + n;
}
constexpr int Bg256(int n) {
  return 48000 + n;
}
constexpr int FgRgb(int rgb) {
  return (1 << 24) | rgb;
}
constexpr int BgRgb(int rgb) {
  return (2 << 24) | rgb;
}

}  // namespace velm::test
