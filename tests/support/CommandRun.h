#pragma once
// The built program run as a plain command (no terminal): its arguments, its
// standard input, its environment; its status, standard output and error.
#include <string>
#include <utility>
#include <vector>

namespace velm::test {

struct CommandResult {
  int status = -1;  // the exit status, 128 + n after signal n
  std::string out;
  std::string err;
};

struct CommandOptions {
  std::string input;                                     // standard input
  std::string directory;                                 // "" : the test's own
  std::vector<std::pair<std::string, std::string>> env;  // set on top of the test's
  std::vector<std::string> prefix;  // a command the program runs under (setpriv ...)
};

// Runs VELM_BINARY with the arguments.
CommandResult RunVelm(const std::vector<std::string>& args, const CommandOptions& options = {});

}  // namespace velm::test
