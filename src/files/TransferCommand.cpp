/*
 * Turns the words of an export or import command line into one run and an exit status.
 * RunTransferCommand parses the arguments into a single options value, answers a help request
 * itself, and otherwise passes that value and the trimmed catalogue directory to the export or
 * import run, whose status it returns. Bad arguments end in status 2 before either run starts, and
 * running out of memory during a run becomes status 1. The two text functions only build strings;
 * their callers choose the stream.
 */
#include "files/TransferCommand.h"

#include <iostream>
#include <new>

#include "files/ExportCommand.h"
#include "files/ImportCommand.h"
#include "files/ImportFormats.h"
#include "files/TransferOptions.h"
#include "files/TransferText.h"
#include "platform/dos/Dos.h"

namespace velm {

// The empty test must come first, since front() on an empty vector is undefined. Only the first
// word counts: {"--file", "export"} gives false.
bool IsTransferCommand(const std::vector<std::string>& args) {
  return !args.empty() && (args.front() == "export" || args.front() == "import");
}

int RunTransferCommand(const std::vector<std::string>& args, const std::string& catalogueDirectory,
                       std::istream& in, std::ostream& out, std::ostream& err) {
  // Makes the same test as IsTransferCommand, so a direct call with other words gets a message and
  // status 2 and never reaches the parser.
  if (args.empty() || (args.front() != "export" && args.front() != "import")) {
    Say(err, "velm: the commands are export and import");
    return kBadOption;
  }
  TransferOptions o;
  if (std::string bad = ParseTransferOptions(args, o); !bad.empty()) {
    err << BadOptionMessage(ShownText(bad));
    return kBadOption;
  }
  // Looked at only after the parse succeeded, so a problem the parser reports wins over a request
  // for help.
  if (o.help) {
    out << TransferUsage();
    return 0;
  }
  // A copy, because the parameter is const. Trailing slashes go, so "/music//" becomes "/music",
  // while the size test keeps the root "/" from becoming empty.
  std::string catalogue = catalogueDirectory;
  while (catalogue.size() > 1 && catalogue.back() == '/') catalogue.pop_back();
  // Only std::bad_alloc is turned into a status here; any other exception a run lets out goes on
  // to the caller.
  try {
    return o.command == "export" ? RunExport(o, catalogue, out, err)
                                 : RunImport(o, catalogue, in, out, err);
  } catch (const std::bad_alloc&) {
    // Whatever was being made is gone with the unwinding; nothing was put
    // in the data file's place.
    CloseAllFiles();
    Say(err, o.command == "export" ? "velm: out of memory; the export is not whole"
                                   : "velm: out of memory; nothing imported, the data file is "
                                     "as it was");
    return 1;
  }
}

// The prefix and the line ends are added here, so `problem` is passed without them.
std::string BadOptionMessage(const std::string& problem) {
  return "velm: " + problem + "\nTry 'velm --help' for more information.\n";
}

// The import formats come from ImportFormatNames() at run time, but the export formats and all the
// option texts are written out by hand and must be changed here when the options change.
std::string TransferUsage() {
  return "       velm [--dir DIR] export [--format csv|json|html] [--file NAME] [--title TEXT]\n"
         "       velm [--dir DIR] import [FILE...] [--file NAME]\n"
         "                 [--format " +
         ImportFormatNames() +
         "] [--replace] [--dry-run]\n"
         "                 [--transliterate]\n"
         "       velm [--dir DIR] import --disc [DEVICE|IMAGE] [--release ID] [--offline]\n"
         "                 [--file NAME] [--replace] [--dry-run] [--transliterate]\n"
         "\n"
         "export writes every record of the data file, in file order, to standard\n"
         "output as UTF-8: CSV (RFC 4180, CR LF line ends, a header line), JSON, or\n"
         "one self-contained web page (html) that searches, sorts and prints.\n"
         "import adds the discs of each FILE (no FILE or -: standard input, CSV or\n"
         "JSON) to the data file: CSV and JSON as exported, Discogs' collection\n"
         "export, the tags of the audio files in a directory (one disc per directory),\n"
         "cue sheets. The format is found from the file's extension and first line.\n"
         "  --dir DIR        the catalogue directory (else the one the full-screen velm\n"
         "                   would use; started by a path from elsewhere, the default)\n"
         "  --file NAME      the data file NAME.DAT (as File builds it) for VELM.DAT\n"
         "  --title TEXT     the web page's heading (else the data file's name)\n"
         "  --replace        a disc with a stored disc's artist and title replaces it\n"
         "                   (else it is skipped)\n"
         "  --dry-run        check and tell what would happen; write nothing\n"
         "  --transliterate  store a character code page 437 lacks as its nearest\n"
         "                   plain-Latin form (else it is an error)\n"
         "  --disc [DEVICE|IMAGE]  the audio CD in the drive DEVICE (else $VELM_CDROM,\n"
         "                   else the default drive) or a disc image (.toc, .cue, .nrg):\n"
         "                   its CD-TEXT and MusicBrainz's releases of its disc ID. One\n"
         "                   exact release (or the CD-TEXT alone) is added; several are\n"
         "                   listed with their release IDs, status 1\n"
         "  --release ID     the release to take (cd-text: the disc's CD-TEXT)\n"
         "  --offline        no lookup: the CD-TEXT and the cache only\n"
         "import checks everything first: any problem is printed with its place, the\n"
         "data file stays as it was and the status is 1. A bad option is status 2.\n";
}

}  // namespace velm
