#pragma once
// The catalogue directory: where the collection lives and the program runs.
//
// In order: the directory given with --dir (or -d), else $VELM_HOME; else,
// when the program is started in the directory that holds it, that directory
// (a copy beside its data files, as on the PC); else, when it was found
// through the PATH (started by a bare name, a symbolic link on the PATH
// included), or by a path from another directory, $XDG_DATA_HOME/velmora or
// ~/.local/share/velmora. Only a copy whose own directory holds a catalogue
// (a VELM.DAT or VELM.CFG beside it) started by a path from elsewhere gets
// none: the start-up refuses to run, as the DOS program did.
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
  bool besideACatalogue = false;         // the program's directory holds one
};

enum class CatalogueRule {
  kNamed,         // --dir or VELM_HOME
  kOwnDirectory,  // the directory that holds the program is the current one
  kDefault,       // found through the PATH, or by a path: the XDG data directory
  kRefused,       // a copy beside its catalogue, started by a path from elsewhere
};

struct CatalogueChoice {
  CatalogueRule rule = CatalogueRule::kRefused;
  std::string directory;  // absolute; for kRefused the current directory
};

CatalogueChoice ChooseCatalogue(const StartPlace& place);

// True when the directory holds a catalogue: a VELM.DAT or a VELM.CFG, the
// names in any case (a DOS disk's files are often lower case).
bool HoldsCatalogueFiles(const std::string& directory);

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
