/*
 * Turns records into CSV or JSON text in a memory buffer and passes it to the stream in large
 * blocks. The constructor puts the CSV header line or the opening bracket into the buffer, Write
 * appends records and may be called once per block of them, and Finish closes the document. Finish
 * has to be called last: the end of the text stays in the buffer until then, and the class has no
 * destructor that writes it.
 */
#include "files/Export.h"

#include <string_view>

#include "files/Csv.h"
#include "files/TransferText.h"

namespace velm {

const char* const kTransferFieldNames[4] = {"first_name", "last_name", "title", "category"};

std::string TrackColumnName(int k) {
  return "track_" + std::to_string(k);
}

namespace {

constexpr std::size_t kOutputBlock = 256 * 1024;

// A field that exports as "": only spaces and the bytes that read as spaces.
bool Blank(std::string_view field) {
  for (char c : field)
    if (c != ' ' && c != '\0' && c != '\xFF') return false;
  return true;
}

// A JSON string of a converted field: only the quote and the backslash need
// escaping, since every control byte exports as its glyph.
void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  std::size_t from = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    // Both are ASCII and cannot occur inside a multi-byte UTF-8 sequence, so testing byte by byte
    // is enough.
    if (c == '"' || c == '\\') {
      out.append(utf8.data() + from, i - from);
      out += '\\';
      out += c;
      from = i + 1;
    }
  }
  out.append(utf8.data() + from, utf8.size() - from);
  out += '"';
}

}  // namespace

ExportWriter::ExportWriter(ExportFormat format, std::ostream& out) : format_(format), out_(out) {
  // Write flushes only after a whole record, so the buffer can pass the block size by part of a
  // record; the extra 8192 bytes give room for that.
  buffer_.reserve(kOutputBlock + 8192);
  if (format_ == ExportFormat::kCsv) {
    for (int i = 0; i < 4; ++i) {
      if (i > 0) buffer_ += ',';
      buffer_ += kTransferFieldNames[i];
    }
    for (int k = 1; k <= kTrackCount; ++k) buffer_ += "," + TrackColumnName(k);
    buffer_ += "\r\n";
  } else {
    buffer_ += '[';
  }
}

void ExportWriter::Write(const CdRecord* records, std::size_t count) {
  std::string value;
  for (std::size_t r = 0; r < count; ++r) {
    const CdRecord& rec = records[r];
    if (format_ == ExportFormat::kCsv) {
      bool first = true;
      EachField(rec, [&](std::string_view field) {
        if (!first) buffer_ += ',';
        first = false;
        value.clear();
        AppendFieldUtf8(value, field);
        AppendCsvField(buffer_, value);
      });
      buffer_ += "\r\n";
    } else {
      // written_ grows only after the loop, so written_ + r is the record's index over all calls,
      // and only the very first record gets no comma before it.
      buffer_ += written_ + r == 0 ? "\n  {\n" : ",\n  {\n";
      const std::string_view heads[4] = {RawField(rec.FirstName), RawField(rec.LastName),
                                         RawField(rec.Title), RawField(rec.Category)};
      for (int i = 0; i < 4; ++i) {
        buffer_ += "    \"";
        buffer_ += kTransferFieldNames[i];
        buffer_ += "\": ";
        value.clear();
        AppendFieldUtf8(value, heads[i]);
        AppendJsonString(buffer_, value);
        buffer_ += ",\n";
      }
      // Empty tracks after the last one with text are left out.
      int last = kTrackCount;
      while (last > 0 && Blank(RawField(rec.Song[last - 1]))) --last;
      if (last == 0) {
        buffer_ += "    \"tracks\": []\n  }";
      } else {
        buffer_ += "    \"tracks\": [";
        for (int k = 0; k < last; ++k) {
          buffer_ += k == 0 ? "\n      " : ",\n      ";
          value.clear();
          AppendFieldUtf8(value, RawField(rec.Song[k]));
          AppendJsonString(buffer_, value);
        }
        buffer_ += "\n    ]\n  }";
      }
    }
    if (buffer_.size() >= kOutputBlock) Flush();
  }
  written_ += count;
}

void ExportWriter::Flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

void ExportWriter::Finish() {
  // Without records the whole document is "[]" on one line.
  if (format_ == ExportFormat::kJson) buffer_ += written_ == 0 ? "]\n" : "\n]\n";
  Flush();
  out_.flush();
}

}  // namespace velm
