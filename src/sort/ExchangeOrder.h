#pragma once
// Where the exchange sort leaves each record, worked out on the sort keys
// alone. The sort itself (for each position i, for each later position j,
// exchange the two records when the one at j comes first) moves the records
// of equal keys in its own way; the order computed here is exactly the one
// that sort gives, ties included, without its n(n - 1)/2 comparisons.
#include <cstdint>
#include <string>
#include <vector>

#include "records/Record.h"

namespace velm {

// The sort key of a record for a sort field (1 first name, 2 last name,
// 3 title, 4 category): the field without trailing spaces, upper-cased; an
// empty first or last name gives way to the other name.
std::string SortKey(const CdRecord& rec, int field);

// Dense ranks of the keys in the order of the sort: 0 for the keys that come
// first. Order 1 ascending, 2 descending; equal keys share a rank.
std::vector<std::int32_t> RankKeys(const std::vector<std::string>& keys, int order);

// For ranks[p] the rank of the record at position p (from 0), the original
// position of the record that the exchange sort leaves at each position.
std::vector<std::int32_t> ExchangeSortOrder(const std::vector<std::int32_t>& ranks);

}  // namespace velm
