#include "files/Export.h"

#include <nlohmann/json.hpp>

#include "files/Csv.h"
#include "files/TransferText.h"

namespace velm {

const char* const kTransferFieldNames[4] = {"first_name", "last_name", "title", "category"};

std::string TrackColumnName(int k) {
  return "track_" + std::to_string(k);
}

namespace {

std::vector<std::string> Values(const CdRecord& rec) {
  std::vector<std::string> v = {FieldToUtf8(Raw(rec.FirstName)), FieldToUtf8(Raw(rec.LastName)),
                                FieldToUtf8(Raw(rec.Title)), FieldToUtf8(Raw(rec.Category))};
  for (const auto& song : rec.Song) v.push_back(FieldToUtf8(Raw(song)));
  return v;
}

void WriteRow(const std::vector<std::string>& fields, std::ostream& out) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += CsvField(fields[i]);
  }
  line += "\r\n";
  out << line;
}

}  // namespace

void ExportCsv(const std::vector<CdRecord>& records, std::ostream& out) {
  std::vector<std::string> header(std::begin(kTransferFieldNames), std::end(kTransferFieldNames));
  for (int k = 1; k <= kTrackCount; ++k) header.push_back(TrackColumnName(k));
  WriteRow(header, out);
  for (const CdRecord& rec : records) WriteRow(Values(rec), out);
}

void ExportJson(const std::vector<CdRecord>& records, std::ostream& out) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const CdRecord& rec : records) {
    std::vector<std::string> v = Values(rec);
    nlohmann::ordered_json item;
    for (int i = 0; i < 4; ++i) item[kTransferFieldNames[i]] = v[static_cast<std::size_t>(i)];
    std::size_t last = v.size();
    while (last > 4 && v[last - 1].empty()) --last;
    item["tracks"] = nlohmann::ordered_json::array();
    for (std::size_t i = 4; i < last; ++i) item["tracks"].push_back(v[i]);
    all.push_back(std::move(item));
  }
  out << all.dump(2) << "\n";
}

}  // namespace velm
