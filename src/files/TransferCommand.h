#pragma once
// The command-line commands beside the full-screen program: velm export and
// velm import. They need no terminal and end with an exit status: 0 done,
// 1 a problem (nothing written), 2 a bad option.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace velm {

// True when the arguments (the program's name left out) start a command:
// their first word, after any --dir DIR, is "export" or "import".
bool IsTransferCommand(const std::vector<std::string>& args);

// The catalogue directory a command works on: --dir DIR (or -d DIR, taken out
// of the arguments), else $VELM_HOME, else $XDG_DATA_HOME/velmora, else
// ~/.local/share/velmora. nullopt with `error` for a --dir without its
// directory (a bad option) or when no directory can be found.
std::optional<std::string> TransferCatalogueDirectory(std::vector<std::string>& args,
                                                      std::string& error);

// Runs "export ..." or "import ..." on the catalogue directory and returns
// the exit status. Data goes to `out`, every message to `err`; `in` is read
// for an import of standard input.
int RunTransferCommand(const std::vector<std::string>& args, const std::string& catalogueDirectory,
                       std::istream& in, std::ostream& out, std::ostream& err);

// The lines --help shows for both commands.
std::string TransferUsage();

}  // namespace velm
