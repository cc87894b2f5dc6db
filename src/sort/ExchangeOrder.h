#pragma once
// Where the exchange sort leaves each record, worked out on the sort keys
// alone. The sort itself (for each position i, for each later position j,
// exchange the two records when the one at j comes first) moves the records
// of equal keys in its own way; the order computed here is exactly the one
// that sort gives, ties included, without its n(n - 1)/2 comparisons.
#include <cstdint>
#include <vector>

namespace velm {

// For ranks[p] the rank of the record at position p (from 0), the original
// position of the record that the exchange sort leaves at each position.
std::vector<std::int32_t> ExchangeSortOrder(const std::vector<std::int32_t>& ranks);

}  // namespace velm
