#pragma once
// The pieces the export and import commands share: their options, the
// meaning of a file service's error, and the one way a message goes out.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "files/DiscImport.h"

namespace velm {

constexpr int kBadOption = 2;

struct TransferOptions {
  std::string command;  // "export" or "import"
  std::string format;   // as given; "" to tell it from each file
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
std::string ParseTransferOptions(const std::vector<std::string>& args, TransferOptions& o);

// What a run-time error of the file services means, for a message.
std::string FileErrorText(int number);

// "1 record", "2 records".
std::string Plural(long long n, const char* one, const char* many);

// One line of a message: whatever of the input it holds is shown escaped,
// so it stays one line and drives no terminal.
void Say(std::ostream& err, std::string_view line);

}  // namespace velm
