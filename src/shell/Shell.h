#pragma once
// The program's spine: start-up, the main loop over the menu, hot keys, the
// quit question, the orderly end and the fatal-error screen.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/FixedText.h"
#include "tui/Menu.h"

namespace velm {

// Where the program was started from.
struct ProgramSetup {
  std::string commandLine;          // the arguments joined by spaces
  std::string currentDirectory;     // host directory the program runs in
  std::string executableDirectory;  // host directory holding the running program
  // True when the current directory is a catalogue directory chosen for the
  // program (--dir, VELM_HOME or the default of an installed program), where
  // the program need not reside.
  bool inCatalogue = false;
};

// Runs the whole program on the installed console and returns its exit
// status: 0 after Quit, 1 after a fatal error, 128 + n after signal n.
int RunProgram(const ProgramSetup& setup);

// The program's version, four characters, as the build gives it (VELM_VERSION).
extern const char kVersion[];

// Globals of the shell.
extern char Version[4];  // kVersion
extern std::int16_t MenuChoice;
extern std::int16_t MenuPos;    // highlighted main-menu item, 0 before the first menu
extern std::string StartDrive;  // drive current when F2 was pressed
extern std::string StartDir;    // its directory, with drive letter and colon

// Puts every global of the program back to its start values.
void ResetProgramState();

// Takes the catalogue's lock for the rest of the run and removes what a dead
// run left there; when another Velmora holds the lock, says so on standard
// error and ends the program with status 1, before anything is drawn.
void HoldCatalogue(const std::string& directory);

std::uint8_t CheckDisplay();
void StartUp(const ProgramSetup& setup);
std::int16_t MainMenu();
// The main menu's box: the items, the hint on the bottom edge, the title and
// the help box beside it; MenuPos is the highlighted item.
int MenuBox(const std::vector<std::string>& items, const MenuOptions& options);
void HelpPanel(int item);
// The nine lines of a help page, each 52 characters.
std::vector<std::string> HelpPage(int item);

void SetupKeys();
void SoundKeyHandler();
void ShellKeyHandler();
void AboutKeyHandler();
void QuitPrompt();

[[noreturn]] void ShutDown();
[[noreturn]] void FatalErrorHandler(int errorNumber, int location);

}  // namespace velm
