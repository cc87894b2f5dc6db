#pragma once
// The catalogue directory: where the collection lives and the program runs.
//
// In order: the directory given with --dir (or -d), else $VELM_HOME; else,
// when the program is started in the directory that holds it, that directory
// (a copy beside its data files, as on the PC); else, when it was found
// through the PATH (started by a bare name, a symbolic link on the PATH
// included), $XDG_DATA_HOME/velmora or ~/.local/share/velmora; else (started
// by a path from another directory) none: the start-up refuses to run.
#include <optional>
#include <string>
#include <vector>

namespace velm {

// What decides the catalogue directory, read from the command line and the
// environment once at the start.
struct StartPlace {
  std::optional<std::string> dirOption;  // --dir DIR or -d DIR
  std::string velmHome;                  // $VELM_HOME, "" when unset
  std::string xdgDataHome;               // $XDG_DATA_HOME, "" when unset
  std::string home;                      // $HOME, else the user's home directory
  std::string currentDirectory;          // absolute
  std::string executableDirectory;       // of the running program, links resolved
  bool foundThroughPath = false;         // started by a bare name
};

enum class CatalogueRule {
  kNamed,         // --dir or VELM_HOME
  kOwnDirectory,  // the directory that holds the program is the current one
  kDefault,       // found through the PATH: the XDG data directory
  kRefused,       // started by a path from another directory
};

struct CatalogueChoice {
  CatalogueRule rule = CatalogueRule::kRefused;
  std::string directory;  // absolute; for kRefused the current directory
};

CatalogueChoice ChooseCatalogue(const StartPlace& place);

// The default catalogue directory of an installed program.
std::string DefaultCatalogue(const std::string& xdgDataHome, const std::string& home);

// Makes the directory when it is missing: its parents as needed, itself with
// mode 0700. Returns "" when the directory is there, else what went wrong.
std::string MakeCatalogueDirectory(const std::string& directory);

// The command line with the catalogue options taken out of it.
struct StartArguments {
  std::vector<std::string> rest;         // every other argument, in order
  std::optional<std::string> dirOption;  // the last --dir or -d given
  std::string error;                     // a bad option, for the usage message
};

// Reads --dir DIR, --dir=DIR and -d DIR; a --dir without a directory is an error.
StartArguments TakeCatalogueOptions(const std::vector<std::string>& args);

// The start place of this process: the environment, the current directory and
// the running program (argv0 is how it was started).
StartPlace ReadStartPlace(std::optional<std::string> dirOption, const std::string& argv0);

}  // namespace velm
