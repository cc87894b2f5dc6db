#pragma once
// The real terminal, through ncursesw. The terminal is not touched until the
// program first shows its screen or reads a key: messages printed before
// that (and after the terminal is given back) land on the user's own screen.
//
// Code page 437 becomes Unicode only here, on the way out; keys are decoded
// here into the PC's one- and two-character key strings (TerminalKeys.h).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Console.h"
#include "platform/Screen.h"

namespace velm {

// How many colours the terminal shows.
enum class ColorDepth {
  kNone,     // monochrome terminal, or NO_COLOR set
  kEight,    // ANSI 0-7; bright foregrounds in bold
  kSixteen,  // ANSI 0-15
};

// How one attribute byte looks on the terminal: ANSI colour numbers (unused
// when there are no colours) and the video attributes.
struct CellLook {
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool hidden = false;  // foreground as the background: shown as a blank
};

// The PC palette orders its bits blue, green, red; ANSI red, green, blue.
// The brightness bit (8) stays.
constexpr int PcToAnsiColor(int pc) {
  return (pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

CellLook LookOf(std::uint8_t attr, ColorDepth depth);

// The terminal row (from 0) on which a screen row (1-25) is shown, or -1 when
// it is not shown. A terminal of exactly 24 rows shows rows 2 to 25: row 1
// only ever holds the top line of a full-screen frame. A smaller terminal
// shows nothing of the screen.
int TerminalRowFor(int screenRow, int terminalRows);

// True when the terminal is big enough to show the screen.
bool TerminalFits(TerminalSize size);

// The line shown instead of the screen while the terminal is too small.
extern const char* const kTooSmallNotice;

class TerminalConsole final : public Console {
 public:
  // Leaves the terminal alone; curses starts with the first Show or key read.
  TerminalConsole();
  // Gives the terminal back if it is taken.
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Show(const ScreenMemory& screen) override;
  std::string PollKey() override;
  bool WaitForKey(double timeoutSeconds) override;
  void Beep() override;
  double WallSeconds() override;
  double MonotonicSeconds() override;
  void Sleep(double seconds) override;
  TerminalSize Size() override;
  bool HasColors() override;
  void GiveBack() override;
  void EchoText(const std::string& cp437) override;
  void EchoNewLine() override;
  void TakeBack() override;
  void RunShell(const std::string& hostDirectory) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

std::unique_ptr<Console> MakeTerminalConsole();

}  // namespace velm
