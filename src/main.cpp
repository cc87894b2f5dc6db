// Builds the real platform, runs the program and turns its end into an exit status.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "files/TransferCommand.h"
#include "platform/pc/Video.h"
#include "platform/process/Catalogue.h"
#include "platform/process/Signals.h"
#include "platform/terminal/TerminalConsole.h"
#include "shell/CommandLine.h"
#include "shell/Shell.h"

int main(int argc, char** argv) {
  velm::StartArguments start = velm::TakeCatalogueOptions({argv + 1, argv + argc});
  if (!start.error.empty()) {
    std::cerr << velm::BadOptionMessage(start.error);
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
  velm::CommandLine line = velm::ParseCommandLine(start.rest);
  switch (line.action) {
    case velm::CommandLine::Action::kHelp:
      std::cout << velm::UsageText();
      return 0;
    case velm::CommandLine::Action::kVersion:
      std::cout << velm::kVersion << "\n";
      return 0;
    case velm::CommandLine::Action::kUsageError:
      std::cerr << velm::BadOptionMessage(line.error);
      return 2;
    case velm::CommandLine::Action::kPrintDirectory:
    case velm::CommandLine::Action::kRun:
      break;
  }
  const velm::CatalogueChoice catalogue = velm::ChooseCatalogue(place);
  if (line.action == velm::CommandLine::Action::kPrintDirectory) {
    if (catalogue.rule == velm::CatalogueRule::kRefused) {
      std::cerr << "velm: started by a path from another directory, beside a catalogue of its "
                   "own: no catalogue directory (name one with --dir DIR)\n";
      return 1;
    }
    std::cout << catalogue.directory << "\n";
    return 0;
  }
  // The screen needs a terminal both ways; escape codes written into a file
  // or read from one help nobody. Nothing is made or drawn before this.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::cerr << "velm: standard input and output must be a terminal\n";
    return 1;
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
  velm::ProgramSetup setup{line.programWords, cwd, place.executableDirectory, inCatalogue};
  int status = 0;
  {
    velm::TerminalConsole console;
    velm::InstallConsole(&console);
    status = velm::RunProgram(setup);
    velm::InstallConsole(nullptr);
  }
  return velm::FinishRun(status);
}
