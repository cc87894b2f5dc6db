// Builds the real platform, runs the program and turns its end into an exit status.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/Signals.h"
#include "platform/TerminalConsole.h"
#include "platform/Video.h"
#include "shell/Shell.h"

namespace {

void PrintUsage() {
  std::cout
      << "Velmora (VELM) " << velm::kVersion << " - a catalogue of a music CD collection\n"
      << "\n"
      << "Usage: velm [/M]      run from the directory that holds the velm program\n"
      << "       velm --help    this text\n"
      << "       velm --version the version\n"
      << "\n"
      << "  /M   monochrome colours on a colour terminal (any case, anywhere on the line)\n"
      << "\n"
      << "Keys: arrows, Enter, Esc, Tab, Shift+Tab, Home, End, PgUp, PgDn, Ins, Del, F5\n"
      << "  F1 sound on/off   F2 command shell (type exit to return)   F10 about box\n"
      << "  Alt+1, Alt+2 and Alt+0 act as F1, F2 and F10 where the terminal keeps those keys\n"
      << "  Esc on the main menu asks whether to end the program\n"
      << "\n"
      << "Environment:\n"
      << "  VELM_DRIVE_A, VELM_DRIVE_B  directories that stand for diskette drives A: and B:\n"
      << "  VELM_PRINTER   absolute path of a printer device or file, or a CUPS queue name\n"
      << "                 (unset: the default CUPS queue)\n"
      << "  NO_COLOR       when set, the monochrome display is used\n"
      << "  ESCDELAY       milliseconds to tell Esc from a key sequence (default 25)\n"
      << "  SHELL          the shell that F2 starts (default /bin/sh)\n"
      << "\n"
      << "Files in the program's directory: VELM.DAT (the discs), VELM.CFG (settings),\n"
      << "VELM.BAK (backup), other *.DAT data files chosen with File.\n";
}

std::string ExecutableDirectory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return exe.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  velm::InstallSignalHandlers();
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      PrintUsage();
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << velm::kVersion << "\n";
      return 0;
    }
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += argv[i];
  }
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    std::cerr << "velm: cannot read the current directory\n";
    return 1;
  }
  velm::ProgramSetup setup{commandLine, cwd, ExecutableDirectory()};
  velm::TerminalConsole console;
  velm::InstallConsole(&console);
  return velm::RunProgram(setup);
}
