#pragma once
// Where the exchange sort leaves each record, worked out on the sort keys
// alone. The sort itself (for each position i, for each later position j,
// exchange the two records when the one at j comes first) moves the records
// of equal keys in its own way; the order computed here is exactly the one
// that sort gives, ties included, without its n(n - 1)/2 comparisons.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/DataFile.h"  // SortKey
#include "records/Record.h"

namespace velm {

// The sort keys of a whole file side by side in one buffer: one allocation
// for all of them rather than one a record, and keys that lie together when
// they are compared.
class SortKeys {
 public:
  void Reserve(std::size_t records, std::size_t bytes);
  // The key of the record, as SortKey gives it.
  void Add(const CdRecord& rec, int field);
  void Add(std::string_view key);
  std::size_t size() const { return ends_.size(); }
  // Dense ranks of the keys, as RankKeys gives them.
  std::vector<std::int32_t> Ranks(int order) const;
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;
};

// Dense ranks of the keys in the order of the sort: 0 for the keys that come
// first. Order 1 ascending, 2 descending; equal keys share a rank.
std::vector<std::int32_t> RankKeys(const std::vector<std::string>& keys, int order);

// For ranks[p] the rank of the record at position p (from 0), the original
// position of the record that the exchange sort leaves at each position.
std::vector<std::int32_t> ExchangeSortOrder(const std::vector<std::int32_t>& ranks);

}  // namespace velm
