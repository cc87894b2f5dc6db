#include "records/SortKeys.h"

#include <algorithm>

#include "platform/pc/Cp437.h"

namespace velm {

namespace {

// The trimmed field a sort key is made of, not yet upper-cased.
std::string_view SortField(const CdRecord& rec, int field) {
  auto trimmed = [](std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  };
  auto first = [&] { return trimmed(std::string_view(rec.FirstName, kFirstNameWidth)); };
  auto last = [&] { return trimmed(std::string_view(rec.LastName, kLastNameWidth)); };
  std::string_view key;
  switch (field) {
    case 1:
      key = first();
      return key.empty() ? last() : key;
    case 2:
      key = last();
      return key.empty() ? first() : key;
    case 3:
      return trimmed(std::string_view(rec.Title, kTitleWidth));
    case 4:
      return trimmed(std::string_view(rec.Category, kCategoryWidth));
    default:
      return {};
  }
}

}  // namespace

std::string SortKey(const CdRecord& rec, int field) {
  return UpCase(SortField(rec, field));
}

void SortKeys::Reserve(std::size_t records, std::size_t bytes) {
  ends_.reserve(records);
  bytes_.reserve(bytes);
}

void SortKeys::Add(const CdRecord& rec, int field) {
  AppendUpCase(bytes_, SortField(rec, field));
  ends_.push_back(bytes_.size());
}

void SortKeys::Add(std::string_view key) {
  bytes_.append(key);
  ends_.push_back(bytes_.size());
}

std::vector<std::int32_t> SortKeys::Ranks(int order, const SortKeys* ties) const {
  const SortKeys& keys = *this;
  // Each key's first sixteen bytes, as two numbers that compare as the bytes
  // do (zeros after a short key), and its length. Where the numbers differ,
  // the keys differ the same way; where they agree and one key is no longer
  // than sixteen bytes, it is a beginning of the other (whatever follows it
  // there are zeros), so the shorter comes first. Only two longer keys alike
  // that far are compared byte by byte, from the seventeenth on.
  constexpr std::size_t kPrefix = 16;
  struct Entry {
    std::uint64_t high, low;
    std::uint32_t length;
    std::int32_t index;
  };
  auto bigEndian = [](std::string_view bytes, std::size_t from) {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      const std::size_t at = from + k;
      value = (value << 8) | (at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u);
    }
    return value;
  };
  std::vector<Entry> entries(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string_view key = keys[i];
    entries[i] = Entry{bigEndian(key, 0), bigEndian(key, 8), static_cast<std::uint32_t>(key.size()),
                       static_cast<std::int32_t>(i)};
  }
  // Text order is the order of the unsigned byte values, a shorter beginning
  // first: std::string_view's own comparison.
  auto compare = [&](const Entry& a, const Entry& b) -> int {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    if (a.low != b.low) return a.low < b.low ? -1 : 1;
    const auto i = static_cast<std::size_t>(a.index), j = static_cast<std::size_t>(b.index);
    int c = 0;
    if (a.length <= kPrefix || b.length <= kPrefix)
      c = a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
    else
      c = keys[i].substr(kPrefix).compare(keys[j].substr(kPrefix));
    if (c != 0 || ties == nullptr) return c;
    return (*ties)[i].compare((*ties)[j]);
  };
  std::sort(entries.begin(), entries.end(),
            [&](const Entry& a, const Entry& b) { return compare(a, b) < 0; });
  std::vector<std::int32_t> ranks(keys.size());
  std::int32_t rank = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (k > 0 && compare(entries[k - 1], entries[k]) != 0) ++rank;
    ranks[static_cast<std::size_t>(entries[k].index)] = rank;
  }
  if (order == 2)
    for (auto& r : ranks) r = rank - r;
  return ranks;
}

std::vector<std::int32_t> RankKeys(const std::vector<std::string>& keys, int order) {
  SortKeys all;
  for (const std::string& key : keys) all.Add(key);
  return all.Ranks(order);
}

}  // namespace velm
