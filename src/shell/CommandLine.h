#pragma once
// The command line, read in one place: each option is one entry of a table
// (CommandLine.cpp), so another option or a subcommand is one more entry.
#include <string>
#include <vector>

namespace velm {

struct CommandLine {
  enum class Action {
    kRun,             // start the program
    kHelp,            // -h, --help: the usage on standard output
    kVersion,         // -V, --version
    kPrintDirectory,  // --print-dir: the catalogue directory velm would use
    kUsageError,      // an unknown option: one line and a hint on standard error, status 2
  };
  Action action = Action::kRun;
  // The words the program itself reads, joined by spaces ("/M", in any case,
  // anywhere on the line).
  std::string programWords;
  std::string error;  // kUsageError: what was wrong, for the user
};

// Reads the arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage and help text: options, keys, settings and files.
std::string UsageText();

}  // namespace velm
