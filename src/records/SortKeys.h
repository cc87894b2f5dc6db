#pragma once
// The sort key of a record and the dense ranks of many keys: the order of
// the Sort command, which the exported web page carries too.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/Record.h"

namespace velm {

// The sort key of a record for a sort field (1 first name, 2 last name,
// 3 title, 4 category): the field without trailing spaces, upper-cased; an
// empty first or last name gives way to the other name.
std::string SortKey(const CdRecord& rec, int field);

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
  // Dense ranks of the keys in the order of the sort: 0 for the keys that
  // come first. Order 1 ascending, 2 descending; equal keys share a rank,
  // unless `ties` (keys of the same records) tells them apart. Text order is
  // the order of the unsigned byte values, a beginning before the longer key.
  std::vector<std::int32_t> Ranks(int order, const SortKeys* ties = nullptr) const;
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;
};

// Dense ranks of the keys, as SortKeys::Ranks gives them.
std::vector<std::int32_t> RankKeys(const std::vector<std::string>& keys, int order);

}  // namespace velm
