#pragma once
// The real terminal, through ncursesw. The terminal is not touched until the
// program first shows its screen or reads a key: messages printed before
// that (and after the terminal is given back) land on the user's own screen.
//
// This class joins the pieces: TerminalOutput shows the screen (the diff of
// changed cells is ScreenDiff.h), TerminalInput reads and decodes the keys,
// ShellRunner runs the user's shell, TerminalProbe asks the terminal
// description and the kernel. Here live the curses screen's start and end,
// the giving back and taking again of the terminal, and the signals.
#include <memory>
#include <string>

#include "platform/pc/Console.h"
#include "platform/pc/Screen.h"

namespace velm {

class TerminalConsole final : public Console {
 public:
  // Leaves the terminal alone; curses starts with the first Show or key read.
  TerminalConsole();
  // Gives the terminal back if it is taken.
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Show(const ScreenMemory& screen) override;
  std::optional<InputEvent> PollEvent() override;
  bool WaitForKey(double timeoutSeconds) override;
  void Beep() override;
  double WallSeconds() override;
  double MonotonicSeconds() override;
  void Sleep(double seconds) override;
  TerminalSize Size() override;
  bool WaitForRoom() override;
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

}  // namespace velm
