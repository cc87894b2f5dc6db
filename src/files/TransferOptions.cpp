/*
 * Turns the words of an export or import command into a TransferOptions and supplies the small
 * text helpers for its messages. The parser walks the words once from left to right, and words
 * that carry a value may consume the next one. It stops at the first problem and returns its text,
 * leaving in the struct whatever was set before it. Checks between options wait until the loop has
 * ended, so options may come in any order.
 */
#include "files/TransferOptions.h"

#include "files/ChooseDataFile.h"
#include "files/HtmlPage.h"
#include "files/ImportFormats.h"
#include "files/TransferText.h"
#include "platform/pc/Errors.h"

namespace velm {

std::string ParseTransferOptions(const std::vector<std::string>& args, TransferOptions& o) {
  // The command word must be there: front() on an empty list is undefined.
  o.command = args.front();
  const bool import = o.command == "import";
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool hasValue = false;
    // Only words starting with "--" are split, at their first "=": "--title=A=B" gives the value
    // "A=B", while a file called "a=b.csv" stays whole.
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      hasValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= args.size()) return false;
      // Moving i past the value keeps the loop from reading it again as an option or a file.
      value = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a later bad option is still reported.
      o.help = true;
    } else if (a == "--format") {
      if (!takeValue() || value.empty()) return "--format needs a format";
      o.format = value;
      if (import ? ImportFormatNamed(value) == nullptr
                 : (value != "csv" && value != "json" && value != "html"))
        return "unknown format \"" + value + "\"";
    } else if (a == "--file") {
      if (!takeValue()) return "--file needs a data file name";
      // A name as the File command takes it, in the catalogue directory:
      // no path, only the characters of a DOS file name.
      if (!IsDataFileEntry(value))
        return "--file \"" + value +
               "\": not a data file name (the File command's characters, no path)";
      o.dataFile = DataFileNameFor(value);
      if (o.dataFile.empty()) return "\"" + value + "\" names no data file";
    } else if (!import && a == "--title") {
      if (!takeValue() || value.empty()) return "--title needs a text";
      if (std::string bad = PageTitleProblem(value); !bad.empty()) return bad;
      o.title = value;
      o.hasTitle = true;
    } else if (import && !hasValue && a == "--replace") {
      // With a value, as in "--replace=yes", the test fails and the word ends as an unknown
      // option.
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
        // A plain word directly after --disc is taken as its source, never as a file; "--disc -"
        // leaves the "-" for the file list.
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
      // args[i] still holds the word as typed, with the "=value" that was cut from a.
      return "unknown option \"" + args[i] + "\" for " + o.command;
    }
  }
  if (!o.disc && (!o.discRequest.releaseId.empty() || o.discRequest.offline))
    return std::string(o.discRequest.offline ? "--offline" : "--release") + " goes with --disc";
  // The format starts out empty, so a title without any --format is refused too.
  if (o.hasTitle && o.format != "html") return "--title is for --format html";
  return "";
}

std::string FileErrorText(int number) {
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

std::string Plural(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void Say(std::ostream& err, std::string_view line) {
  err << ShownText(line) << '\n';
}

}  // namespace velm
