#pragma once
// The command-line commands beside the full-screen program: velm export and
// velm import. They need no terminal and end with an exit status: 0 done,
// 1 a problem (nothing written), 2 a bad option.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace velm {

// True when the arguments (the program's name and the catalogue options
// left out) start a command: their first word is "export" or "import".
bool IsTransferCommand(const std::vector<std::string>& args);

// Runs "export ..." or "import ..." on the catalogue directory and returns
// the exit status. Data goes to `out`, every message to `err`; `in` is read
// for an import of standard input.
int RunTransferCommand(const std::vector<std::string>& args, const std::string& catalogueDirectory,
                       std::istream& in, std::ostream& out, std::ostream& err);

// The lines --help shows for both commands.
std::string TransferUsage();

// What a bad option prints, for the program and for both commands alike:
// one line naming the problem and one pointing at the help, so the problem
// stays on the screen. The status is 2.
std::string BadOptionMessage(const std::string& problem);

}  // namespace velm
