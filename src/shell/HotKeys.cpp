/*
 * Ties F1, F2 and F10 to their handlers and holds the quit question. The F2 and F10 handlers can
 * interrupt other screens, so each saves the screen in a slot, switches traps off while it works
 * and puts both back at the end.
 */
#include <string>

#include "platform/dos/Dos.h"
#include "platform/pc/PcKeys.h"
#include "platform/pc/Video.h"
#include "shell/Shell.h"
#include "tui/Dialog.h"
#include "tui/Keyboard.h"
#include "tui/State.h"
#include "tui/Text.h"

namespace velm {

void SetupKeys() {
  DefineKeyTrap(kScanF1, SoundKeyHandler);
  DefineKeyTrap(kScanF2, ShellKeyHandler);
  DefineKeyTrap(kScanF10, AboutKeyHandler);
  EnableKeyTrap(kScanF1);
  EnableKeyTrap(kScanF2);
  EnableKeyTrap(kScanF10);
}

void SoundKeyHandler() {
  // Any value other than 1 turns into 1.
  SoundOn = SoundOn == 1 ? 0 : 1;
}

void ShellKeyHandler() {
  // A second F2 must not start this handler again, as it would overwrite StartDir and the saved
  // screen.
  DisableKeyTrap(kScanF2);
  StartDir = CurrentDirectory();
  StartDrive = StartDir.substr(0, 1);
  ScreenStore(Slot::Third, SlotOp::Save);
  SetColor(7, 0);
  ClearScreen();
  // Restoring the screen found at start gives the terminal back to the user.
  ScreenStore(Slot::StartScreen, SlotOp::RestoreAndRelease);
  NewLine();
  UseColors(Role::Plain);
  WriteText("Type EXIT to resume VELM");
  NewLine();
  TheConsole().RunShell(HostCurrentDirectory());
  // The drive comes first, so that the directory is then compared on the starting drive.
  if (CurrentDirectory().substr(0, 1) != StartDrive) ChangeDrive(StartDrive[0]);
  if (CurrentDirectory() != StartDir) ChangeDirectory(StartDir);
  if (FindFirst("~QNTEMP.SWP", 0) == 0) DeleteFile("~QNTEMP.SWP");
  TakeBackTerminal();
  ScreenStore(Slot::Third, SlotOp::Restore);
  EnableKeyTrap(kScanF2);
}

void AboutKeyHandler() {
  DisableKeyTrap(kScanF10);
  // F2 is held off as well, so no shell starts over the box.
  DisableKeyTrap(kScanF2);
  ScreenStore(Slot::About, SlotOp::Save);
  SetColor(7, 0);
  ClearScreen();
  ShowAlert({.role = Role::About,
             .window = {8, 16, 15, 65, FrameStyle::Double, Opening::Draw, Shadow::None},
             .lines = {{10, "VELM - Velmora  v" + Text(Version)}},
             .beep = false});
  // Further presses of F10 are swallowed; another key closes the box.
  while (GetKey() == kKeyF10) {
  }
  EnableKeyTrap(kScanF10);
  EnableKeyTrap(kScanF2);
  FlushKeyboard();
  ScreenStore(Slot::About, SlotOp::Restore);
}

void QuitPrompt() {
  // ShutDown throws and does not come back; any other answer returns to the menu loop.
  if (AskYesNo(
          {.slot = Slot::First,
           .role = Role::Question,
           .window = {11, 13, 3, 77, FrameStyle::Double},
           .lines = {{12, "Program termination selected by ESC key press. End program? (Y/N)"}}}))
    ShutDown();
}

}  // namespace velm
