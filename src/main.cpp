// Builds the real platform, runs the program and turns its end into an exit status.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "files/TransferCommand.h"
#include "platform/Catalogue.h"
#include "platform/Signals.h"
#include "platform/TerminalConsole.h"
#include "platform/Video.h"
#include "shell/Shell.h"

namespace {

void PrintUsage() {
  std::cout
      << "Velmora (VELM) " << velm::kVersion << " - a catalogue of a music CD collection\n"
      << "\n"
      << "Usage: velm [--dir DIR] [/M]   the full-screen catalogue\n"
      << "       velm --print-dir       the catalogue directory velm would use\n"
      << "       velm --help            this text\n"
      << "       velm --version         the version\n"
      << velm::TransferUsage() << "\n"
      << "\n"
      << "  -d, --dir DIR  the catalogue directory (created with mode 0700 when missing)\n"
      << "  /M             monochrome colours on a colour terminal (any case, anywhere)\n"
      << "\n"
      << "The catalogue directory holds the collection and is where velm runs: --dir,\n"
      << "else $VELM_HOME; else the directory that holds velm when started there; else,\n"
      << "when started through the PATH, $XDG_DATA_HOME/velmora or ~/.local/share/velmora.\n"
      << "Started by a path from another directory, velm refuses to run.\n"
      << "\n"
      << "Keys: arrows, Enter, Esc, Tab, Shift+Tab, Home, End, PgUp, PgDn, Ins, Del, F5\n"
      << "  F1 sound on/off   F2 command shell (type exit to return)   F10 about box\n"
      << "  Alt+1, Alt+2 and Alt+0 act as F1, F2 and F10 where the terminal keeps those keys\n"
      << "  Esc on the main menu asks whether to end the program\n"
      << "\n"
      << "Environment:\n"
      << "  VELM_HOME      the catalogue directory, when --dir is not given\n"
      << "  XDG_DATA_HOME  the default catalogue directory is $XDG_DATA_HOME/velmora\n"
      << "  VELM_DRIVE_A, VELM_DRIVE_B  directories that stand for diskette drives A: and B:\n"
      << "  VELM_PRINTER   absolute path of a printer device or file, or a CUPS queue name\n"
      << "                 (unset: the default CUPS queue)\n"
      << "  NO_COLOR       when set, the monochrome display is used\n"
      << "  ESCDELAY       milliseconds to tell Esc from a key sequence (default 25)\n"
      << "  SHELL          the shell that F2 starts (default /bin/sh)\n"
      << "  VELM_ANIMATE   0: every window opens at once, without its growing frames\n"
      << "                 (for slow links and screen readers)\n"
      << "\n"
      << "Files in the catalogue directory: VELM.DAT (the discs), VELM.CFG (settings),\n"
      << "VELM.BAK (backup), other *.DAT data files chosen with File.\n"
      << "See velm(1).\n";
}

}  // namespace

int main(int argc, char** argv) {
  velm::StartArguments start = velm::TakeCatalogueOptions({argv + 1, argv + argc});
  if (!start.error.empty()) {
    std::cerr << "velm: " << start.error << "\nTry 'velm --help'.\n";
    return 2;
  }
  const velm::StartPlace place = velm::ReadStartPlace(start.dirOption, argc > 0 ? argv[0] : "");
  // export and import run on the command line alone, before anything of the
  // full-screen program, on the catalogue directory the program would use
  // (the installed default when started by a path from elsewhere).
  if (velm::IsTransferCommand(start.rest)) {
    const velm::CatalogueChoice chosen = velm::ChooseCatalogue(place);
    const std::string catalogue = chosen.rule == velm::CatalogueRule::kRefused
                                      ? velm::DefaultCatalogue(place.xdgDataHome, place.home)
                                      : chosen.directory;
    return velm::RunTransferCommand(start.rest, catalogue, std::cin, std::cout, std::cerr);
  }
  velm::InstallSignalHandlers();
  std::string commandLine;
  bool printDirectory = false;
  for (const std::string& arg : start.rest) {
    if (arg == "--help") {
      PrintUsage();
      return 0;
    }
    if (arg == "--version") {
      std::cout << velm::kVersion << "\n";
      return 0;
    }
    if (arg == "--print-dir") {
      printDirectory = true;
      continue;
    }
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += arg;
  }
  const velm::CatalogueChoice catalogue = velm::ChooseCatalogue(place);
  if (printDirectory) {
    if (catalogue.rule == velm::CatalogueRule::kRefused) {
      std::cerr << "velm: started by a path from another directory: no catalogue directory\n";
      return 1;
    }
    std::cout << catalogue.directory << "\n";
    return 0;
  }
  const bool inCatalogue = catalogue.rule == velm::CatalogueRule::kNamed ||
                           catalogue.rule == velm::CatalogueRule::kDefault;
  if (inCatalogue) {
    std::string problem = velm::MakeCatalogueDirectory(catalogue.directory);
    if (problem.empty() && chdir(catalogue.directory.c_str()) != 0) problem = std::strerror(errno);
    if (!problem.empty()) {
      std::cerr << "velm: cannot use the catalogue directory " << catalogue.directory << ": "
                << problem << "\n";
      return 1;
    }
  }
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    std::cerr << "velm: cannot read the current directory\n";
    return 1;
  }
  velm::ProgramSetup setup{commandLine, cwd, place.executableDirectory, inCatalogue};
  velm::TerminalConsole console;
  velm::InstallConsole(&console);
  return velm::RunProgram(setup);
}
