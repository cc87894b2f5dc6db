#include "records/SortKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "support/Session.h"

namespace velm {
namespace {

TEST(SortKeys, KeysFollowTheFieldRules) {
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

TEST(SortKeys, RanksAscendingAndDescending) {
  std::vector<std::string> keys = {"B", "A", "", "B", "\x8e"};
  EXPECT_EQ(RankKeys(keys, 1), (std::vector<std::int32_t>{2, 1, 0, 2, 3}));
  EXPECT_EQ(RankKeys(keys, 2), (std::vector<std::int32_t>{1, 2, 3, 1, 0}));
  EXPECT_TRUE(RankKeys({}, 1).empty());
  // Keys of the same records break the ties, in either order.
  SortKeys first, second;
  for (const char* key : {"B", "A", "B", "A"}) first.Add(key);
  for (const char* key : {"2", "1", "1", "1"}) second.Add(key);
  EXPECT_EQ(first.Ranks(1, &second), (std::vector<std::int32_t>{2, 0, 1, 0}));
  EXPECT_EQ(first.Ranks(2, &second), (std::vector<std::int32_t>{0, 2, 1, 2}));
}

// The keys side by side are the keys one by one, and their ranks are the
// ranks of plain text order: keys that agree for sixteen bytes and more,
// keys that end inside those sixteen bytes, and zero bytes (which a short
// key's unused bytes are also compared as) among them.
TEST(SortKeys, KeysSideBySideRankAsPlainTextOrder) {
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
