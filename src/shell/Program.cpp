/*
 * Carries the program from its reset to its exit status. RunProgram sets the globals, installs the
 * hot keys, calls StartUp and then alternates between MainMenu and RunMenuChoice. ShutDown,
 * FatalErrorHandler and HoldCatalogue end the run by throwing ProgramEnd, which RunProgram
 * catches, so that files are closed and the catalogue's lock is released on the way out.
 */
#include <iostream>
#include <string>

#include "files/ChooseDataFile.h"
#include "output/OutputMenu.h"
#include "platform/process/CatalogueLock.h"
#include "platform/dos/Dos.h"
#include "platform/pc/Errors.h"
#include "platform/process/Signals.h"
#include "platform/pc/Video.h"
#include "records/Backup.h"
#include "records/Commands.h"
#include "records/DataFile.h"
#include "records/Record.h"
#include "records/RecordEditor.h"
#include "search/SearchFlags.h"
#include "search/SearchMenu.h"
#include "shell/Shell.h"
#include "sort/SortMenu.h"
#include "tui/Draw.h"
#include "tui/ScreenStore.h"
#include "tui/State.h"

namespace velm {

#ifndef VELM_VERSION
#error "the build gives the program's version as VELM_VERSION"
#endif
const char kVersion[] = VELM_VERSION;
// kVersion counts its closing null and Version has no room for one: a version of four characters
// takes 5 bytes against 4.
static_assert(sizeof kVersion == sizeof Version + 1, "the version fills the four characters");

char Version[4];
std::int16_t MenuChoice = 0;
std::int16_t MenuPos = 0;
std::string StartDrive;
std::string StartDir;

void ResetProgramState() {
  ResetScreenMemory();
  ResetTuiState();
  ResetRecordsState();
  ResetSearchState();
  Assign(Version, kVersion);
  MenuChoice = 0;
  MenuPos = 0;
  StartDrive.clear();
  StartDir.clear();
}

namespace {

// The catalogue's lock, held from the start-up to the end of the run.
CatalogueLock gCatalogue;

// gCatalogue is a global and outlives RunProgram, so a local of this type gives the lock back when
// that function is left.
struct CatalogueRelease {
  ~CatalogueRelease() { gCatalogue.Release(); }
};

// An orderly end that a caught signal overtook ends with 128 + the signal.
int StatusAfter(int status) {
  // Signal 15 turns 0 into 143, while a status of 1 stays 1.
  if (status == 0 && PendingSignal() != 0) return 128 + PendingSignal();
  return status;
}

// Takes the item number, or 0 for the quit question. Quit, 9, does nothing here, since the loop in
// RunProgram ends on it.
void RunMenuChoice(int choice) {
  switch (choice) {
    case 0:
      QuitPrompt();
      break;
    case 1: {
      ClearRecord();
      std::int32_t n = 0;
      EditRecord(n);
      break;
    }
    case 2:
      DeleteCommand();
      break;
    case 3:
      EditCommand();
      break;
    case 4:
      ListCommand();
      break;
    case 5:
      OutputMenu();
      break;
    case 6:
      SearchMenu();
      break;
    case 7:
      SortMenu();
      break;
    case 8:
      ChooseDataFile();
      break;
    default:
      break;
  }
}

// Before the fatal-error handler is installed a failure is reported plainly.
int DefaultErrorHandling(const RunTimeError& e) {
  GiveBackTerminal();
  NewLine();
  WriteText("Run-time error " + std::to_string(e.number) + " at " + std::to_string(e.location));
  NewLine();
  return 1;
}

}  // namespace

void HoldCatalogue(const std::string& directory) {
  gCatalogue = CatalogueLock::Take(directory);
  if (!gCatalogue.Held()) {
    std::cerr << gCatalogue.Refusal() << std::endl;
    throw ProgramEnd{1};
  }
  // Only the holder of the lock may do this; earlier, the files could belong to a Velmora still
  // running.
  RemoveLeftTemporaryFiles(directory);
}

void ShutDown() {
  // The backup offer of a changed data file comes first.
  BackupDataFile();
  SetColor(7, 0);
  ScreenStore(Slot::StartScreen, SlotOp::RestoreForExit);
  throw ProgramEnd{StatusAfter(0)};
}

void FatalErrorHandler(int errorNumber, int location) {
  SetColor(7, 0);
  ClearScreen();
  ScreenStore(Slot::StartScreen, SlotOp::RestoreAndRelease);
  NewLine();
  WriteText("FATAL ERROR: error# " + (" " + std::to_string(errorNumber) + " ") + " at address " +
            (" " + std::to_string(location) + " "));
  NewLine();
  WriteText("Please call Quillon with this information.");
  NewLine();
  CloseAllFiles();
  throw ProgramEnd{1};
}

int RunProgram(const ProgramSetup& setup) {
  ResetProgramState();
  StartDos(setup.currentDirectory);
  CatalogueRelease release;
  bool handlerInstalled = false;
  try {
    // Two levels are needed: FatalErrorHandler throws ProgramEnd from inside the inner catch,
    // where only an outer try can catch it.
    try {
      DataChanged = 0;
      // Has to come before StartUp, which sets IsColor to 0 when /M was given.
      IsColor = CheckDisplay();
      SoundOn = 1;
      Assign(Version, kVersion);
      Assign(DataFile, "VELM.DAT");
      // An error before this point is reported by DefaultErrorHandling, a later one by the
      // fatal-error screen.
      handlerInstalled = true;
      SetupKeys();
      StartUp(setup);
      do {
        MenuChoice = MainMenu();
        RunMenuChoice(MenuChoice);
      } while (MenuChoice < 9);
      ShutDown();
    } catch (const RunTimeError& e) {
      CloseAllFiles();
      if (!handlerInstalled) return DefaultErrorHandling(e);
      FatalErrorHandler(e.number, e.location);
    }
  } catch (const ProgramEnd& end) {
    CloseAllFiles();
    return StatusAfter(end.status);
  } catch (const RunTimeError&) {
    // A failure while showing the fatal error itself.
    CloseAllFiles();
    return 1;
  } catch (...) {
    CloseAllFiles();
    throw;
  }
}

}  // namespace velm
