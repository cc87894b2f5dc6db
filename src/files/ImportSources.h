#pragma once
// The sources an import reads: CSV and JSON as exported, Discogs' collection
// export, the tags of ripped albums and cue sheets. Each turns its bytes (or
// its directory) into discs with places and gives every one it finds, with
// every problem, to a sink; none looks at the catalogue or applies the
// import's rules.
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "files/Import.h"

namespace velm {

// Where a reader puts what it finds.
class ImportSink {
 public:
  virtual ~ImportSink() = default;
  // One disc (the reader may use the item again for the next); false when
  // the import needs no more (the reader stops).
  virtual bool Disc(const ImportItem& item) = 0;
  // True once the sink takes no more discs.
  virtual bool Full() const { return false; }
  // A problem stops the import; a warning does not. One line, with its place.
  virtual void Problem(std::string line) = 0;
  virtual void Warning(std::string line) = 0;
};

// A sink that keeps everything: a whole source in memory, for tests and
// small callers.
class CollectedSource : public ImportSink {
 public:
  bool Disc(const ImportItem& item) override;
  void Problem(std::string line) override;
  void Warning(std::string line) override;
  ImportSource source;
};

// The bytes of a stream a block at a time.
class InputBlocks {
 public:
  explicit InputBlocks(std::istream& in) : in_(in) {}
  // The first bytes (up to a block), for telling the format; the first
  // block Next gives starts with them again.
  std::string_view First();
  // The next block; empty at the end (or after a failure).
  std::string_view Next();
  bool Failed() const { return failed_; }

 private:
  std::istream& in_;
  std::vector<char> buffer_;
  std::size_t firstSize_ = 0;
  bool firstRead_ = false;
  bool firstGiven_ = false;
  bool failed_ = false;
};

// One source of an import, as a reader gets it.
struct SourceInput {
  std::string name;              // as messages show it ("standard input" for -)
  std::string path;              // the host path (of a directory, for tags)
  InputBlocks* bytes = nullptr;  // the content; null for a directory
};

// The readers of the formats (the table of formats names them).
void ReadCsv(const SourceInput& in, ImportSink& sink);
void ReadDiscogs(const SourceInput& in, ImportSink& sink);
void ReadJson(const SourceInput& in, ImportSink& sink);
void ReadCue(const SourceInput& in, ImportSink& sink);
// Every directory at or under in.path that holds audio files is one disc.
void ReadTags(const SourceInput& in, ImportSink& sink);

// The same on a whole text (or a directory), everything collected.
ImportSource ReadCsvSource(const std::string& name, const std::string& text);
ImportSource ReadDiscogsSource(const std::string& name, const std::string& text);
ImportSource ReadJsonSource(const std::string& name, const std::string& text);
ImportSource ReadCueSource(const std::string& name, const std::string& text);
ImportSource ReadTagsSource(const std::string& directory);

// An artist as Discogs writes it without its numeric suffix: "Name (2)" is Name.
std::string WithoutDiscogsSuffix(const std::string& artist);

}  // namespace velm
