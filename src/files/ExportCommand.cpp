/*
 * Runs the export command: it checks the catalogue directory and the data file, then sends the
 * records through ExportHtml or an ExportWriter to the output. Messages go to err, so that out
 * carries only the export, and the return value is 0 on success and 1 on a failure.
 */
#include "files/ExportCommand.h"

#include <filesystem>

#include "files/Export.h"
#include "files/HtmlPage.h"
#include "files/TransferDataFile.h"
#include "platform/dos/Dos.h"
#include "platform/pc/Errors.h"

namespace velm {

int RunExport(const TransferOptions& o, const std::string& catalogue, std::ostream& out,
              std::ostream& err) {
  namespace fs = std::filesystem;
  const std::string where = catalogue + "/" + o.dataFile;
  std::error_code ec;
  if (!fs::is_directory(catalogue, ec)) {
    Say(err, "velm: no catalogue directory " + catalogue);
    return 1;
  }
  try {
    StartDos(catalogue);
    const DataFileFacts facts = LookAtDataFile(o.dataFile);
    if (!facts.exists) {
      Say(err, "velm: no data file " + where);
      return 1;
    }
    if (std::string refusal = DataFileRefusal(facts, where, "nothing exported"); !refusal.empty()) {
      Say(err, refusal);
      return 1;
    }
    // Bytes after the last whole record bring a message but no failure: the whole records are
    // still exported.
    if (facts.tail != 0)
      Say(err, "velm: " + where + ": " + Plural(facts.tail, "byte", "bytes") +
                   " after its last whole record, not exported");
    if (o.format == "html") {
      // The page holds every disc at once.
      ExportHtml(ReadDataFile(o.dataFile, facts.records), o.hasTitle ? o.title : o.dataFile, out);
      out.flush();
    } else {
      ExportWriter writer(o.format == "json" ? ExportFormat::kJson : ExportFormat::kCsv, out);
      ReadDataFileBlocks(o.dataFile, facts.records, [&](const CdRecord* block, std::int32_t n) {
        writer.Write(block, static_cast<std::size_t>(n));
      });
      writer.Finish();
    }
  } catch (const RunTimeError& e) {
    CloseAllFiles();
    Say(err, "velm: " + where + ": cannot be read (" + FileErrorText(e.number) + ")");
    return 1;
  }
  // Both branches have flushed out by now, so a write that failed late shows in the stream's state
  // here.
  if (!out) {
    Say(err, "velm: the export could not be written");
    return 1;
  }
  return 0;
}

}  // namespace velm
