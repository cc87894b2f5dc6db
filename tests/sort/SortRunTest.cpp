// The Sort command from end to end: the file it leaves against the exchange
// sort done literally, record by record, on the same bytes.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/Descriptors.h"
#include "platform/dos/Dos.h"
#include "platform/pc/FixedText.h"
#include "records/Record.h"
#include "sort/SortRun.h"
#include "support/FaultPlan.h"
#include "support/Session.h"

namespace velm::test {
namespace {

namespace fs = std::filesystem;

// Main menu: Up from Add wraps to Quit, so Sort is three up.
const std::string kOpenSort = "Enter Up Up Up Enter ";
const std::string kBeginSort = kOpenSort + "Enter ";

std::string Settings(int field, int order) {
  return std::string{static_cast<char>(field), static_cast<char>(order)};
}

// --- the literal exchange sort, kept as the oracle ---------------------------

char UpperCp437(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  switch (u) {
    case 132:
      return static_cast<char>(142);
    case 148:
      return static_cast<char>(153);
    case 129:
      return static_cast<char>(154);
    case 130:
      return static_cast<char>(144);
    case 164:
      return static_cast<char>(165);
    case 134:
      return static_cast<char>(143);
    case 135:
      return static_cast<char>(128);
    default:
      return c;
  }
}

std::string FieldOf(const CdRecord& r, int field) {
  switch (field) {
    case 1:
      return Text(r.FirstName);
    case 2:
      return Text(r.LastName);
    case 3:
      return Text(r.Title);
    default:
      return Text(r.Category);
  }
}

std::string LiteralKey(const CdRecord& r, int field) {
  std::string k = FieldOf(r, field);
  if (field == 1 && k.empty()) k = Text(r.LastName);
  if (field == 2 && k.empty()) k = Text(r.FirstName);
  for (char& c : k) c = UpperCp437(c);
  return k;
}

bool Less(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// The in-place exchange sort on the file's bytes: records read past the end
// are zero-filled, writes past the end extend the file.
std::string LiteralSort(std::string file, int field, int order) {
  const std::size_t len = sizeof(CdRecord);
  const std::size_t n = (file.size() / len) + (file.size() % len * 2 > len ? 1 : 0);
  auto get = [&](std::size_t k) {
    CdRecord r;
    std::memset(&r, 0, len);
    std::size_t off = (k - 1) * len;
    if (off < file.size()) std::memcpy(&r, file.data() + off, std::min(len, file.size() - off));
    return r;
  };
  auto put = [&](std::size_t k, const CdRecord& r) {
    std::size_t off = (k - 1) * len;
    if (file.size() < off + len) file.resize(off + len, '\0');
    std::memcpy(file.data() + off, &r, len);
  };
  for (std::size_t i = 1; i + 1 <= n; ++i) {
    CdRecord a = get(i);
    for (std::size_t j = i + 1; j <= n; ++j) {
      CdRecord b = get(j);
      std::string ka = LiteralKey(a, field), kb = LiteralKey(b, field);
      if ((order == 1 && Less(kb, ka)) || (order == 2 && Less(ka, kb))) {
        put(j, a);
        put(i, b);
        std::swap(a, b);
      }
    }
  }
  return file;
}

std::string Bytes(const std::vector<CdRecord>& records) {
  std::string bytes;
  for (const auto& r : records) bytes += RecordBytes(r);
  return bytes;
}

// Names built to tie often, differ in case, lead with spaces, be empty, and
// use the accented letters and capitals above 127.
std::string RandomName(std::mt19937& gen) {
  static const std::vector<std::string> stems = {"abba",
                                                 "ABBA",
                                                 "Abba",
                                                 " abba",
                                                 "zz",
                                                 "Zz",
                                                 "b",
                                                 "B",
                                                 "",
                                                 "",
                                                 "\x84rger",
                                                 "\x8erger",
                                                 "\x94l",
                                                 "\x99L",
                                                 "\x81"
                                                 "ber",
                                                 "\x9a"
                                                 "BER",
                                                 "\x82t\x82",
                                                 "\x90T\x90",
                                                 "ma\xa4"
                                                 "ana",
                                                 "MA\xa5"
                                                 "ANA",
                                                 "\x86se",
                                                 "\x8fSE",
                                                 "\x87"
                                                 "a",
                                                 "\x80"
                                                 "A",
                                                 "\xe1",
                                                 "9 lives",
                                                 "~tilde",
                                                 "a b",
                                                 "a  b",
                                                 "ab"};
  std::uniform_int_distribution<std::size_t> pick(0, stems.size() - 1);
  std::string s = stems[pick(gen)];
  if (pick(gen) % 4 == 0) s += stems[pick(gen)];
  return s;
}

std::vector<CdRecord> RandomRecords(std::mt19937& gen, int n) {
  std::vector<CdRecord> records;
  for (int k = 0; k < n; ++k) {
    CdRecord r = MakeRecord(RandomName(gen), RandomName(gen), RandomName(gen), RandomName(gen),
                            {"track " + std::to_string(k)});
    records.push_back(r);
  }
  return records;
}

// Sorts the file in a fresh session by field and order; the file as left.
struct SortOutcome {
  int status;
  std::string file;
  std::vector<std::string> files;
};
// With `writerThere`, another descriptor holds the file open for writing
// during the sort, so the sort cannot hold it and reads it into memory.
SortOutcome SortInSession(const std::string& bytes, int field, int order,
                          bool writerThere = false) {
  Session s;
  s.WriteFile("VELM.DAT", bytes);
  s.WriteFile("VELM.CFG", Settings(field, order));
  UniqueFd writer;
  if (writerThere) writer = OpenFd(s.Path("VELM.DAT").c_str(), O_WRONLY);
  int status = s.Run(kBeginSort + "Y");
  return {status, s.ReadFile("VELM.DAT"), s.Files()};
}

// --- order ---------------------------------------------------------------------

TEST(SortRunTest, GeneratedFilesEndExactlyAsTheLiteralSortLeavesThem) {
  std::mt19937 gen(669);
  for (int n : {2, 3, 17, 120}) {
    std::vector<CdRecord> records = RandomRecords(gen, n);
    std::string bytes = Bytes(records);
    for (int field = 1; field <= 4; ++field) {
      for (int order = 1; order <= 2; ++order) {
        SortOutcome out = SortInSession(bytes, field, order);
        ASSERT_EQ(out.status, kStillWaiting);
        std::string expected = LiteralSort(bytes, field, order);
        ASSERT_EQ(out.file, expected) << "n " << n << " field " << field << " order " << order;
        EXPECT_EQ(out.files, (std::vector<std::string>{"VELM.CFG", "VELM.DAT"}));
      }
    }
  }
}

// A short last record (counted, read with a zero tail) and bytes after the
// last counted record: the literal sort leaves them as its writes leave them.
TEST(SortRunTest, AShortLastRecordAndTrailingBytesAsTheLiteralSortLeavesThem) {
  std::mt19937 gen(335);
  for (std::size_t extra : {100u, 400u}) {
    for (int trial = 0; trial < 8; ++trial) {
      std::string bytes = Bytes(RandomRecords(gen, trial < 6 ? 6 : 100));
      std::string tail(extra, 'x');
      for (std::size_t k = 0; k < tail.size(); ++k) tail[k] = static_cast<char>('a' + gen() % 26);
      bytes += tail;
      int field = 1 + trial % 4, order = 1 + trial % 2;
      SortOutcome out = SortInSession(bytes, field, order);
      ASSERT_EQ(out.file, LiteralSort(bytes, field, order))
          << "extra " << extra << " field " << field << " order " << order;
    }
  }
  // A short last record that is the smallest key moves to the front and the
  // file becomes whole records.
  std::string bytes = Bytes({MakeRecord("b", "", ""), MakeRecord("c", "", "")}) + "A";
  bytes += std::string(399, ' ');
  SortOutcome out = SortInSession(bytes, 1, 1);
  EXPECT_EQ(out.file.size(), 3 * sizeof(CdRecord));
  EXPECT_EQ(out.file, LiteralSort(bytes, 1, 1));
}

// The file is read and written in blocks: files of several blocks, one
// ending in a short last record and one with bytes after its last record,
// end as the literal sort leaves them.
TEST(SortRunTest, FilesOfSeveralBlocksEndAsTheLiteralSortLeavesThem) {
  std::mt19937 gen(600);
  const std::string bytes = Bytes(RandomRecords(gen, 600));
  struct Case {
    std::string file;
    int field, order;
  } cases[] = {
      {bytes, 3, 1},
      {bytes + std::string(400, 'q'), 2, 2},  // a short last record
      {bytes + std::string(100, 'q'), 1, 1},  // bytes after the last record
  };
  // Held and mapped, and read into memory past a writer that holds it open.
  for (bool writerThere : {false, true}) {
    for (const Case& c : cases) {
      SortOutcome out = SortInSession(c.file, c.field, c.order, writerThere);
      ASSERT_EQ(out.status, kStillWaiting);
      EXPECT_TRUE(out.file == LiteralSort(c.file, c.field, c.order))
          << "size " << c.file.size() << " field " << c.field << " order " << c.order
          << (writerThere ? " (a writer there)" : "");
    }
  }
}

struct NamedCase {
  const char* name;
  int field, order;
  std::vector<CdRecord> records;
  std::vector<std::string> titlesAfter;
};

void PrintTo(const NamedCase& c, std::ostream* os) {
  *os << c.name;
}

class SortNamedCase : public ::testing::TestWithParam<NamedCase> {};

TEST_P(SortNamedCase, EndsInTheOrderGiven) {
  const NamedCase& c = GetParam();
  Session s;
  s.WriteRecords("VELM.DAT", c.records);
  s.WriteFile("VELM.CFG", Settings(c.field, c.order));
  ASSERT_EQ(s.Run(kBeginSort + "Y"), kStillWaiting);
  std::vector<std::string> titles;
  for (const auto& r : s.ReadRecords("VELM.DAT")) titles.push_back(Text(r.Title));
  EXPECT_EQ(titles, c.titlesAfter);
  EXPECT_EQ(s.ReadFile("VELM.DAT"), LiteralSort(Bytes(c.records), c.field, c.order));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortNamedCase,
    ::testing::Values(
        NamedCase{
            "EqualKeysAlone",
            3,
            1,
            {MakeRecord("", "", "blue"), MakeRecord("", "", "Alpha"), MakeRecord("", "", "ALPHA")},
            {"Alpha", "ALPHA", "blue"}},
        NamedCase{"EqualKeysChangePlaces",
                  1,
                  1,
                  {MakeRecord("B", "", "B1"), MakeRecord("b", "", "B2"), MakeRecord("A", "", "A")},
                  {"A", "B2", "B1"}},
        NamedCase{"EmptyFirstNameUsesLastName",
                  1,
                  1,
                  {MakeRecord("Zoe", "", "zoe"), MakeRecord("", "ZEPHYR", "zephyr"),
                   MakeRecord("adam", "Zed", "adam"), MakeRecord("Zack", "", "zack"),
                   MakeRecord("Yves", "", "yves")},
                  {"adam", "yves", "zack", "zephyr", "zoe"}},
        NamedCase{"LeadingSpaceFirst",
                  3,
                  1,
                  {MakeRecord("", "", "Abba"), MakeRecord("", "", "9 Lives"),
                   MakeRecord("", "", " Zulu")},
                  {" Zulu", "9 Lives", "Abba"}},
        NamedCase{"AccentedBeforeZDescending",
                  4,
                  2,
                  {MakeRecord("", "", "zed", "Zydeco"), MakeRecord("", "", "a umlaut", "\x84lt"),
                   MakeRecord("", "", "A umlaut",
                              "\x8e"
                              "ra"),
                   MakeRecord("", "", "abc", "abc")},
                  {"A umlaut", "a umlaut", "zed", "abc"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- edge cases -------------------------------------------------------------------

TEST(SortRunTest, OneRecordIsNotWrittenButCountsAsAChange) {
  Session s;
  s.WriteRecords("VELM.DAT", {MakeRecord("Ann", "Lee", "Blue")});
  s.WriteFile("VELM.CFG", Settings(1, 1));
  const std::string before = s.ReadFile("VELM.DAT");
  auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(s.Path("VELM.DAT"), old);
  ASSERT_EQ(s.Run(kBeginSort + "Y"), kStillWaiting);
  EXPECT_EQ(s.ReadFile("VELM.DAT"), before);
  EXPECT_EQ(fs::last_write_time(s.Path("VELM.DAT")), old);
  EXPECT_EQ(DataChanged, 1);
  EXPECT_EQ(s.Files(), (std::vector<std::string>{"VELM.CFG", "VELM.DAT"}));
}

TEST(SortRunTest, AFileInOrderAlreadyIsLeftAlone) {
  Session s;
  s.WriteRecords("VELM.DAT",
                 {MakeRecord("a", "", ""), MakeRecord("b", "", ""), MakeRecord("B", "", "")});
  s.WriteFile("VELM.CFG", Settings(1, 1));
  auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(s.Path("VELM.DAT"), old);
  ASSERT_EQ(s.Run(kBeginSort + "Y"), kStillWaiting);
  EXPECT_EQ(fs::last_write_time(s.Path("VELM.DAT")), old);
  EXPECT_EQ(DataChanged, 1);
}

// Eleven records make 55 comparisons: the first text for 50 of them, then
// one turn and a step. Every throttled showing goes out here (the clock moves
// at every look), so the texts seen are the texts shown.
TEST(SortRunTest, TheSpinnerTurnsByTheComparisonCount) {
  Session s;
  std::vector<CdRecord> records;
  for (int k = 11; k >= 1; --k) records.push_back(MakeRecord(std::string(1, 'a' + k), "", ""));
  s.WriteRecords("VELM.DAT", records);
  s.WriteFile("VELM.CFG", Settings(1, 1));
  std::vector<std::string> seen;
  s.console.clockStep = 0.06;
  s.console.onShow = [&](const ScreenMemory& screen) {
    std::string t;
    for (int c = 39; c <= 41; ++c) t += static_cast<char>(screen.Char(16, c));
    if (t.front() != '[' || t.back() != ']') return;
    if (seen.empty() || seen.back() != t) seen.push_back(t);
  };
  ASSERT_EQ(s.Run(kBeginSort + "Y"), kStillWaiting);
  const std::string bar(1, static_cast<char>(179)), line(1, static_cast<char>(196));
  EXPECT_EQ(seen, (std::vector<std::string>{"[" + bar + "]", "[/]", "[" + line + "]", "[\\]",
                                            "[" + bar + "]", "[/]"}));
  // The buffers end on the last two records, as the exchange sort leaves them.
  EXPECT_EQ(Text(Rec.FirstName), "k");
  EXPECT_EQ(Text(Rec2.FirstName), "l");
}

TEST(SortRunTest, SpinnerTextsFollowTheCount) {
  const std::string bar(1, static_cast<char>(179)), line(1, static_cast<char>(196));
  EXPECT_EQ(SpinnerText(0), "[" + bar + "]");
  EXPECT_EQ(SpinnerText(50), "[" + bar + "]");
  EXPECT_EQ(SpinnerText(51), "[/]");
  EXPECT_EQ(SpinnerText(52), "[" + line + "]");
  EXPECT_EQ(SpinnerText(53), "[\\]");
  EXPECT_EQ(SpinnerText(54), "[" + bar + "]");
  EXPECT_EQ(SpinnerText(55), "[/]");
  // 32,767 records: 536,821,761 comparisons, never wrapping.
  EXPECT_EQ(SpinnerText(536821761), "[\\]");
}

TEST(SortRunTest, TheSortWindowDescribesTheSort) {
  Session s;
  s.WriteRecords("VELM.DAT", {MakeRecord("b", "", ""), MakeRecord("a", "", "")});
  s.WriteFile("VELM.CFG", Settings(3, 2));
  std::vector<std::string> rows;
  s.console.onShow = [&](const ScreenMemory& screen) {
    std::string r12, r13, r15;
    for (int c = 1; c <= 80; ++c) {
      r12 += static_cast<char>(screen.Char(12, c));
      r13 += static_cast<char>(screen.Char(13, c));
      r15 += static_cast<char>(screen.Char(15, c));
    }
    if (r15.find("Please standby...") != std::string::npos) rows = {r12, r13};
  };
  s.console.clockStep = 0.06;
  ASSERT_EQ(s.Run(kBeginSort + "Y"), kStillWaiting);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find("Sorting data file in decending order"), std::string::npos);
  EXPECT_NE(rows[1].find("according to the disc Title."), std::string::npos);
}

TEST(SortRunTest, AnswerNLeavesTheFileAlone) {
  Session s;
  std::vector<CdRecord> records = {MakeRecord("b", "", ""), MakeRecord("a", "", "")};
  s.WriteRecords("VELM.DAT", records);
  s.WriteFile("VELM.CFG", Settings(1, 1));
  ASSERT_EQ(s.Run(kBeginSort), kStillWaiting);
  EXPECT_TRUE(s.ScreenHas("Data file will be rearranged. Is this ok? (Y/N)"));
  Session t;
  t.WriteRecords("VELM.DAT", records);
  t.WriteFile("VELM.CFG", Settings(1, 1));
  ASSERT_EQ(t.Run(kBeginSort + "N"), kStillWaiting);
  EXPECT_EQ(t.ReadFile("VELM.DAT"), Bytes(records));
  EXPECT_EQ(DataChanged, 0);
}

// Stored values without a name: the message in place of the question, a
// beep when sound is on, nothing sorted, nothing marked as changed.
TEST(SortRunTest, SettingsNotSetUpAreRefusedWithAMessage) {
  for (const std::string& cfg : {std::string(), Settings(0, 1), Settings(5, 1), Settings(2, 0),
                                 Settings(2, 3), std::string(1, '\x01')}) {
    Session s;
    std::vector<CdRecord> records = {MakeRecord("b", "", ""), MakeRecord("a", "", "")};
    s.WriteRecords("VELM.DAT", records);
    if (!cfg.empty()) s.WriteFile("VELM.CFG", cfg);
    ASSERT_EQ(s.Run(kBeginSort), kStillWaiting);
    EXPECT_EQ(s.Row(14, 13, 55), "Sort field and order are not set. Use Sort Field Setup.")
        << s.ScreenDump();
    EXPECT_FALSE(s.ScreenHas("Is this ok?"));
    EXPECT_EQ(s.console.beeps, 1);
    EXPECT_EQ(s.ReadFile("VELM.DAT"), Bytes(records));
    EXPECT_EQ(DataChanged, 0);
  }
  {
    // Any key ends the message; the menu has closed and the main screen is back.
    Session s;
    s.WriteRecords("VELM.DAT", {MakeRecord("b", "", ""), MakeRecord("a", "", "")});
    ASSERT_EQ(s.Run(kBeginSort + "x"), kStillWaiting);
    EXPECT_FALSE(s.ScreenHas("Use Sort Field Setup."));
    EXPECT_FALSE(s.ScreenHas("Sort File"));
    EXPECT_TRUE(s.ScreenHas("SORT DATA BASE ENTRIES"));
    EXPECT_EQ(DataChanged, 0);
  }
  // Sound off (F1): no beep.
  Session s;
  s.WriteRecords("VELM.DAT", {MakeRecord("b", "", ""), MakeRecord("a", "", "")});
  ASSERT_EQ(s.Run("Enter F1 Up Up Up Enter Enter"), kStillWaiting);
  EXPECT_TRUE(s.ScreenHas("Sort field and order are not set. Use Sort Field Setup."));
  EXPECT_EQ(s.console.beeps, 0);
}

TEST(SortRunTest, ReadOnlyDataFileAnsweredNIsNotSorted) {
  Session s;
  std::vector<CdRecord> records = {MakeRecord("b", "", ""), MakeRecord("a", "", "")};
  s.WriteRecords("VELM.DAT", records);
  s.WriteFile("VELM.CFG", Settings(1, 1));
  fs::permissions(s.Path("VELM.DAT"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_EQ(s.Run(kBeginSort + "N"), kStillWaiting);
  EXPECT_EQ(s.ReadFile("VELM.DAT"), Bytes(records));
  EXPECT_FALSE(s.ScreenHas("Is this ok?"));
  EXPECT_FALSE(s.ScreenHas("Sort File"));  // the menu closed
  EXPECT_EQ(DataChanged, 0);
  // Y makes it writable, and the sort goes on.
  ASSERT_EQ(s.Run(kBeginSort + "Y Y"), kStillWaiting);
  EXPECT_EQ(s.ReadFile("VELM.DAT"), Bytes({records[1], records[0]}));
  EXPECT_EQ(GetAttributes("VELM.DAT"), kAttrArchive);
}

TEST(SortRunTest, AnEmptyDataFileDoesNotOpenTheMenu) {
  Session s;
  s.WriteFile("VELM.DAT", "");
  ASSERT_EQ(s.Run(kOpenSort), kStillWaiting);
  EXPECT_TRUE(s.ScreenHas("No records are contained in the current data base file"));
  EXPECT_FALSE(s.ScreenHas("Sort File"));
}

TEST(SortRunTest, ADataFileInASubdirectoryIsSortedBesideItself) {
  Session s;
  s.WriteRecords("CDS/ROCK.DAT", {MakeRecord("b", "", ""), MakeRecord("a", "", "")});
  s.WriteFile("VELM.CFG", Settings(1, 1));
  // File: cds\rock, then the sort.
  ASSERT_EQ(s.Run("Enter Up Up Enter \"cds\\rock\" Enter Up Enter Enter Y"), kStillWaiting);
  std::vector<CdRecord> after = s.ReadRecords("CDS/ROCK.DAT");
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(Text(after[0].FirstName), "a");
  EXPECT_EQ(s.Files(), (std::vector<std::string>{"CDS", "VELM.CFG"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(s.Path("CDS")), fs::directory_iterator{}), 1);
}

// --- faults ------------------------------------------------------------------------

// Every step of writing the sorted copy fails in turn: the program ends on
// the fatal-error screen, the data file is the unsorted or the sorted file,
// whole, and no temporary file is left.
TEST(SortRunTest, AFailureAtAnyStepLeavesOneWholeFile) {
  for (int n : {5, 100}) {
    std::mt19937 gen(static_cast<unsigned>(n));
    std::vector<CdRecord> records = RandomRecords(gen, n);
    const std::string before = Bytes(records);
    const std::string sorted = LiteralSort(before, 3, 1);
    ASSERT_NE(before, sorted);
    bool sawSorted = false;
    long step = 1;
    for (;; ++step) {
      Session s;
      s.WriteRecords("VELM.DAT", records);
      s.WriteFile("VELM.CFG", Settings(3, 1));
      ScopedFaultPlan faults(FailAt(step));
      int status = s.Run(kBeginSort + "Y");
      if (status == kStillWaiting) {
        // Past the last step: the sort ran through.
        EXPECT_EQ(s.ReadFile("VELM.DAT"), sorted);
        break;
      }
      EXPECT_EQ(status, 1) << "step " << step;
      EXPECT_NE(s.console.echoed.find("FATAL ERROR: error# "), std::string::npos)
          << "step " << step;
      std::string file = s.ReadFile("VELM.DAT");
      EXPECT_TRUE(file == before || file == sorted) << "step " << step;
      sawSorted = sawSorted || file == sorted;
      EXPECT_EQ(s.Files(), (std::vector<std::string>{"VELM.CFG", "VELM.DAT"})) << "step " << step;
      ASSERT_LT(step, 200);
    }
    // Five records: create, the first four in one block, the fifth, flush,
    // rename, the directory's flush; the seventh step is past the end.
    if (n == 5) {
      EXPECT_EQ(step, 7);
    }
    EXPECT_TRUE(sawSorted);  // a failure after the rename leaves the sorted file
  }
}

}  // namespace
}  // namespace velm::test
