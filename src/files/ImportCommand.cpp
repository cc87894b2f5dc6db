/*
 * Turns the sources named on the command line into one plan and writes that plan to the data file
 * only if nothing at all went wrong. RunImport settles a disc with several candidates before the
 * catalogue is touched, then passes RunImportOf a function that feeds the sources to a sink.
 * RunImportOf takes the lock, checks the data file, gives the planner the stored records and then
 * the new discs, and gathers problems from all stages before it decides. The stored records have
 * to reach the planner before the sources do.
 */
#include "files/ImportCommand.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "files/Import.h"
#include "files/ImportFormats.h"
#include "files/ImportSources.h"
#include "files/TransferDataFile.h"
#include "files/TransferText.h"
#include "platform/dos/Dos.h"
#include "platform/pc/Errors.h"
#include "platform/process/Catalogue.h"
#include "platform/process/CatalogueLock.h"
#include "records/DataFile.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

// What the sources find goes straight into the plan; their problems and
// warnings wait for the report.
class PlanSink : public ImportSink {
 public:
  // Holds a reference, so the planner has to outlive the sink. The false that Add returns travels
  // back through Disc to the reader, which stops there.
  explicit PlanSink(ImportPlanner& planner) : planner_(planner) {}
  bool Disc(const ImportItem& item) override { return planner_.Add(item); }
  bool Full() const override { return planner_.Full(); }
  void Problem(std::string line) override { problems.push_back(std::move(line)); }
  void Warning(std::string line) override { warnings.push_back(std::move(line)); }
  std::vector<std::string> problems, warnings;

 private:
  ImportPlanner& planner_;
};

// Where a dry run's records go: nowhere.
class NoRecords : public PlannedRecords {
 public:
  // The planner still does its full work on a dry run, so the counts and problems are reported
  // while the records are dropped here.
  void Append(const CdRecord&) override {}
  void Replace(std::size_t, const CdRecord&) override {}
};

// Reads one FILE of the command line (or standard input) into the plan.
void ReadSource(const std::string& file, const TransferOptions& o, std::istream& in,
                ImportSink& sink) {
  const ImportFormat* format = o.format.empty() ? nullptr : ImportFormatNamed(o.format);
  std::error_code ec;
  if (file != "-" && fs::is_directory(file, ec)) {
    // With --format csv and a directory, the run ends in this problem; --format tags goes on to
    // the reader.
    if (format != nullptr && !format->directory) {
      sink.Problem(file + ": a directory, read only as tags");
      return;
    }
    // Without --format the first directory entry of the table is taken. The table must hold one,
    // since the pointer is used right after the loop.
    for (const ImportFormat& f : ImportFormats())
      if (format == nullptr && f.directory) format = &f;
    format->read(SourceInput{file, file, nullptr}, sink);
    return;
  }
  const std::string name = file == "-" ? "standard input" : file;
  std::ifstream stream;
  if (file != "-") {
    stream.open(file, std::ios::binary);
    if (!stream) {
      sink.Problem(file + ": cannot be read (" +
                   (fs::exists(file, ec) ? "permission denied" : "no such file") + ")");
      return;
    }
  }
  // Looking at First() for the detection consumes nothing: the reader's first Next() returns that
  // same block, so standard input needs no rewinding.
  InputBlocks blocks(file == "-" ? in : stream);
  if (format == nullptr) format = DetectFormat(file == "-" ? "" : file, blocks.First());
  if (format == nullptr) {
    sink.Problem(name + ": cannot tell its format: give --format");
    return;
  }
  // Detection passes over directory formats, so this is reached by --format tags given with a file
  // or standard input.
  if (format->directory) {
    sink.Problem(name + ": not a directory: tags are read from a directory");
    return;
  }
  format->read(SourceInput{name, file, &blocks}, sink);
  // Asked only after the reader is done, because a failed read gives the reader an empty block,
  // which looks just like the end of the text. Without this a half-read source would count as
  // whole.
  if (blocks.Failed()) sink.Problem(name + ": cannot be read");
}

// Takes the catalogue for the import: its directory made, its lock held,
// the DOS services started in it. "" when done, else the message.
std::string TakeCatalogue(const TransferOptions& o, const std::string& catalogue, bool exists,
                          CatalogueLock& lock) {
  // A dry run makes no directory and takes no lock, but still starts the DOS services, which
  // reading the stored records needs.
  if (!exists && !o.dryRun) {
    if (std::string problem = MakeCatalogueDirectory(catalogue); !problem.empty())
      return "velm: cannot make the catalogue directory " + catalogue + " (" + problem + ")";
  }
  if (!o.dryRun) {
    // The one writer of the catalogue from here to the rename.
    lock = CatalogueLock::Take(catalogue);
    // Two separate refusals: a lock not held brings its own message, while one held but not locked
    // is explained by its system error number.
    if (!lock.Held()) return lock.Refusal();
    if (!lock.Locked())
      return "velm: " + catalogue + ": the catalogue cannot be locked for writing (" +
             std::strerror(lock.Error()) + "); nothing imported";
  }
  StartDos(catalogue);
  return "";
}

}  // namespace

int RunImport(const TransferOptions& o, const std::string& catalogue, std::istream& in,
              std::ostream& out, std::ostream& err) {
  // The disc first: with several candidates there is nothing to import.
  DiscImportChoice disc;
  // Without --disc the choice stays empty, and the loops over it further down do nothing.
  if (o.disc) {
    disc = ReadDiscForImport(o.discRequest);
    if (!disc.candidates.empty()) {
      for (const std::string& w : disc.source.warnings) Say(err, w);
      for (const std::string& p : disc.source.problems) Say(err, p);
      for (const std::string& c : disc.candidates) out << ShownText(c) << "\n";
      Say(err,
          "velm: the disc has " +
              Plural(static_cast<long long>(disc.candidates.size()), "candidate", "candidates") +
              ": choose one with --release ID; nothing imported");
      return 1;
    }
  }
  return RunImportOf(
      o, catalogue,
      [&](ImportSink& sink) {
        std::vector<std::string> files = o.files;
        // Standard input is read only when neither a FILE nor --disc is given, so --disc alone
        // does not wait for input.
        if (files.empty() && !o.disc) files.push_back("-");
        for (const std::string& file : files) {
          ReadSource(file, o, in, sink);
          if (sink.Full()) return;
        }
        for (const std::string& w : disc.source.warnings) sink.Warning(w);
        for (const std::string& p : disc.source.problems) sink.Problem(p);
        for (const ImportItem& item : disc.source.items)
          if (!sink.Disc(item)) return;
      },
      err);
}

int RunImportOf(const TransferOptions& o, const std::string& catalogue, const ImportReading& read,
                std::ostream& err) {
  const std::string where = catalogue + "/" + o.dataFile;
  std::vector<std::string> problems;
  DataFileFacts facts;
  // Declared before the replacement and so destroyed after it: the lock lasts until the new file
  // is put in place or dropped.
  CatalogueLock lock;
  std::error_code ec;
  const bool exists = fs::is_directory(catalogue, ec);
  auto cannotBeRead = [&](const RunTimeError& e) {
    CloseAllFiles();
    Say(err, "velm: " + where + ": cannot be read (" + FileErrorText(e.number) + ")");
    return 1;
  };
  try {
    // A dry run on a catalogue that does not exist skips all of this. The facts then keep their
    // defaults and the discs are planned against no stored records.
    if (exists || !o.dryRun) {
      if (std::string refusal = TakeCatalogue(o, catalogue, exists, lock); !refusal.empty()) {
        Say(err, refusal);
        return 1;
      }
      facts = LookAtDataFile(o.dataFile);
      if (std::string refusal = DataFileRefusal(facts, where, "nothing imported");
          !refusal.empty()) {
        Say(err, refusal);
        return 1;
      }
      // These two are collected instead of returned at once, so the user sees them together with
      // the problems of the sources. Either one is enough to stop the write.
      if (facts.exists) {
        if (!DataFileWritable(o.dataFile))
          problems.push_back(where + ": the data file is read-only");
        if (facts.tail != 0)
          problems.push_back(where + ": " + Plural(facts.tail, "byte", "bytes") +
                             " after its last whole record: a torn data file is not rewritten");
      }
    }
  } catch (const RunTimeError& e) {
    return cannotBeRead(e);
  }

  // The new file is written as the plan goes, and put in place only at the
  // end, when the plan has no problem.
  NoRecords nowhere;
  std::optional<DataFileReplacement> replacement;
  // Left empty on a dry run, which sends the planner's records to `nowhere` and also skips the Put
  // below.
  if (!o.dryRun) replacement.emplace(o.dataFile, where);
  ImportPlanner planner(replacement ? static_cast<PlannedRecords&>(*replacement) : nowhere,
                        {o.replace, o.transliterate}, where);
  if (facts.exists) {
    try {
      ReadDataFileBlocks(o.dataFile, facts.records,
                         [&planner](const CdRecord* block, std::int32_t n) {
                           planner.Keep(block, static_cast<std::size_t>(n));
                         });
    } catch (const RunTimeError& e) {
      return cannotBeRead(e);
    }
  }
  PlanSink sink(planner);
  read(sink);
  ImportPlan plan = planner.Finish();

  // Problems are listed in the order they arise: the data file, the sources, then the plan.
  problems.insert(problems.end(), sink.problems.begin(), sink.problems.end());
  problems.insert(problems.end(), plan.problems.begin(), plan.problems.end());
  for (const std::string& w : sink.warnings) Say(err, w);
  for (const std::string& n : plan.notes) Say(err, n);
  if (!problems.empty()) {
    for (const std::string& p : problems) Say(err, p);
    if (!plan.advice.empty()) Say(err, plan.advice);
    Say(err, "velm: nothing imported: " +
                 Plural(static_cast<long long>(problems.size()), "problem", "problems") + "; " +
                 where + " is as it was");
    return 1;
  }
  // If every disc was skipped there is nothing to put, and the data file is left untouched.
  if (replacement && (plan.added > 0 || plan.replaced > 0)) {
    // Lives until this block is left, so it covers the whole Put and also the clean-up and message
    // after a failure.
    HeldSignals held;
    try {
      replacement->Put(held);
    } catch (const WriteInterrupted& e) {
      // The unfinished replacement is dropped first, then the files are closed, and only then is
      // the message given.
      replacement.reset();
      CloseAllFiles();
      Say(err, "velm: stopped by signal " + std::to_string(e.signal) + "; nothing imported, " +
                   where + " is as it was");
      // The shell's convention for a death by signal: signal 2 gives status 130.
      return 128 + e.signal;
    } catch (const RunTimeError& e) {
      replacement.reset();
      CloseAllFiles();
      Say(err, "velm: " + where + ": the new data file cannot be written (" +
                   FileErrorText(e.number) + "); nothing imported, the data file is as it was");
      return 1;
    }
  }
  Say(err, "velm: " + Plural(plan.added, "record", "records") + " added, " +
               std::to_string(plan.replaced) + " replaced, " + std::to_string(plan.skipped) +
               " skipped, " + Plural(plan.cut, "value", "values") + " cut" +
               (o.dryRun ? " (dry run: nothing written)" : ""));
  return 0;
}

}  // namespace velm
