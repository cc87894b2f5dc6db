#include "files/ChooseDataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/FixedText.h"
#include "records/Record.h"
#include "support/Session.h"

namespace velm::test {
namespace {

namespace fs = std::filesystem;

// Main menu: Up from Add wraps to Quit, File is two up.
const std::string kOpenFile = "Enter Up Up Enter ";

std::string DataFileAfter(const std::string& keys) {
  Session s;
  EXPECT_EQ(s.Run(kOpenFile + keys), kStillWaiting) << keys;
  return Text(DataFile);
}

struct Entry {
  const char* keys;
  const char* dataFile;
};

class ChooseDataFileEntry : public ::testing::TestWithParam<Entry> {};

TEST_P(ChooseDataFileEntry, GivesTheDataFile) {
  EXPECT_EQ(DataFileAfter(GetParam().keys), GetParam().dataFile);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ChooseDataFileEntry,
    ::testing::Values(Entry{"\"rock\" Enter", "ROCK.DAT"}, Entry{"\"rock.txt\" Enter", "ROCK.DAT"},
                      Entry{"\"abcdefghij\" Enter", "ABCDEFGH.DAT"},
                      Entry{"\"cds\\rock\" Enter", "CDS\\ROCK.DAT"},
                      Entry{"\"music\\rock\" Enter", "MUSIC\\RO.DAT"},
                      Entry{"\"DIR.DAT\" Enter", "DIR.DAT"}, Entry{"\"dir.dat\" Enter", "DIR.DAT"},
                      Entry{"\"jazz\" Tab", "JAZZ.DAT"}, Entry{"\"jazz\" ShiftTab", "JAZZ.DAT"},
                      Entry{"\"  pop  \" Enter", "POP.DAT"}, Entry{"\"rock\" Esc", "VELM.DAT"},
                      Entry{"Enter", "VELM.DAT"}, Entry{"\"   \" Enter", "VELM.DAT"},
                      Entry{"\"velm\" Enter", "VELM.DAT"},
                      // Refused characters cannot be typed.
                      Entry{"\"a*b?c+d\" Enter", "ABCD.DAT"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ChooseDataFileTest, AnEntryWithNothingBeforeThePointIsRefusedAndAskedAgain) {
  Session s;
  ASSERT_EQ(s.Run(kOpenFile + "\".dat\" Enter"), kStillWaiting);
  EXPECT_EQ(s.console.beeps, 1);
  EXPECT_TRUE(s.ScreenHas("Enter new filename or DIR for existing files."));
  EXPECT_EQ(Text(DataFile), "VELM.DAT");
  EXPECT_EQ(s.Row(13, 34, 12), std::string(12, ' '));  // the field, empty again
  Session t;
  ASSERT_EQ(t.Run(kOpenFile + "\"  .x\" Enter \"blues\" Enter"), kStillWaiting);
  EXPECT_EQ(Text(DataFile), "BLUES.DAT");
  EXPECT_FALSE(t.ScreenHas("Enter new filename"));
}

TEST(ChooseDataFileTest, TheDialogueShowsTheCurrentFile) {
  Session s;
  ASSERT_EQ(s.Run(kOpenFile + "\"rock\" Enter Enter"), kStillWaiting);
  EXPECT_TRUE(s.ScreenHas("Current data file: ROCK.DAT"));
  EXPECT_TRUE(s.ScreenHas("Press <Esc> for no change"));
  EXPECT_EQ(s.Char(10, 3), 201);
  EXPECT_EQ(s.Attr(11, 10), 0x5F);  // 15 on 5
  // Nothing was created: the name is only remembered.
  EXPECT_EQ(s.Files(), std::vector<std::string>{});
}

// A switch offers the backup only after a change.
TEST(ChooseDataFileTest, ASwitchAfterNoChangeAsksNothing) {
  Session s;
  s.WriteRecords("VELM.DAT", {MakeRecord("b", "", ""), MakeRecord("a", "", "")});
  ASSERT_EQ(s.Run(kOpenFile + "\"rock\" Enter"), kStillWaiting);
  EXPECT_FALSE(s.ScreenHas("Would you like to backup"));
  EXPECT_EQ(Text(DataFile), "ROCK.DAT");
  // After a sort, choosing the same name again still asks about the backup.
  Session t;
  t.WriteRecords("VELM.DAT", {MakeRecord("b", "", ""), MakeRecord("a", "", "")});
  t.WriteFile("VELM.CFG", std::string("\x01\x01", 2));
  ASSERT_EQ(t.Run("Enter Up Up Up Enter Enter Y Down Enter \"velm\" Enter"), kStillWaiting);
  EXPECT_TRUE(t.ScreenHas("Would you like to backup the current data file first? (Y/N)"));
}

// --- the list of data files ------------------------------------------------------

class DataFileListTest : public ::testing::Test {
 protected:
  std::string Footer() { return s.Row(21, 36, 9); }
  Session s;
};

TEST_F(DataFileListTest, NoDataFilesShowAnEmptyListAndTheEscFooter) {
  s.WriteFile("NOTES.TXT", "x");
  fs::create_directory(s.Path("DIR.DAT"));  // a directory is not a data file
  ASSERT_EQ(s.Run(kOpenFile + "\"dir\" Enter"), kStillWaiting);
  EXPECT_EQ(s.Row(5, 37, 7), "<FILES>");
  EXPECT_EQ(s.Row(21, 38, 6), std::string("<ESC>") + static_cast<char>(196));
  for (int r = 6; r <= 20; ++r) EXPECT_EQ(s.Row(r, 33, 15), std::string(15, ' ')) << r;
  EXPECT_EQ(s.Attr(6, 34), 0x70);  // 0 on 7, no highlight without a name
  // Arrows on an empty list do nothing; Esc goes back to an empty field.
  ASSERT_EQ(DataFileAfter("\"Dir\" Enter Down Up Right Esc \"jazz\" Enter"), "JAZZ.DAT");
}

TEST_F(DataFileListTest, TheListShowsDatFilesInAnyCaseSortedWithAHighlight) {
  for (const char* name : {"rock.dat", "Blues.Dat", "VELM.DAT", "A.TXT", "JAZZ.DAT.OLD", "POP.DAT"})
    s.WriteFile(name, "x");
  ASSERT_EQ(s.Run(kOpenFile + "\"DIR\" Enter Down"), kStillWaiting);
  EXPECT_EQ(s.Row(6, 34, 12), "BLUES.DAT   ");
  EXPECT_EQ(s.Row(7, 34, 12), "POP.DAT     ");
  EXPECT_EQ(s.Row(8, 34, 12), "ROCK.DAT    ");
  EXPECT_EQ(s.Row(9, 34, 12), "VELM.DAT    ");
  EXPECT_EQ(s.Row(10, 34, 12), std::string(12, ' '));
  EXPECT_EQ(s.Attr(6, 34), 0x70);
  EXPECT_EQ(s.Attr(7, 34), 0x07);  // the position, after one Down
  EXPECT_EQ(s.Attr(7, 45), 0x07);
  EXPECT_EQ(s.Row(21, 38, 6), std::string("<ESC>") + static_cast<char>(196));
  EXPECT_EQ(s.Char(5, 32), 218);
  // The list only shows: Esc, and the field is offered again.
  Session t;
  t.WriteFile("rock.dat", "x");
  ASSERT_EQ(t.Run(kOpenFile + "\"dir\" Enter Esc"), kStillWaiting);
  EXPECT_FALSE(t.ScreenHas("<FILES>"));
  EXPECT_TRUE(t.ScreenHas("Enter new filename or DIR for existing files."));
  EXPECT_EQ(Text(DataFile), "VELM.DAT");
}

// Twenty files: the first fifteen and the arrow footer; moving down scrolls
// the list, so the twentieth can be seen, and up scrolls back.
TEST_F(DataFileListTest, TwentyFilesScrollToTheLast) {
  auto name = [](int k) {
    return std::string("F") + (k < 10 ? "0" : "") + std::to_string(k) + ".DAT";
  };
  for (int k = 1; k <= 20; ++k) s.WriteFile(name(k), "x");
  ASSERT_EQ(s.Run(kOpenFile + "\"dir\" Enter"), kStillWaiting);
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(s.Row(5 + k, 34, 7), name(k)) << k;
  EXPECT_EQ(s.Row(21, 37, 8),
            std::string("<") + static_cast<char>(25) + static_cast<char>(24) + " ESC>");
  EXPECT_EQ(s.Attr(6, 34), 0x07);

  std::string down;
  for (int k = 0; k < 25; ++k) down += "Down ";  // more than enough: it stops at the last
  Session t;
  for (int k = 1; k <= 20; ++k) t.WriteFile(name(k), "x");
  ASSERT_EQ(t.Run(kOpenFile + "\"dir\" Enter " + down), kStillWaiting);
  for (int k = 6; k <= 20; ++k) EXPECT_EQ(t.Row(k, 34, 7), name(k)) << k;
  EXPECT_EQ(t.Attr(20, 34), 0x07);  // F20 highlighted on the last row
  EXPECT_EQ(t.Attr(19, 34), 0x70);

  Session u;
  for (int k = 1; k <= 20; ++k) u.WriteFile(name(k), "x");
  ASSERT_EQ(u.Run(kOpenFile + "\"dir\" Enter " + down +
                  "Up Up Up Up Up Left Left Left Left Left"
                  " Left Left Left Left Left Left Left Left Left Left Up Up"),
            kStillWaiting);
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(u.Row(5 + k, 34, 7), name(k)) << k;
  EXPECT_EQ(u.Attr(6, 34), 0x07);
}

TEST(DataFileNameTest, NamesForEntries) {
  EXPECT_EQ(DataFileNameFor("rock"), "ROCK.DAT");
  EXPECT_EQ(DataFileNameFor(" cds\\rock.x "), "CDS\\ROCK.DAT");
  EXPECT_EQ(DataFileNameFor(".dat"), "");
  EXPECT_EQ(DataFileNameFor("   "), "");
  EXPECT_EQ(DataFileNameFor("\x84rger"), "\x8eRGER.DAT");
}

}  // namespace
}  // namespace velm::test
