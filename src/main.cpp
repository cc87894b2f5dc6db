// Builds the real platform, runs the program and turns its end into an exit status.
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "files/TransferCommand.h"
#include "platform/Signals.h"
#include "platform/TerminalConsole.h"
#include "platform/Video.h"
#include "shell/CommandLine.h"
#include "shell/Shell.h"

namespace {

std::string ExecutableDirectory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return exe.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  // export and import run on the command line alone, before anything of
  // the full-screen program.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (velm::IsTransferCommand(args)) {
    std::string error;
    std::optional<std::string> catalogue = velm::TransferCatalogueDirectory(args, error);
    if (!catalogue) {
      std::cerr << "velm: " << error << "\n";
      return 2;
    }
    return velm::RunTransferCommand(args, *catalogue, std::cin, std::cout, std::cerr);
  }
  velm::InstallSignalHandlers();
  velm::CommandLine line = velm::ParseCommandLine(args);
  switch (line.action) {
    case velm::CommandLine::Action::kHelp:
      std::cout << velm::UsageText();
      return 0;
    case velm::CommandLine::Action::kVersion:
      std::cout << velm::kVersion << "\n";
      return 0;
    case velm::CommandLine::Action::kUsageError:
      std::cerr << "velm: " << line.error << "\n\n" << velm::UsageText();
      return 2;
    case velm::CommandLine::Action::kRun:
      break;
  }
  // The screen needs a terminal both ways; escape codes written into a file
  // or read from one help nobody.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::cerr << "velm: standard input and output must be a terminal\n";
    return 1;
  }
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    std::cerr << "velm: cannot read the current directory\n";
    return 1;
  }
  velm::ProgramSetup setup{line.programWords, cwd, ExecutableDirectory()};
  velm::TerminalConsole console;
  velm::InstallConsole(&console);
  return velm::RunProgram(setup);
}
