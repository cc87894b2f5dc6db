#include <filesystem>
#include <string>

#include "platform/pc/Errors.h"
#include "platform/pc/Video.h"
#include "shell/Shell.h"
#include "tui/Colors.h"
#include "tui/Dialog.h"
#include "tui/Draw.h"
#include "tui/Keyboard.h"
#include "tui/ScreenStore.h"
#include "tui/State.h"
#include "tui/Text.h"

namespace velm {

namespace {

// Links and dots are resolved first, so two spellings of one directory count as equal; if either
// path fails to resolve, the plain texts are compared.
bool SameDirectory(const std::string& a, const std::string& b) {
  std::error_code ec1, ec2;
  auto x = std::filesystem::weakly_canonical(a, ec1);
  auto y = std::filesystem::weakly_canonical(b, ec2);
  if (ec1 || ec2) return a == b;
  return x == y;
}

std::string WelcomeBar() {
  std::string title = "Welcome to VELM, Velmora " + Text(Version);
  // A 29-character title leaves 49 spaces, 24 before and 25 after. The title must not exceed 78
  // characters, or this unsigned subtraction wraps round.
  std::size_t spaces = 78 - title.size();
  std::size_t before = spaces / 2;
  return std::string(before, ' ') + title + std::string(spaces - before, ' ');
}

}  // namespace

std::uint8_t CheckDisplay() {
  // A terminal too small at the start gets the notice it gets later on, and
  // the program waits for it to grow; Esc ends it there.
  if (!TheConsole().WaitForRoom()) throw ProgramEnd{0};
  return TheConsole().HasColors() ? 1 : 0;
}

void StartUp(const ProgramSetup& setup) {
  // The program runs only from the directory that holds it, or in a
  // catalogue directory chosen for it.
  if (!setup.inCatalogue && !SameDirectory(setup.executableDirectory, setup.currentDirectory)) {
    NewLine();
    WriteText("VELM must run in resident dirctory. VELM.EXE not found in this directory.");
    NewLine();
    WriteText("Start velm in its own directory, or name the catalogue with --dir DIR.");
    NewLine();
    NewLine();
    AlertBeep();
    throw ProgramEnd{1};
  }
  HoldCatalogue(setup.currentDirectory);
  if (UpCase(setup.commandLine).find("/M") != std::string::npos) IsColor = 0;
  ScreenStore(Slot::StartScreen, SlotOp::Save);
  TakeBackTerminal();

  // Welcome screen.
  UseColors(Role::Welcome);
  ExplodeWindow(1, 25, 1, 80, FrameStyle::Double, Shadow::None);
  UseColors(Role::WelcomeBar);
  PrintAt(3, 2, WelcomeBar());
  SetColor(7, 0);
  UseColors(Role::WelcomeKey);
  CenterText(23, "Press any key to continue");
  WaitForAnyPress(60.0);
  if (ReadKey() == std::string(1, kEsc)) ShutDown();

  // Main screen: the grid background, the status line and the title box.
  UseColors(Role::Backdrop);
  ExplodeWindow(1, 25, 1, 80, FrameStyle::SingleGrid, Shadow::None);
  UseColors(Role::Light);
  PrintAt(25, 1, " <F1> Sound  <F2> DOS  <Esc> Quit" + std::string(35, ' ') + "<F10> About ");
  UseColors(Role::TitleBox);
  ExplodeWindow(3, 5, 15, 65, FrameStyle::Double, Shadow::Cast);
  CenterText(4, "Velmora  " + Text(Version));
  UseColors(Role::Plain);
  ScreenStore(Slot::MainScreen, SlotOp::Save);
}

}  // namespace velm
