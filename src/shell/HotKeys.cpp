#include <string>

#include "platform/Dos.h"
#include "platform/PcKeys.h"
#include "platform/Video.h"
#include "shell/Shell.h"
#include "tui/Draw.h"
#include "tui/Keyboard.h"
#include "tui/ScreenStore.h"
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
  SoundOn = SoundOn == 1 ? 0 : 1;
}

void ShellKeyHandler() {
  DisableKeyTrap(kScanF2);
  StartDir = CurrentDirectory();
  StartDrive = StartDir.substr(0, 1);
  ScreenStore(3, 0);
  SetColor(7, 0);
  ClearScreen();
  // Restoring the screen found at start gives the terminal back to the user.
  ScreenStore(5, 3);
  NewLine();
  if (IsColor == 1) SetColor(7, 0);
  WriteText("Type EXIT to resume VELM");
  NewLine();
  TheConsole().RunShell(HostCurrentDirectory());
  if (CurrentDirectory().substr(0, 1) != StartDrive) ChangeDrive(StartDrive[0]);
  if (CurrentDirectory() != StartDir) ChangeDirectory(StartDir);
  if (FindFirst("~QNTEMP.SWP", 0) == 0) DeleteFile("~QNTEMP.SWP");
  TakeBackTerminal();
  ScreenStore(3, 1);
  EnableKeyTrap(kScanF2);
}

void AboutKeyHandler() {
  DisableKeyTrap(kScanF10);
  DisableKeyTrap(kScanF2);
  ScreenStore(6, 0);
  SetColor(7, 0);
  ClearScreen();
  if (IsColor == 1) SetColor(7, 1);
  DrawBox(8, 16, 15, 65, 2, 0);
  CenterText(10, "VELM - Velmora  v" + Text(Version));
  while (GetKey() == kKeyF10) {
  }
  EnableKeyTrap(kScanF10);
  EnableKeyTrap(kScanF2);
  FlushKeyboard();
  ScreenStore(6, 1);
}

void QuitPrompt() {
  ScreenStore(1, 0);
  if (IsColor == 1) SetColor(14, 1);
  ExplodeWindow(11, 13, 3, 77, 2, 1);
  CenterText(12, "Program termination selected by ESC key press. End program? (Y/N)");
  if (SoundOn == 1) Beep();
  std::string answer = GetValidKey("YN");
  ScreenStore(1, 1);
  if (answer == "Y") ShutDown();
}

}  // namespace velm
