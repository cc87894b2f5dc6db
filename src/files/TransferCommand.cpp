#include "files/TransferCommand.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "files/ChooseDataFile.h"
#include "files/DiscImport.h"
#include "files/Export.h"
#include "files/HtmlPage.h"
#include "files/Import.h"
#include "files/ImportSources.h"
#include "platform/dos/Dos.h"
#include "platform/dos/FileGuards.h"
#include "platform/pc/Errors.h"
#include "platform/process/Catalogue.h"
#include "platform/process/CatalogueLock.h"
#include "records/DataFile.h"
#include "records/Record.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

constexpr int kBadOption = 2;

// What a run-time error of the file services means, for a message.
std::string ErrorText(int number) {
  switch (number) {
    case kDiskFull:
      return "the disk is full";
    case kPermissionDenied:
      return "permission denied";
    case kFileNotFound:
      return "file not found";
    case kPathNotFound:
      return "directory not found";
    case kDeviceIoError:
      return "input/output error";
    case kDiskNotReady:
      return "the disk is not ready";
    default:
      return "error " + std::to_string(number);
  }
}

struct Options {
  std::string command;
  std::string format;
  std::string dataFile = "VELM.DAT";
  std::vector<std::string> files;
  std::string title;  // export --format html: the page's heading
  bool hasTitle = false;
  bool replace = false;
  bool dryRun = false;
  bool transliterate = false;
  bool help = false;
  bool disc = false;  // --disc [DEVICE|IMAGE]
  DiscImportRequest discRequest;
};

// Reads the options of a command; "" when they are good, else what is wrong.
std::string ParseOptions(const std::vector<std::string>& args, Options& o) {
  o.command = args.front();
  const bool import = o.command == "import";
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool hasValue = false;
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      hasValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--format") {
      if (!takeValue() || value.empty()) return "--format needs a format";
      o.format = value;
      if (import ? ImportFormatNamed(value) == ImportFormat::kUnknown
                 : (value != "csv" && value != "json" && value != "html"))
        return "unknown format \"" + value + "\"";
    } else if (a == "--file") {
      if (!takeValue()) return "--file needs a data file name";
      o.dataFile = DataFileNameFor(value);
      if (o.dataFile.empty()) return "\"" + value + "\" names no data file";
    } else if (!import && a == "--title") {
      if (!takeValue() || value.empty()) return "--title needs a text";
      if (std::string bad = PageTitleProblem(value); !bad.empty()) return bad;
      o.title = value;
      o.hasTitle = true;
    } else if (import && !hasValue && a == "--replace") {
      o.replace = true;
    } else if (import && !hasValue && a == "--dry-run") {
      o.dryRun = true;
    } else if (import && !hasValue && a == "--transliterate") {
      o.transliterate = true;
    } else if (import && a == "--disc") {
      // The device or image is optional: the next word, unless an option.
      o.disc = true;
      if (hasValue) {
        o.discRequest.source = value;
      } else if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
        o.discRequest.source = args[++i];
      }
    } else if (import && a == "--release") {
      if (!takeValue() || value.empty()) return "--release needs a release ID";
      o.discRequest.releaseId = value;
    } else if (import && !hasValue && a == "--offline") {
      o.discRequest.offline = true;
    } else if (import && (a == "-" || a.empty() || a[0] != '-')) {
      o.files.push_back(args[i]);
    } else {
      return "unknown option \"" + args[i] + "\" for " + o.command;
    }
  }
  if (!o.disc && (!o.discRequest.releaseId.empty() || o.discRequest.offline))
    return std::string(o.discRequest.offline ? "--offline" : "--release") + " goes with --disc";
  if (o.hasTitle && o.format != "html") return "--title is for --format html";
  return "";
}

std::vector<CdRecord> ReadRecords(const std::string& name) {
  OpenFileGuard file(OpenRecordFile(name, kRecordLength));
  const std::int32_t count = RecordCountOf(file.Number());
  std::vector<CdRecord> records(static_cast<std::size_t>(count));
  if (count > 0) GetRecords(file.Number(), 1, count, records.data());
  file.Close();
  return records;
}

// The new data file goes to a temporary file beside it, is flushed and takes
// the old one's place in one rename: at every moment the old file or the new
// one is there, whole.
void WriteRecords(const std::string& name, const std::vector<CdRecord>& records) {
  ReplacementFile copy(name, "IMPORT.~QN", kRecordLength);
  constexpr std::size_t kBlock = 1024;
  for (std::size_t first = 0; first < records.size(); first += kBlock) {
    const std::size_t count = std::min(kBlock, records.size() - first);
    PutRecords(copy.Number(), static_cast<std::int32_t>(first + 1),
               static_cast<std::int32_t>(count), &records[first]);
  }
  copy.Put();
}

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

int Export(const Options& o, const std::string& catalogue, std::ostream& out, std::ostream& err) {
  const std::string where = catalogue + "/" + o.dataFile;
  std::error_code ec;
  if (!fs::is_directory(catalogue, ec)) {
    err << "velm: no catalogue directory " << catalogue << "\n";
    return 1;
  }
  std::vector<CdRecord> records;
  try {
    StartDos(catalogue);
    if (!FileExists(o.dataFile)) {
      err << "velm: no data file " << where << "\n";
      return 1;
    }
    records = ReadRecords(o.dataFile);
  } catch (const RunTimeError& e) {
    CloseAllFiles();
    err << "velm: " << where << ": cannot be read (" << ErrorText(e.number) << ")\n";
    return 1;
  }
  if (o.format == "html") {
    ExportHtml(records, o.hasTitle ? o.title : o.dataFile, out);
  } else if (o.format == "json") {
    ExportJson(records, out);
  } else {
    ExportCsv(records, out);
  }
  out.flush();
  if (!out) {
    err << "velm: the export could not be written\n";
    return 1;
  }
  return 0;
}

// Reads one FILE of the command line (or standard input) into the source.
void ReadSource(const std::string& file, const Options& o, std::istream& in, ImportSource& all) {
  ImportFormat format = o.format.empty() ? ImportFormat::kUnknown : ImportFormatNamed(o.format);
  ImportSource source;
  std::error_code ec;
  if (file != "-" && fs::is_directory(file, ec)) {
    if (format != ImportFormat::kUnknown && format != ImportFormat::kTags) {
      all.problems.push_back(file + ": a directory, read only as tags");
      return;
    }
    source = ReadTagsSource(file);
  } else {
    std::string name = file == "-" ? "standard input" : file;
    std::string text;
    if (file == "-") {
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      std::ifstream stream(file, std::ios::binary);
      if (!stream) {
        all.problems.push_back(file + ": cannot be read (" +
                               (fs::exists(file, ec) ? "permission denied" : "no such file") + ")");
        return;
      }
      text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
      if (stream.bad()) {
        all.problems.push_back(file + ": cannot be read");
        return;
      }
    }
    if (format == ImportFormat::kUnknown) {
      format = DetectFormat(file == "-" ? "" : file, text);
      // Standard input is CSV unless its first bytes are JSON.
      if (file == "-" && format != ImportFormat::kJson && format != ImportFormat::kDiscogs)
        format = ImportFormat::kCsv;
    }
    switch (format) {
      case ImportFormat::kCsv:
        source = ReadCsvSource(name, text);
        break;
      case ImportFormat::kJson:
        source = ReadJsonSource(name, text);
        break;
      case ImportFormat::kDiscogs:
        source = ReadDiscogsSource(name, text);
        break;
      case ImportFormat::kCue:
        source = ReadCueSource(name, text);
        break;
      case ImportFormat::kTags:
        all.problems.push_back(name + ": not a directory: tags are read from a directory");
        return;
      case ImportFormat::kUnknown:
        all.problems.push_back(name + ": cannot tell its format: give --format");
        return;
    }
  }
  for (auto& item : source.items) all.items.push_back(std::move(item));
  for (auto& p : source.problems) all.problems.push_back(std::move(p));
  for (auto& w : source.warnings) all.warnings.push_back(std::move(w));
}

// The disc of --disc into the source; false when it has several candidates
// (listed on `out`) and none was chosen.
bool AddDisc(const Options& o, ImportSource& source, std::ostream& out, std::ostream& err) {
  DiscImportChoice disc = ReadDiscForImport(o.discRequest);
  if (!disc.candidates.empty()) {
    for (const std::string& w : disc.source.warnings) err << w << "\n";
    for (const std::string& p : disc.source.problems) err << p << "\n";
    for (const std::string& c : disc.candidates) out << c << "\n";
    err << "velm: the disc has "
        << Plural(static_cast<int>(disc.candidates.size()), "candidate", "candidates")
        << ": choose one with --release ID; nothing imported\n";
    return false;
  }
  for (auto& item : disc.source.items) source.items.push_back(std::move(item));
  for (auto& p : disc.source.problems) source.problems.push_back(std::move(p));
  for (auto& w : disc.source.warnings) source.warnings.push_back(std::move(w));
  return true;
}

int Import(const Options& o, const std::string& catalogue, std::istream& in, std::ostream& out,
           std::ostream& err) {
  ImportSource source;
  std::vector<std::string> files = o.files;
  if (files.empty() && !o.disc) files.push_back("-");
  for (const std::string& file : files) ReadSource(file, o, in, source);
  if (o.disc && !AddDisc(o, source, out, err)) return 1;

  const std::string where = catalogue + "/" + o.dataFile;
  std::vector<std::string> problems = source.problems;
  std::vector<CdRecord> stored;
  CatalogueLock lock;
  std::error_code ec;
  const bool exists = fs::is_directory(catalogue, ec);
  try {
    if (!exists && !o.dryRun) {
      if (std::string problem = MakeCatalogueDirectory(catalogue); !problem.empty()) {
        err << "velm: cannot make the catalogue directory " << catalogue << " (" << problem
            << ")\n";
        return 1;
      }
    }
    if (exists || !o.dryRun) {
      if (!o.dryRun) {
        // The one writer of the catalogue from here to the rename.
        lock = CatalogueLock::Take(catalogue);
        if (!lock.Held()) {
          err << lock.Refusal() << "\n";
          return 1;
        }
        if (!lock.Locked()) {
          err << "velm: " << catalogue << ": the catalogue cannot be locked for writing ("
              << std::strerror(lock.Error()) << "); nothing imported\n";
          return 1;
        }
      }
      StartDos(catalogue);
      if (FileExists(o.dataFile)) {
        const int attributes = GetAttributes(o.dataFile);
        if (attributes != 0 && attributes != kAttrArchive)
          problems.push_back(where + ": the data file is read-only");
        stored = ReadRecords(o.dataFile);
      }
    }
  } catch (const RunTimeError& e) {
    CloseAllFiles();
    err << "velm: " << where << ": cannot be read (" << ErrorText(e.number) << ")\n";
    return 1;
  }

  ImportPlan plan = PlanImport(stored, source.items, {o.replace, o.transliterate});
  problems.insert(problems.end(), plan.problems.begin(), plan.problems.end());
  for (const std::string& w : source.warnings) err << w << "\n";
  for (const std::string& n : plan.notes) err << n << "\n";
  if (!problems.empty()) {
    for (const std::string& p : problems) err << p << "\n";
    err << "velm: nothing imported: "
        << Plural(static_cast<int>(problems.size()), "problem", "problems") << "; " << where
        << " is as it was\n";
    return 1;
  }
  if (!o.dryRun && (plan.added > 0 || plan.replaced > 0)) {
    try {
      WriteRecords(o.dataFile, plan.records);
    } catch (const RunTimeError& e) {
      CloseAllFiles();
      err << "velm: " << where << ": the new data file cannot be written (" << ErrorText(e.number)
          << "); nothing imported, the data file is as it was\n";
      return 1;
    }
  }
  err << "velm: " << Plural(plan.added, "record", "records") << " added, " << plan.replaced
      << " replaced, " << plan.skipped << " skipped, " << Plural(plan.cut, "value", "values")
      << " cut" << (o.dryRun ? " (dry run: nothing written)" : "") << "\n";
  return 0;
}

}  // namespace

bool IsTransferCommand(const std::vector<std::string>& args) {
  return !args.empty() && (args.front() == "export" || args.front() == "import");
}

int RunTransferCommand(const std::vector<std::string>& args, const std::string& catalogueDirectory,
                       std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.empty() || (args.front() != "export" && args.front() != "import")) {
    err << "velm: the commands are export and import\n";
    return kBadOption;
  }
  Options o;
  if (std::string bad = ParseOptions(args, o); !bad.empty()) {
    err << BadOptionMessage(bad);
    return kBadOption;
  }
  if (o.help) {
    out << TransferUsage();
    return 0;
  }
  std::string catalogue = catalogueDirectory;
  while (catalogue.size() > 1 && catalogue.back() == '/') catalogue.pop_back();
  return o.command == "export" ? Export(o, catalogue, out, err)
                               : Import(o, catalogue, in, out, err);
}

std::string BadOptionMessage(const std::string& problem) {
  return "velm: " + problem + "\nTry 'velm --help' for more information.\n";
}

std::string TransferUsage() {
  return "       velm [--dir DIR] export [--format csv|json|html] [--file NAME] [--title TEXT]\n"
         "       velm [--dir DIR] import [FILE...] [--file NAME]\n"
         "                 [--format csv|json|discogs|tags|cue] [--replace] [--dry-run]\n"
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
