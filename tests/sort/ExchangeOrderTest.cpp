#include "sort/ExchangeOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace velm {
namespace {

// The literal exchange sort, kept as the oracle, on ranks: for each
// position i, each later j; exchange when the one at j comes first.
std::vector<std::int32_t> LiteralOrder(const std::vector<std::int32_t>& ranks) {
  std::vector<std::int32_t> at(ranks.size());
  std::iota(at.begin(), at.end(), 0);
  for (std::size_t i = 0; i + 1 < at.size(); ++i)
    for (std::size_t j = i + 1; j < at.size(); ++j)
      if (ranks[static_cast<std::size_t>(at[j])] < ranks[static_cast<std::size_t>(at[i])])
        std::swap(at[i], at[j]);
  return at;
}

// Dense ranks, as RankKeys gives them.
void Densify(std::vector<std::int32_t>& ranks) {
  std::vector<std::int32_t> seen(ranks.begin(), ranks.end());
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  for (auto& r : ranks)
    r = static_cast<std::int32_t>(std::lower_bound(seen.begin(), seen.end(), r) - seen.begin());
}

TEST(ExchangeOrderTest, NamedCases) {
  // blue, Alpha, ALPHA: the two equal keys keep their order.
  EXPECT_EQ(ExchangeSortOrder({1, 0, 0}), (std::vector<std::int32_t>{1, 2, 0}));
  // B1, B2, A: the equal B keys change places.
  EXPECT_EQ(ExchangeSortOrder({1, 1, 0}), (std::vector<std::int32_t>{2, 1, 0}));
  EXPECT_TRUE(ExchangeSortOrder({}).empty());
  EXPECT_EQ(ExchangeSortOrder({0}), (std::vector<std::int32_t>{0}));
}

// The order computed on the keys is the literal sort's order, over many
// random files: short and long, few and many distinct keys, runs already in
// order or in reverse, all keys equal.
TEST(ExchangeOrderTest, MatchesTheLiteralSortOnRandomRanks) {
  std::mt19937 gen(20261220);
  int cases = 0;
  for (int n = 0; n <= 40; ++n) {
    for (int distinct : {1, 2, 3, 5, 8, 40}) {
      for (int trial = 0; trial < 60; ++trial, ++cases) {
        std::uniform_int_distribution<int> pick(0, distinct - 1);
        std::vector<std::int32_t> ranks(static_cast<std::size_t>(n));
        for (auto& r : ranks) r = pick(gen);
        if (trial % 6 == 1) std::sort(ranks.begin(), ranks.end());
        if (trial % 6 == 2) std::sort(ranks.rbegin(), ranks.rend());
        Densify(ranks);
        ASSERT_EQ(ExchangeSortOrder(ranks), LiteralOrder(ranks))
            << "n " << n << " distinct " << distinct << " trial " << trial;
      }
    }
  }
  // Longer files, where the queue of moved records turns round many times.
  for (int trial = 0; trial < 300; ++trial, ++cases) {
    int n = std::uniform_int_distribution<int>(50, 400)(gen);
    int distinct = std::uniform_int_distribution<int>(1, n)(gen);
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    std::vector<std::int32_t> ranks(static_cast<std::size_t>(n));
    for (auto& r : ranks) r = pick(gen);
    Densify(ranks);
    ASSERT_EQ(ExchangeSortOrder(ranks), LiteralOrder(ranks)) << "n " << n << " trial " << trial;
  }
  // Large files with ties of every size, and blocks of one key in a row.
  for (int n : {500, 1000, 2000}) {
    for (int distinct : {2, 7, 31, 45, 300, n}) {
      for (int shape = 0; shape < 3; ++shape, ++cases) {
        std::vector<std::int32_t> ranks(static_cast<std::size_t>(n));
        std::uniform_int_distribution<int> pick(0, distinct - 1);
        for (auto& r : ranks) r = pick(gen);
        if (shape == 1) {
          // Runs of equal keys.
          for (int k = 0; k < n; ++k) ranks[static_cast<std::size_t>(k)] = (k / 13 * 7) % distinct;
        } else if (shape == 2) {
          // The keys dealt round and round.
          for (int k = 0; k < n; ++k)
            ranks[static_cast<std::size_t>(k)] = distinct - 1 - k % distinct;
        }
        Densify(ranks);
        ASSERT_EQ(ExchangeSortOrder(ranks), LiteralOrder(ranks))
            << "n " << n << " distinct " << distinct << " shape " << shape;
      }
    }
  }
  EXPECT_GT(cases, 10000);
}

}  // namespace
}  // namespace velm
