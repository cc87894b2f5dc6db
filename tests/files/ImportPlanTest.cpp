/*
 * Builds stored records and import items in memory, hands them to PlanImport and checks the plan
 * it returns. The plan's records are the stored ones followed by the new ones, while counters,
 * notes and problems tell what became of the items. The third argument holds two switches, the
 * first for replacing stored duplicates, the second for transliterating.
 */
#include "files/Import.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/pc/FixedText.h"

namespace velm::test {
namespace {

// Blanks the whole record first, so that fields left unassigned, such as the songs, hold spaces
// and not stray bytes when memcmp compares records.
CdRecord Stored(const std::string& first, const std::string& last, const std::string& title) {
  CdRecord rec;
  std::memset(&rec, ' ', sizeof rec);
  Assign(rec.FirstName, first);
  Assign(rec.LastName, last);
  Assign(rec.Title, title);
  return rec;
}

ImportItem Disc(const std::string& place, const std::string& first, const std::string& last,
                const std::string& title, std::vector<std::string> tracks = {}) {
  ImportItem item;
  item.place = place;
  item.firstName = {first, place, "first_name"};
  item.lastName = {last, place, "last_name"};
  item.title = {title, place, "title"};
  item.category = {"", place, "category"};
  for (std::size_t k = 0; k < tracks.size(); ++k)
    item.tracks.push_back({tracks[k], place, "track_" + std::to_string(k + 1)});
  return item;
}

TEST(ImportPlan, DuplicatesOfStoredAndEarlierDiscsAreSkippedOrReplace) {
  const std::vector<CdRecord> stored = {Stored("A", "BC", "Same"), Stored("", "Keep", "Me")};
  const std::vector<ImportItem> items = {
      Disc("f: line 2", "AB", "C", "SAME", {"new track"}),  // the editor's key: ABCSAME
      Disc("f: line 3", "New", "One", "Title"),
      Disc("f: line 4", "new", "ONE", "title"),  // a duplicate of line 3
  };
  ImportPlan skip = PlanImport(stored, items, {});
  EXPECT_TRUE(skip.problems.empty());
  EXPECT_EQ(skip.added, 1);
  EXPECT_EQ(skip.skipped, 2);
  ASSERT_EQ(skip.records.size(), 3u);
  EXPECT_EQ(std::memcmp(&skip.records[0], &stored[0], sizeof(CdRecord)), 0);
  ASSERT_EQ(skip.notes.size(), 2u);
  EXPECT_EQ(skip.notes[0], "f: line 2: skipped: \"AB C\", \"SAME\" is stored as record 1");
  EXPECT_EQ(skip.notes[1],
            "f: line 4: skipped: \"new ONE\", \"title\" is already imported from f: line 3");

  ImportPlan replace = PlanImport(stored, items, {true, false});
  EXPECT_EQ(replace.added, 1);
  EXPECT_EQ(replace.replaced, 1);
  EXPECT_EQ(replace.skipped, 1);
  ASSERT_EQ(replace.records.size(), 3u);
  EXPECT_EQ(Text(replace.records[0].Song[0]), "new track");
  EXPECT_EQ(Text(replace.records[0].FirstName), "AB");
}

TEST(ImportPlan, LongValuesAreCutAndForeignCharactersNamed) {
  const std::string longTitle(60, 'x');
  ImportPlan cut = PlanImport({}, {Disc("f: line 2", "", "Ünal", longTitle + "   ")}, {});
  EXPECT_TRUE(cut.problems.empty());
  EXPECT_EQ(cut.cut, 1);
  ASSERT_EQ(cut.records.size(), 1u);
  EXPECT_EQ(Raw(cut.records[0].Title), std::string(50, 'x'));
  EXPECT_EQ(Text(cut.records[0].LastName),
            "\x9A"
            "nal");  // Ü in code page 437
  ASSERT_EQ(cut.notes.size(), 1u);
  EXPECT_EQ(cut.notes[0].rfind("f: line 2: title: cut to 50 characters", 0), 0u) << cut.notes[0];

  const std::vector<ImportItem> foreign = {Disc("f: line 2", "", "Дом", "Zoë €", {"ok", "ő"})};
  ImportPlan strict = PlanImport({}, foreign, {});
  // Values that cannot be encoded leave the plan without the record, not with a partly filled one.
  EXPECT_EQ(strict.records.size(), 0u);
  // One line per value, each character once, and the way out after them.
  ASSERT_EQ(strict.problems.size(), 3u);
  EXPECT_EQ(strict.problems[0],
            "f: line 2: last_name: the characters \"Д\" (U+0414), \"о\" (U+043E), \"м\" "
            "(U+043C) have no code page 437 form");
  EXPECT_EQ(strict.problems[1],
            "f: line 2: title: the character \"€\" (U+20AC) has no code page 437 form");
  EXPECT_EQ(strict.problems[2],
            "f: line 2: track_2: the character \"ő\" (U+0151) has no code page 437 form");
  EXPECT_NE(strict.advice.find("--transliterate"), std::string::npos);

  ImportPlan near =
      PlanImport({}, {Disc("f: line 2", "", "Дом", "Zoë", {"ok", "ő"})}, {false, true});
  ASSERT_TRUE(near.problems.empty());
  EXPECT_EQ(Text(near.records[0].LastName), "Dom");
  EXPECT_EQ(Text(near.records[0].Title), "Zo\x89");  // ë is in the code page and stays
  EXPECT_EQ(Text(near.records[0].Song[1]), "o");

  // Only the title still fails: the Cyrillic name and ő have plain-letter forms, € has none. The
  // advice is empty, as the option it would name is already on.
  ImportPlan still = PlanImport({}, foreign, {false, true});
  ASSERT_EQ(still.problems.size(), 1u);
  EXPECT_EQ(still.advice, "");
  EXPECT_NE(still.problems[0].find("\"€\" (U+20AC) has no code page 437 form, nor a"),
            std::string::npos);
}

TEST(ImportPlan, LineEndsAndTabsInsideValuesAreSpaces) {
  // The pair \r\n gives one space, not two; the lone \n, \r and \t give one each.
  ImportPlan plan = PlanImport({}, {Disc("p", "", "", "a\r\nb\nc\rd\te")}, {});
  ASSERT_EQ(plan.records.size(), 1u);
  EXPECT_EQ(Text(plan.records[0].Title), "a b c d e");
}

}  // namespace
}  // namespace velm::test
