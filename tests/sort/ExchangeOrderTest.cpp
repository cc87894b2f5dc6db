#include "sort/ExchangeOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

#include "support/Session.h"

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

TEST(ExchangeOrderTest, KeysFollowTheFieldRules) {
  using test::MakeRecord;
  CdRecord r = MakeRecord("", "zephyr", " the title", "rock");
  EXPECT_EQ(SortKey(r, 1), "ZEPHYR");  // empty first name: the last name
  EXPECT_EQ(SortKey(r, 2), "ZEPHYR");
  EXPECT_EQ(SortKey(r, 3), " THE TITLE");  // a leading space stays
  EXPECT_EQ(SortKey(r, 4), "ROCK");
  CdRecord s = MakeRecord("\x84t\x82", "", "", "");
  EXPECT_EQ(SortKey(s, 2), "\x8eT\x90");  // empty last name: the first name, accents upper-cased
  EXPECT_EQ(SortKey(s, 4), "");
}

TEST(ExchangeOrderTest, RanksAscendingAndDescending) {
  std::vector<std::string> keys = {"B", "A", "", "B", "\x8e"};
  EXPECT_EQ(RankKeys(keys, 1), (std::vector<std::int32_t>{2, 1, 0, 2, 3}));
  EXPECT_EQ(RankKeys(keys, 2), (std::vector<std::int32_t>{1, 2, 3, 1, 0}));
  EXPECT_TRUE(RankKeys({}, 1).empty());
}

// The keys side by side are the keys one by one, and their ranks are the
// ranks of plain text order: keys that agree for sixteen bytes and more,
// keys that end inside those sixteen bytes, and zero bytes (which a short
// key's unused bytes are also compared as) among them.
TEST(ExchangeOrderTest, KeysSideBySideRankAsPlainTextOrder) {
  std::mt19937 gen(16);
  const std::string alphabet("\0\x01 aAzZ\x84\x8e\xff", 10);
  std::vector<std::string> keys;
  SortKeys together;
  for (int k = 0; k < 3000; ++k) {
    std::string key = gen() % 2 ? std::string(16, 'P') : std::string();
    const std::size_t length = gen() % 24;
    for (std::size_t i = 0; i < length; ++i) key += alphabet[gen() % alphabet.size()];
    keys.push_back(key);
    together.Add(key);
  }
  // Keys that look alike once their unused bytes are taken as zeros.
  for (const std::string& key :
       {std::string("A"), std::string("A\0", 2), "A" + std::string(20, '\0'),
        "A" + std::string(20, '\0') + "B", std::string(16, 'P'), std::string(16, 'P') + '\0',
        std::string(17, 'P'), std::string()}) {
    keys.push_back(key);
    together.Add(key);
  }
  auto byteLess = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  };
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end(), byteLess);
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (int order : {1, 2}) {
    std::vector<std::int32_t> ranks = together.Ranks(order);
    ASSERT_EQ(ranks.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const auto at = static_cast<std::int32_t>(
          std::lower_bound(sorted.begin(), sorted.end(), keys[i], byteLess) - sorted.begin());
      const std::int32_t expected =
          order == 1 ? at : static_cast<std::int32_t>(sorted.size()) - 1 - at;
      ASSERT_EQ(ranks[i], expected) << "key " << i << " order " << order;
    }
  }

  // Added from records, they are SortKey's keys.
  using test::MakeRecord;
  SortKeys fromRecords;
  std::vector<CdRecord> records = {MakeRecord("", "zephyr", " the title", "rock"),
                                   MakeRecord("\x84t\x82", "", "", ""),
                                   MakeRecord("ann  b", "lee", std::string(50, 'x'), "")};
  CdRecord zeros = records[2];
  std::memset(reinterpret_cast<char*>(&zeros) + 20, 0, sizeof zeros - 20);
  records.push_back(zeros);
  for (int field = 1; field <= 4; ++field) {
    SortKeys one;
    for (const CdRecord& r : records) one.Add(r, field);
    for (std::size_t i = 0; i < records.size(); ++i)
      EXPECT_EQ(one[i], SortKey(records[i], field)) << "record " << i << " field " << field;
  }
}

}  // namespace
}  // namespace velm
