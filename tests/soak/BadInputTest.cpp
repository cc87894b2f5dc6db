// Files the program did not write: data files of every length from 0 to
// 2,000 bytes of random bytes, records full of bytes 0, 255 and control
// characters, settings files with every byte value in each place, and data
// file names that lead to a directory or through a missing one. The program
// shows what its rules say (the list, the record, the no-records message or
// the fatal-error lines), ends with the status they give and changes no file
// it should not; the sanitizer build catches what the screen cannot show.
//
// The random files come from seeds printed on failure; VELM_BADINPUT_SEED=<n>
// changes the base seed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/pc/FixedText.h"
#include "records/DataFile.h"
#include "records/Record.h"
#include "soak/ProgramRun.h"
#include "support/ScopedEnv.h"
#include "support/Session.h"
#include "support/TempDir.h"
#include "tui/Text.h"

namespace velm {
namespace {

using test::kStillWaiting;
using test::Session;

constexpr std::size_t kRecordSize = sizeof(CdRecord);
constexpr int kMaxLength = 2000;
const char* const kNoRecords = "No records are contained in the current data base file";

unsigned BaseSeed() {
  const char* v = std::getenv("VELM_BADINPUT_SEED");
  return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : 1u;
}

std::string RandomBytes(std::size_t length, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(length, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

std::int32_t CountOf(std::size_t length) {
  return RecordCount(static_cast<std::int64_t>(length));
}

// Record n (from 1) as the program reads it: past the end, zero bytes.
std::string RecordAt(const std::string& file, std::int32_t n) {
  std::string r = file.size() > (n - 1) * kRecordSize
                      ? file.substr((n - 1) * kRecordSize, kRecordSize)
                      : std::string();
  r.resize(kRecordSize, '\0');
  return r;
}

// The file after Delete of record 1: the counted records 2 on, each whole.
std::string WithoutFirst(const std::string& file) {
  std::string out;
  for (std::int32_t n = 2; n <= CountOf(file.size()); ++n) out += RecordAt(file, n);
  return out;
}

// The files of the directory with their bytes.
std::map<std::string, std::string> Snapshot(const Session& s) {
  std::map<std::string, std::string> files;
  for (const std::string& name : s.Files()) files[name] = s.ReadFile(name);
  return files;
}

struct LengthCase {
  std::size_t length;
  unsigned seed;
  std::string bytes;
  std::int32_t count;
  std::string where;
};

LengthCase MakeLengthCase(std::size_t length) {
  LengthCase c;
  c.length = length;
  c.seed = BaseSeed() * 100003u + static_cast<unsigned>(length);
  c.bytes = RandomBytes(length, c.seed);
  c.count = CountOf(length);
  c.where = "length " + std::to_string(length) + " (seed " + std::to_string(c.seed) + ", " +
            std::to_string(c.count) + " records)";
  return c;
}

// The status of the pick list's first page.
std::string PickStatus(std::int32_t count) {
  return " Displaying 1 - " + std::to_string(std::min(count, 15)) + " ";
}

// Stops the loop over lengths at the first failing one.
#define VELM_STOP_ON_FAILURE() \
  if (::testing::Test::HasFailure()) return

TEST(BadDataFile, EveryLengthThroughList) {
  for (std::size_t length = 0; length <= kMaxLength; ++length) {
    const LengthCase c = MakeLengthCase(length);
    SCOPED_TRACE(c.where);
    {
      // The pick list, or the message when no record is counted.
      Session s;
      s.WriteFile("VELM.DAT", c.bytes);
      ASSERT_EQ(s.Run("Enter Down Down Down Enter"), kStillWaiting) << s.console.echoed;
      if (c.count == 0) {
        EXPECT_TRUE(s.ScreenHas(kNoRecords)) << s.ScreenDump();
      } else {
        EXPECT_TRUE(s.ScreenHas(PickStatus(c.count))) << s.ScreenDump();
      }
    }
    {
      // Then record 1 shown, any key, Esc and Quit.
      Session s;
      s.WriteFile("VELM.DAT", c.bytes);
      std::string keys = c.count == 0 ? "x" : "Enter x";
      ASSERT_EQ(s.Run("Enter Down Down Down Enter " + keys + " Esc Y"), 0)
          << s.console.echoed << s.ScreenDump();
      std::map<std::string, std::string> expected;
      // Only a file of 0 bytes goes after the message; a fragment stays.
      if (length > 0) expected["VELM.DAT"] = c.bytes;
      EXPECT_EQ(Snapshot(s), expected);
    }
    VELM_STOP_ON_FAILURE();
  }
}

TEST(BadDataFile, EveryLengthThroughSearch) {
  for (std::size_t length = 0; length <= kMaxLength; ++length) {
    const LengthCase c = MakeLengthCase(length);
    SCOPED_TRACE(c.where);
    const std::string cfg("\x01\x01\x1f", 3);  // every field searched
    const std::string toMenu = "Enter Down Down Down Down Down Enter";
    const std::string toSearch = toMenu + " Enter";
    {
      // A phrase that is nowhere: the run ends with no match; a file of
      // 0 bytes has the message instead.
      Session s;
      s.WriteFile("VELM.DAT", c.bytes);
      s.WriteFile("VELM.CFG", cfg);
      ASSERT_EQ(s.Run(length == 0 ? toMenu : toSearch + " \"qzxjv\" Enter"), kStillWaiting)
          << s.console.echoed;
      if (length == 0) {
        EXPECT_TRUE(s.ScreenHas(kNoRecords)) << s.ScreenDump();
      } else {
        EXPECT_TRUE(s.ScreenHas("Search is complete. 0 matches found.")) << s.ScreenDump();
      }
    }
    // A letter of record 1's first name: record 1 matches and is shown.
    std::string first = RecordAt(c.bytes, 1).substr(0, 36);
    std::size_t at =
        first.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    if (c.count > 0 && at != std::string::npos) {
      Session s;
      s.WriteFile("VELM.DAT", c.bytes);
      s.WriteFile("VELM.CFG", cfg);
      ASSERT_EQ(s.Run(toSearch + " " + std::string(1, first[at]) + " Enter"), kStillWaiting)
          << s.console.echoed;
      EXPECT_TRUE(s.ScreenHas("Matching Record Found")) << s.ScreenDump();
      EXPECT_EQ(s.Row(5, 5, 36), first);
    }
    {
      // To the end and out: nothing written.
      Session s;
      s.WriteFile("VELM.DAT", c.bytes);
      s.WriteFile("VELM.CFG", cfg);
      std::string script =
          length == 0 ? toMenu + " x Esc Y" : toSearch + " \"qzxjv\" Enter x Esc Esc Y";
      ASSERT_EQ(s.Run(script), 0) << s.console.echoed << s.ScreenDump();
      std::map<std::string, std::string> expected{{"VELM.CFG", cfg}};
      if (length > 0) expected["VELM.DAT"] = c.bytes;
      EXPECT_EQ(Snapshot(s), expected);
    }
    VELM_STOP_ON_FAILURE();
  }
}

TEST(BadDataFile, EveryLengthThroughDelete) {
  for (std::size_t length = 0; length <= kMaxLength; ++length) {
    const LengthCase c = MakeLengthCase(length);
    SCOPED_TRACE(c.where);
    {
      // The confirmation for record 1, or a message.
      Session s;
      s.WriteFile("VELM.DAT", c.bytes);
      ASSERT_EQ(s.Run(c.count == 0 ? "Enter Down Enter" : "Enter Down Enter Enter"), kStillWaiting)
          << s.console.echoed;
      if (c.count == 0) {
        EXPECT_TRUE(s.ScreenHas(kNoRecords)) << s.ScreenDump();
      } else {
        EXPECT_TRUE(s.ScreenHas("< Press <D> To Delete Record, Any Other To Abort >"))
            << s.ScreenDump();
        EXPECT_EQ(s.Row(5, 5, 36), RecordAt(c.bytes, 1).substr(0, 36));
      }
    }
    {
      // Deleted, and out (declining the backup where it is offered).
      Session s;
      s.WriteFile("VELM.DAT", c.bytes);
      std::string keys = c.count == 0 ? "x" : "Enter d";
      ASSERT_EQ(s.Run("Enter Down Enter " + keys + " Esc Y N"), 0)
          << s.console.echoed << s.ScreenDump();
      std::map<std::string, std::string> expected;
      if (c.count > 0) {
        expected["VELM.DAT"] = WithoutFirst(c.bytes);
      } else if (length > 334) {
        ADD_FAILURE() << "a counted file has no records";
      } else if (length > 0) {
        // The pick list's message leaves a fragment where it is.
        expected["VELM.DAT"] = c.bytes;
      }
      EXPECT_EQ(Snapshot(s), expected);
    }
    VELM_STOP_ON_FAILURE();
  }
}

// Records the editor could never have typed: every byte 0, every byte 255,
// the control characters in turn, and a record of short texts among line
// ends, escapes and bells, with 255 where trailing spaces would be.
std::vector<std::string> StrangeRecords() {
  std::string zeros(kRecordSize, '\0');
  std::string high(kRecordSize, '\xFF');
  std::string control(kRecordSize, '\0');
  for (std::size_t i = 0; i < kRecordSize; ++i)
    control[i] = static_cast<char>(i % 33 == 32 ? 127 : i % 33);
  std::string mixed = test::RecordBytes(test::MakeRecord(
      "Ann\r\nLee", "\x1b[2J\x1b]0;x\x07", "Blue\tMoon\b\b\xFF", "\x84\x94\x81 \x01\x1a",
      {"\r", "\n", "\x1b", "\x07\x07\x07", "song\x7f", "\xFF\xFE\xFD"}));
  mixed[35] = '\xFF';
  mixed[121] = '\0';
  return {zeros, high, control, mixed};
}

std::string Joined(const std::vector<std::string>& records) {
  std::string out;
  for (const std::string& r : records) out += r;
  return out;
}

std::string TrimSpaces(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A field of a record's bytes: offset and width.
std::string Field(const std::string& rec, std::size_t offset, std::size_t width) {
  return rec.substr(offset, width);
}

// A pick-list line: the trimmed first 15 characters of both names, then the
// first 31 characters of the title as stored.
std::string PickLine(const std::string& rec) {
  std::string name = TrimSpaces(Field(rec, 0, 15)) + " " + TrimSpaces(Field(rec, 36, 15));
  name.resize(31, ' ');
  return name + "   " + Field(rec, 72, 31);
}

// A printed line: five spaces, the name with full stops to 35 characters,
// the trimmed first 39 characters of the title.
std::string PrintedLine(const std::string& rec) {
  std::string name = TrimSpaces(Field(rec, 0, 15)) + " " + TrimSpaces(Field(rec, 36, 15));
  name.resize(35, '.');
  return "     " + name + TrimSpaces(Field(rec, 72, 39));
}

bool HasLetterA(const std::string& rec) {
  return rec.find_first_of("aA") != std::string::npos;
}

TEST(StrangeRecords, PickListShowsEveryByteAsStored) {
  const auto records = StrangeRecords();
  Session s;
  s.WriteFile("VELM.DAT", Joined(records));
  ASSERT_EQ(s.Run("Enter Down Down Down Enter"), kStillWaiting);
  for (std::size_t k = 0; k < records.size(); ++k) {
    SCOPED_TRACE("record " + std::to_string(k + 1));
    EXPECT_EQ(s.Row(6 + static_cast<int>(k), 8, 65), PickLine(records[k]));
  }
  EXPECT_EQ(s.Row(6 + static_cast<int>(records.size()), 8, 65), std::string(65, ' '));
  EXPECT_TRUE(s.ScreenHas(" Displaying 1 - 4 "));
}

// Runs `body` for every strange record in turn, with the keys that move the
// pick list's bar down to it; a fatal failure ends the whole run.
template <typename Body>
void ForEachStrangeRecord(const std::vector<std::string>& records, Body body) {
  for (std::size_t k = 0; k < records.size(); ++k) {
    SCOPED_TRACE("record " + std::to_string(k + 1));
    std::string downs;
    for (std::size_t i = 0; i < k; ++i) downs += " Down";
    body(k, downs);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The records in the data file, `keys` open one in the form: the program
// waits there with `heading` on the screen, and `fields` checks what it shows.
template <typename Fields>
void ExpectOpened(const std::vector<std::string>& records, const std::string& keys,
                  const char* heading, Fields fields) {
  Session s;
  s.WriteFile("VELM.DAT", Joined(records));
  ASSERT_EQ(s.Run(keys), kStillWaiting);
  EXPECT_TRUE(s.ScreenHas(heading)) << s.ScreenDump();
  fields(s);
}

TEST(StrangeRecords, ListShowsEachInTheFormAndChangesNothing) {
  const auto records = StrangeRecords();
  ForEachStrangeRecord(records, [&](std::size_t k, const std::string& downs) {
    ASSERT_NO_FATAL_FAILURE(ExpectOpened(records, "Enter Down Down Down Enter" + downs + " Enter",
                                         "Record Display", [&](const Session& s) {
                                           EXPECT_EQ(s.Row(5, 5, 36), Field(records[k], 0, 36));
                                           EXPECT_EQ(s.Row(5, 42, 36), Field(records[k], 36, 36));
                                           EXPECT_EQ(s.Row(7, 13, 50), Field(records[k], 72, 50));
                                           EXPECT_EQ(s.Row(9, 13, 47), Field(records[k], 122, 47));
                                         }));
    Session s;
    s.WriteFile("VELM.DAT", Joined(records));
    ASSERT_EQ(s.Run("Enter Down Down Down Enter" + downs + " Enter x Esc Y"), 0) << s.ScreenDump();
    EXPECT_EQ(Snapshot(s), (std::map<std::string, std::string>{{"VELM.DAT", Joined(records)}}));
  });
}

TEST(StrangeRecords, EditWithoutAChangeWritesNothing) {
  const auto records = StrangeRecords();
  ForEachStrangeRecord(records, [&](std::size_t k, const std::string& downs) {
    ASSERT_NO_FATAL_FAILURE(ExpectOpened(
        records, "Enter Down Down Enter" + downs + " Enter", "Record Editing",
        [&](const Session& s) { EXPECT_EQ(s.Row(7, 13, 50), Field(records[k], 72, 50)); }));
    Session s;
    s.WriteFile("VELM.DAT", Joined(records));
    // Through every field with Enter, then Esc: nothing differs, nothing is asked.
    std::string enters;
    for (int i = 0; i < 24; ++i) enters += " Enter";
    ASSERT_EQ(s.Run("Enter Down Down Enter" + downs + " Enter" + enters + " Esc Esc Y"), 0)
        << s.ScreenDump();
    EXPECT_EQ(Snapshot(s), (std::map<std::string, std::string>{{"VELM.DAT", Joined(records)}}));
  });
}

TEST(StrangeRecords, EditedAndSavedInPlace) {
  const auto records = StrangeRecords();
  ForEachStrangeRecord(records, [&](std::size_t k, const std::string& downs) {
    Session s;
    s.WriteFile("VELM.DAT", Joined(records));
    // Make room at the end of the title (a full field takes no more), type,
    // leave the editor and save.
    ASSERT_EQ(s.Run("Enter Down Down Enter" + downs +
                    " Enter Enter Enter Backspace Backspace \"Qz\" Esc Y Esc Y N"),
              0)
        << s.ScreenDump();
    auto files = Snapshot(s);
    ASSERT_EQ(files.size(), 1u) << "files left: " << files.size();
    const std::string& after = files["VELM.DAT"];
    ASSERT_EQ(after.size(), Joined(records).size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      std::string rec = after.substr(i * kRecordSize, kRecordSize);
      if (i != k) {
        EXPECT_EQ(rec, records[i]) << "record " << i + 1 << " changed";
        continue;
      }
      // Only the title changed, and it holds what was typed.
      EXPECT_EQ(rec.substr(0, 72), records[i].substr(0, 72));
      EXPECT_EQ(rec.substr(122), records[i].substr(122));
      std::string title = TrimSpaces(Field(records[i], 72, 50));
      title = title.substr(0, title.size() - 2) + "Qz";
      title.resize(50, ' ');
      EXPECT_EQ(Field(rec, 72, 50), title);
    }
  });
}

TEST(StrangeRecords, DeleteKeepsTheOthersWhole) {
  const auto records = StrangeRecords();
  ForEachStrangeRecord(records, [&](std::size_t k, const std::string& downs) {
    ASSERT_NO_FATAL_FAILURE(ExpectOpened(
        records, "Enter Down Enter" + downs + " Enter", "Record Deletion",
        [&](const Session& s) { EXPECT_EQ(s.Row(5, 5, 36), Field(records[k], 0, 36)); }));
    Session s;
    s.WriteFile("VELM.DAT", Joined(records));
    ASSERT_EQ(s.Run("Enter Down Enter" + downs + " Enter d Esc Y N"), 0) << s.ScreenDump();
    std::vector<std::string> kept = records;
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
    EXPECT_EQ(Snapshot(s), (std::map<std::string, std::string>{{"VELM.DAT", Joined(kept)}}));
  });
}

TEST(StrangeRecords, SearchShowsTheMatchesAndCountsThem) {
  const auto records = StrangeRecords();
  int matches = 0;
  for (const auto& r : records) matches += HasLetterA(r) ? 1 : 0;
  ASSERT_GT(matches, 0);
  const std::string cfg("\x01\x01\x1f", 3);
  std::string next;
  for (int i = 0; i < matches; ++i) next += " x";
  Session s;
  s.WriteFile("VELM.DAT", Joined(records));
  s.WriteFile("VELM.CFG", cfg);
  ASSERT_EQ(s.Run("Enter Down Down Down Down Down Enter Enter a Enter" + next), kStillWaiting);
  EXPECT_TRUE(s.ScreenHas("Search is complete. " + std::to_string(matches) + " matches found."))
      << s.ScreenDump();
  EXPECT_EQ(Snapshot(s),
            (std::map<std::string, std::string>{{"VELM.DAT", Joined(records)}, {"VELM.CFG", cfg}}));
}

TEST(StrangeRecords, PrintedRawToAFilePrinter) {
  const auto records = StrangeRecords();
  test::TempDir spool;
  const std::string printer = spool.Join("printer.out");
  test::WriteHostFile(printer, "");
  test::ScopedEnv env{"VELM_PRINTER", printer};
  Session s;
  s.WriteFile("VELM.DAT", Joined(records));
  ASSERT_EQ(s.Run("Enter Down Down Down Down Enter Enter Esc Y"), 0) << s.ScreenDump();
  std::string expected = "\r\n";
  for (const auto& r : records) expected += PrintedLine(r) + "\r\n";
  expected += "\f\r\n";
  EXPECT_EQ(test::ReadHostFile(printer), expected);
  EXPECT_EQ(Snapshot(s), (std::map<std::string, std::string>{{"VELM.DAT", Joined(records)}}));
}

// A report line: the trimmed first 18 characters of both names, full stops
// to 40 characters, the trimmed first 39 characters of the title.
std::string ReportLine(const std::string& rec) {
  std::string name = TrimSpaces(Field(rec, 0, 18)) + " " + TrimSpaces(Field(rec, 36, 18));
  name.resize(40, '.');
  return name + TrimSpaces(Field(rec, 72, 39));
}

TEST(StrangeRecords, WrittenRawToTheReportFile) {
  const auto records = StrangeRecords();
  test::TempDir diskette;
  test::ScopedEnv a{"VELM_DRIVE_A", diskette.Path()};
  test::ScopedEnv b{"VELM_DRIVE_B", std::nullopt};
  Session s;
  s.WriteFile("VELM.DAT", Joined(records));
  ASSERT_EQ(s.Run("Enter Down Down Down Down Enter Down Enter a Enter Esc Y"), 0) << s.ScreenDump();
  std::string expected;
  for (const auto& r : records) expected += ReportLine(r) + "\r\n";
  EXPECT_EQ(test::ReadHostFile(diskette.Join("REPORT.DAT")), expected);
  EXPECT_EQ(Snapshot(s), (std::map<std::string, std::string>{{"VELM.DAT", Joined(records)}}));
}

// Five discs, each with "Moon" in another of the five searchable places.
std::vector<CdRecord> MoonRecords() {
  return {test::MakeRecord("Moon", "Hill", "Blue", "rock"),
          test::MakeRecord("Ann", "Moon", "Red", "jazz"),
          test::MakeRecord("", "Zephyr", "Moon River", "folk"),
          test::MakeRecord("Ed", "", "Gold", "Moon pop"),
          test::MakeRecord("cy", "Lee", "Alpha", "rock", {"", "", "", "", "", "", "Half Moon"})};
}

std::string Cfg(int first, int second, int third) {
  return std::string{static_cast<char>(first), static_cast<char>(second), static_cast<char>(third)};
}

const std::string kToSearchMenu = "Enter Down Down Down Down Down Enter";
const std::string kToSortMenu = "Enter Down Down Down Down Down Down Enter";

TEST(StrangeSettings, EverySearchFlagsByteInTheSetupAndASearch) {
  const auto records = MoonRecords();
  for (int v = 0; v <= 255; ++v) {
    SCOPED_TRACE("search flags " + std::to_string(v));
    const std::string cfg = Cfg(1, 1, v);
    {
      // The marks are bits 0 to 4; bits 5 to 7 show nothing.
      Session s;
      s.WriteRecords("VELM.DAT", records);
      s.WriteFile("VELM.CFG", cfg);
      ASSERT_EQ(s.Run(kToSearchMenu + " Down Enter"), kStillWaiting);
      ASSERT_TRUE(s.ScreenHas("<Search Field Setup>")) << s.ScreenDump();
      for (int line = 1; line <= 5; ++line)
        EXPECT_EQ(s.Row(8 + line, 34, 3), (v >> (line - 1)) & 1 ? "[*]" : "[ ]") << "line " << line;
    }
    {
      // Toggling the first line and saving keeps every other bit.
      Session s;
      s.WriteRecords("VELM.DAT", records);
      s.WriteFile("VELM.CFG", cfg);
      ASSERT_EQ(s.Run(kToSearchMenu + " Down Enter Space Enter Esc Esc Y"), 0) << s.ScreenDump();
      EXPECT_EQ(s.ReadFile("VELM.CFG"), Cfg(1, 1, v ^ 1));
    }
    {
      // A search finds the discs of the marked places, one each; with no
      // bit at all the alert comes instead.
      Session s;
      s.WriteRecords("VELM.DAT", records);
      s.WriteFile("VELM.CFG", cfg);
      const int marked = std::popcount(static_cast<unsigned>(v & 31));
      std::string next;
      for (int i = 0; i < marked; ++i) next += " x";
      ASSERT_EQ(s.Run(kToSearchMenu + " Enter" + (v == 0 ? "" : " \"moon\" Enter" + next)),
                kStillWaiting);
      if (v == 0) {
        EXPECT_TRUE(s.ScreenHas("No search criteria has been specified to conduct search."))
            << s.ScreenDump();
      } else {
        EXPECT_TRUE(
            s.ScreenHas("Search is complete. " + std::to_string(marked) + " matches found."))
            << s.ScreenDump();
      }
      EXPECT_EQ(s.ReadFile("VELM.CFG"), cfg);
    }
    VELM_STOP_ON_FAILURE();
  }
}

// The sort key of a record by the rules of the sort: the field trimmed and
// upper-cased; an empty first (last) name gives way to the last (first).
std::string SortKey(const std::string& rec, int field) {
  auto text = [&](std::size_t offset, std::size_t width) {
    return TrimRight(rec.substr(offset, width));
  };
  std::string key;
  if (field == 1) key = text(0, 36).empty() ? text(36, 36) : text(0, 36);
  if (field == 2) key = text(36, 36).empty() ? text(0, 36) : text(36, 36);
  if (field == 3) key = text(72, 50);
  if (field == 4) key = text(122, 47);
  return UpCase(key);
}

void ExpectSortedBy(const std::string& file, const std::string& original, int field, int order) {
  ASSERT_EQ(file.size(), original.size());
  std::vector<std::string> was, now;
  for (std::size_t at = 0; at < file.size(); at += kRecordSize) {
    was.push_back(original.substr(at, kRecordSize));
    now.push_back(file.substr(at, kRecordSize));
  }
  auto sortedWas = was, sortedNow = now;
  std::sort(sortedWas.begin(), sortedWas.end());
  std::sort(sortedNow.begin(), sortedNow.end());
  EXPECT_EQ(sortedNow, sortedWas) << "the sort lost or made up records";
  for (std::size_t i = 1; i < now.size(); ++i) {
    std::string a = SortKey(now[i - 1], field), b = SortKey(now[i], field);
    EXPECT_TRUE(order == 1 ? a <= b : a >= b) << "records " << i << " and " << i + 1;
  }
}

TEST(StrangeSettings, EverySortFieldAndOrderByte) {
  const auto records = MoonRecords();
  const char* const fields[] = {" Artist First Name", " Artist Last Name", " Disc Title",
                                " Catagory"};
  const char* const orders[] = {" Ascending (A to Z)", " Decending (Z to A)"};
  for (int place = 1; place <= 2; ++place) {
    for (int v = 0; v <= 255; ++v) {
      SCOPED_TRACE("byte " + std::to_string(place) + " = " + std::to_string(v));
      const int field = place == 1 ? v : 1;
      const int order = place == 2 ? v : 1;
      const std::string cfg = Cfg(field, order, 31);
      const bool valid = field >= 1 && field <= 4 && order >= 1 && order <= 2;
      {
        // Sort Information names the stored choice, or says it is not set.
        Session s;
        s.WriteRecords("VELM.DAT", records);
        s.WriteFile("VELM.CFG", cfg);
        ASSERT_EQ(s.Run(kToSortMenu + " Down Down Enter"), kStillWaiting);
        ASSERT_TRUE(s.ScreenHas("<Data Sort Configuration>")) << s.ScreenDump();
        std::string fieldName = field >= 1 && field <= 4 ? fields[field - 1] : " Not set";
        std::string orderName = order >= 1 && order <= 2 ? orders[order - 1] : " Not set";
        EXPECT_EQ(TrimRight(s.Row(12, 28, 32)), "Field: " + fieldName);
        EXPECT_EQ(TrimRight(s.Row(13, 28, 32)), "Order: " + orderName);
      }
      {
        // Begin Sort asks first, or refuses with the message.
        Session s;
        s.WriteRecords("VELM.DAT", records);
        s.WriteFile("VELM.CFG", cfg);
        ASSERT_EQ(s.Run(kToSortMenu + " Enter"), kStillWaiting);
        EXPECT_TRUE(s.ScreenHas(valid ? "Data file will be rearranged. Is this ok? (Y/N)"
                                      : "Sort field and order are not set. Use Sort Field Setup."))
            << s.ScreenDump();
      }
      {
        // To the end: sorted by the stored choice, or untouched.
        Session s;
        s.WriteRecords("VELM.DAT", records);
        s.WriteFile("VELM.CFG", cfg);
        const std::string original = s.ReadFile("VELM.DAT");
        ASSERT_EQ(s.Run(kToSortMenu + " Enter " + (valid ? "Y Esc Y N" : "x Esc Y")), 0)
            << s.ScreenDump();
        if (valid) {
          ExpectSortedBy(s.ReadFile("VELM.DAT"), original, field, order);
        } else {
          EXPECT_EQ(s.ReadFile("VELM.DAT"), original);
        }
        EXPECT_EQ(Snapshot(s), (std::map<std::string, std::string>{
                                   {"VELM.DAT", s.ReadFile("VELM.DAT")}, {"VELM.CFG", cfg}}));
      }
      VELM_STOP_ON_FAILURE();
    }
  }
}

// Not among the three commands of the every-length runs, but the sort reads
// and rewrites the same fragments: the counted records come out in order of
// their upper-cased first names, none lost or made up, a counted short last
// record read with its zero tail, and bytes after the last counted record
// left alone.
TEST(BadDataFile, EveryLengthThroughSort) {
  for (std::size_t length = 0; length <= kMaxLength; ++length) {
    const LengthCase c = MakeLengthCase(length);
    SCOPED_TRACE(c.where);
    Session s;
    s.WriteFile("VELM.DAT", c.bytes);
    s.WriteFile("VELM.CFG", Cfg(1, 1, 31));
    // A file of 0 bytes gets the message; one with content is sorted.
    std::string keys = length == 0 ? " x Esc Y" : " Enter Y Esc Y N";
    ASSERT_EQ(s.Run(kToSortMenu + keys), 0) << s.console.echoed << s.ScreenDump();
    if (length == 0) {
      EXPECT_FALSE(s.Exists("VELM.DAT"));
      continue;
    }
    const std::string after = s.ReadFile("VELM.DAT");
    const std::size_t whole = static_cast<std::size_t>(c.count) * kRecordSize;
    std::string counted, original;
    for (std::int32_t n = 1; n <= c.count; ++n) {
      counted += RecordAt(after, n);
      original += RecordAt(c.bytes, n);
    }
    ExpectSortedBy(counted, original, 1, 1);
    if (length > whole) {
      // An uncounted fragment stays where it is, as it is.
      EXPECT_EQ(after.size(), length);
      EXPECT_EQ(after.substr(whole), c.bytes.substr(whole));
    } else {
      EXPECT_TRUE(after.size() == length || after.size() == whole) << after.size();
    }
    VELM_STOP_ON_FAILURE();
  }
}

// A data file name that leads to a directory (ROCK.DAT made with mkdir, or
// VELM.DAT itself), or through a directory that is not there (CDS\ROCK.DAT):
// every command that opens the data file ends in the fatal-error lines, with
// the status 1, and nothing is created, deleted or changed.
TEST(StrangeDataFileNames, DirectoriesAndMissingDirectoriesEndInTheFatalError) {
  struct Name {
    const char* what;
    const char* typed;  // for the File command; nullptr: VELM.DAT itself
    int error;
  } names[] = {{"a directory chosen with File", "\"rock\"", 75},
               {"VELM.DAT is a directory", nullptr, 75},
               {"a missing directory", "\"cds\\rock\"", 76}};
  // From the File command's place on the menu (or from Add at the start).
  struct Command {
    const char* what;
    int item;
  } commands[] = {{"Add", 1},   {"Delete", 2}, {"Edit", 3}, {"List", 4},
                  {"Print", 5}, {"Search", 6}, {"Sort", 7}};
  for (const Name& name : names) {
    for (const Command& command : commands) {
      SCOPED_TRACE(std::string(name.what) + ", " + command.what);
      Session s;
      ASSERT_EQ(mkdir(s.Path(name.typed ? "ROCK.DAT" : "VELM.DAT").c_str(), 0755), 0);
      if (name.typed) s.WriteRecords("VELM.DAT", {test::MakeRecord("Ann", "Lee", "Blue")});
      s.WriteFile("VELM.CFG", Cfg(1, 1, 31));
      const auto before = Snapshot(s);
      std::string script = "Enter";
      int from = 1;
      if (name.typed) {
        script += " Down Down Down Down Down Down Down Enter " + std::string(name.typed) + " Enter";
        from = 8;
      }
      for (int item = from; item != command.item; item = item % 9 + 1) script += " Down";
      // Enough keys for any question on the way, then out.
      script += " Enter Enter Enter Y Enter Esc Y";
      ASSERT_EQ(s.Run(script), 1) << s.ScreenDump() << s.console.echoed;
      EXPECT_NE(s.console.echoed.find("FATAL ERROR: error#  " + std::to_string(name.error) + " "),
                std::string::npos)
          << s.console.echoed;
      EXPECT_NE(s.console.echoed.find("Please call Quillon with this information."),
                std::string::npos);
      EXPECT_EQ(Snapshot(s), before);
      EXPECT_EQ(s.Files(),
                (name.typed ? std::vector<std::string>{"ROCK.DAT", "VELM.CFG", "VELM.DAT"}
                            : std::vector<std::string>{"VELM.CFG", "VELM.DAT"}));
      struct stat st {};
      ASSERT_EQ(stat(s.Path(name.typed ? "ROCK.DAT" : "VELM.DAT").c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      EXPECT_EQ(st.st_mode & 07777, 0755u) << "the directory's permissions changed";
    }
  }
}

// A directory where the program puts a file of its own: the settings, the
// backup, or one of the temporary files of Delete, the sort and the backup.
// The command that needs that file ends in the fatal error (75, access
// refused); the data file is whole, as before the command or after it.
TEST(StrangeDataFileNames, ADirectoryInPlaceOfTheProgramsOwnFiles) {
  const std::vector<CdRecord> records = {test::MakeRecord("Bob", "Lee", "Blue"),
                                         test::MakeRecord("Ann", "Lee", "Red")};
  struct Command {
    const char* what;
    std::string script;
  } commands[] = {{"Delete and back up", "Enter Down Enter Enter d Esc Y Y Y"},
                  {"Sort and back up", kToSortMenu + " Enter Y Esc Y Y Y"},
                  {"Search", kToSearchMenu + " Enter a Enter x x x Esc Esc Y"}};
  for (const char* dir : {"VELM.CFG", "VELM.BAK", "TEMP.~QN", "SORTTEMP.~QN", "BACKTEMP.~QN"}) {
    for (const Command& command : commands) {
      SCOPED_TRACE(std::string(dir) + " a directory, " + command.what);
      Session s;
      s.WriteRecords("VELM.DAT", records);
      const std::string before = s.ReadFile("VELM.DAT");
      if (std::string(dir) != "VELM.CFG") s.WriteFile("VELM.CFG", Cfg(1, 1, 31));
      ASSERT_EQ(mkdir(s.Path(dir).c_str(), 0755), 0);
      const int status = s.Run(command.script);
      ASSERT_TRUE(status == 0 || status == 1) << status << s.ScreenDump();
      if (status == 1) {
        EXPECT_NE(s.console.echoed.find("FATAL ERROR: error#  75 "), std::string::npos)
            << s.console.echoed;
      }
      const std::string after = s.ReadFile("VELM.DAT");
      const std::string deleted = before.substr(kRecordSize);
      const std::string sorted = before.substr(kRecordSize) + before.substr(0, kRecordSize);
      EXPECT_TRUE(after == before || after == deleted || after == sorted)
          << "VELM.DAT is " << after.size() << " bytes";
      struct stat st {};
      ASSERT_EQ(stat(s.Path(dir).c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << dir << " is no longer a directory";
    }
  }
}

// The list of data files shows ordinary files only: a directory named like
// one is not offered.
TEST(StrangeDataFileNames, TheListOfDataFilesLeavesDirectoriesOut) {
  Session s;
  ASSERT_EQ(mkdir(s.Path("ROCK.DAT").c_str(), 0755), 0);
  s.WriteRecords("VELM.DAT", {test::MakeRecord("Ann", "Lee", "Blue")});
  ASSERT_EQ(s.Run("Enter Down Down Down Down Down Down Down Enter \"dir\" Enter"), kStillWaiting);
  ASSERT_TRUE(s.ScreenHas("<FILES>")) << s.ScreenDump();
  EXPECT_EQ(s.Row(6, 34, 12), "VELM.DAT    ");
  EXPECT_EQ(s.Row(7, 34, 12), std::string(12, ' '));
}

// In a real terminal the strange bytes are glyphs, never commands: the frame
// of the pick list stays where it is on every line, and so does the status
// line at the bottom.
TEST(StrangeRecords, ATerminalShowsThemAsGlyphs) {
  const auto records = StrangeRecords();
  test::ProgramRun run;
  test::WriteHostFile(run.Path("VELM.DAT"), Joined(records));
  ASSERT_NO_FATAL_FAILURE(run.Start());
  ASSERT_NO_FATAL_FAILURE(run.MenuTo(4));
  ASSERT_NO_FATAL_FAILURE(run.Key("\r", "Displaying 1 - 4"));
  const auto& screen = run.program->Screen();
  for (int row = 5; row <= 19; ++row) {
    SCOPED_TRACE("terminal row " + std::to_string(row + 1));
    std::string line = screen.Row(row);
    // Column 6 and column 74 hold the double vertical line (U+2551).
    std::size_t left = 0, cells = 0, right = std::string::npos;
    for (std::size_t i = 0; i < line.size(); ++cells) {
      if (cells == 5) left = i;
      if (cells == 73) right = i;
      auto b = static_cast<unsigned char>(line[i]);
      i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    }
    EXPECT_EQ(line.substr(left, 3), "\u2551") << run.Screen();
    ASSERT_NE(right, std::string::npos) << run.Screen();
    EXPECT_EQ(line.substr(right, 3), "\u2551") << run.Screen();
  }
  EXPECT_NE(screen.Row(24).find("<F1> Sound  <F2> DOS  <Esc> Quit"), std::string::npos)
      << run.Screen();
  // And the file is as it was after leaving.
  run.program->Send("\x1b");  // the list closes
  ASSERT_TRUE(run.program->WaitForTextGone("Displaying 1 - 4", test::kTimeout)) << run.Screen();
  ASSERT_NO_FATAL_FAILURE(run.Key("\x1b", "Program termination selected"));
  run.program->Send("Y");
  auto end = run.program->WaitForExit(test::kTimeout);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->status, 0);
  EXPECT_EQ(test::ReadHostFile(run.Path("VELM.DAT")), Joined(records));
}

}  // namespace
}  // namespace velm
