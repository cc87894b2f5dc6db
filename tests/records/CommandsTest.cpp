// List, Delete and Edit through whole sessions, and what each leaves on disk.
#include "records/Commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/dos/Dos.h"
#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "records/RecordsTestSupport.h"
#include "shell/Shell.h"
#include "support/Session.h"
#include "tui/ScreenStore.h"

namespace velm {
namespace {

using namespace test;

// Picks record n (from the first line) in the list.
std::string Pick(int n) {
  // Repeat presses Down n - 1 times because the highlight starts on record 1: Pick(3) is two Downs
  // and Enter. The trailing space lets a caller append the next key directly, as in Pick(1) + "d".
  return Repeat("Down", n - 1) + "Enter ";
}

// Each case runs one whole session on a stored file and compares the bytes left behind. The cases
// cover the first, last and only record, files that end in part of a record, and one long enough
// to need several copy blocks.
TEST(CommandsTest, DeleteKeepsTheOtherRecordsInOrder) {
  const auto three = Numbered(3);
  struct Case {
    const char* name;
    std::string stored;
    std::string keys;  // after Delete
    std::string expected;
  };
  // A record is 669 bytes, so 400 is more than half of one and 300 is less. The longer fragment
  // counts as a record and comes out padded with 269 zero bytes (400 + 269 = 669). The shorter one
  // does not count and is lost when the file is copied.
  const std::string fragment400(400, 'f');
  const std::string fragment300(300, 'f');
  const Case cases[] = {
      {"record 1 of 3", Records(three), Pick(1) + "d", Records({three[1], three[2]})},
      {"record 3 of 3", Records(three), Pick(3) + "D", Records({three[0], three[1]})},
      {"the only record leaves an empty file", Records({three[0]}), Pick(1) + "d", ""},
      {"a counted fragment is copied as a whole record", Records(three) + fragment400,
       Pick(2) + "d", Records({three[0], three[2]}) + fragment400 + std::string(269, '\0')},
      {"a long file, across the copy's blocks", Records(Numbered(2000)) + fragment400,
       Repeat("PgDn", 66) + Repeat("Down", 9) + "Enter d",
       [] {
         // The keys for this case move 66 pages of 15 lines and then 9 lines, 999 steps from
         // record 1, which lands on record 1000. A change to the list's page height would pick
         // another record and break this case.
         auto kept = Numbered(2000);
         kept.erase(kept.begin() + 999);  // record 1000
         return Records(kept);
       }() +
           fragment400 + std::string(269, '\0')},
      {"a fragment below half a record is dropped", Records(three) + fragment300, Pick(2) + "d",
       Records({three[0], three[2]})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.WriteFile("VELM.DAT", c.stored);
    ASSERT_EQ(s.Run(kDelete + c.keys), kStillWaiting);
    EXPECT_EQ(s.ReadFile("VELM.DAT"), c.expected);
    // The whole directory is compared, so a temporary file left after the copy fails the test as
    // well.
    EXPECT_EQ(s.Files(), std::vector<std::string>{"VELM.DAT"});
    EXPECT_EQ(DataChanged, 1);
    EXPECT_TRUE(OwnerWritable(s.Path("VELM.DAT")));
    EXPECT_TRUE(s.ScreenHas(" Add"));  // back on the main screen
  }
}

TEST(CommandsTest, DeleteConfirmationScreen) {
  // The second pass starts the program with /M, where the prompt has to use the plain attribute
  // 0x07 throughout.
  for (bool colour : {true, false}) {
    Session s;
    s.WriteRecords("VELM.DAT", Numbered(3));
    s.Run(kDelete + Pick(2), colour ? "" : "/M");
    EXPECT_TRUE(s.ScreenHas("V E L M  -  Record Deletion Screen"));
    EXPECT_EQ(s.Row(5, 5, 6), "First2");
    EXPECT_EQ(s.Row(25, 16, 50), "< Press <D> To Delete Record, Any Other To Abort >");
    EXPECT_EQ(s.Attr(25, 16), colour ? 0x1F : 0x07);
    // Column 25 is the D itself, as the prompt starts in column 16 and "< Press <" takes nine
    // cells. 0x9F is 0x1F with the top bit set, the blink bit of a text attribute. The closing
    // bracket in column 26 must be back at 0x1F, so just one cell blinks.
    EXPECT_EQ(s.Attr(25, 25), colour ? 0x9F : 0x07);  // the D blinks on a colour display
    EXPECT_EQ(s.Attr(25, 26), colour ? 0x1F : 0x07);
  }
}

// Keys that mean something in other places, such as Enter and Down, are tried along with a plain
// letter, since the prompt must take none of them as a yes.
TEST(CommandsTest, AnyKeyButDAbortsTheDelete) {
  for (const std::string key : {"Esc", "Down", "x", "Enter", "Space"}) {
    SCOPED_TRACE(key);
    Session s;
    s.WriteRecords("VELM.DAT", Numbered(3));
    // The file is aged before its time is read. A rewrite with identical bytes would pass the
    // content check, but it would move the time forward and show up in the comparison below.
    AgeFile(s.Path("VELM.DAT"));
    long long before = ModifiedAt(s.Path("VELM.DAT"));
    ASSERT_EQ(s.Run(kDelete + Pick(2) + key), kStillWaiting);
    EXPECT_EQ(s.ReadFile("VELM.DAT"), Records(Numbered(3)));
    EXPECT_EQ(ModifiedAt(s.Path("VELM.DAT")), before);
    EXPECT_EQ(s.Files(), std::vector<std::string>{"VELM.DAT"});
    // An aborted delete must not mark the data as changed, whereas a completed one sets this to 1.
    EXPECT_EQ(DataChanged, 0);
    EXPECT_TRUE(s.ScreenHas(" Add"));
  }
}

TEST(CommandsTest, EscInTheListChangesNothing) {
  // All three commands open the same pick list, so Esc has to lead back to the main screen from
  // each of them.
  for (const std::string& command : {kDelete, kEdit, kList}) {
    Session s;
    s.WriteRecords("VELM.DAT", Numbered(3));
    ASSERT_EQ(s.Run(command + "Esc"), kStillWaiting);
    EXPECT_EQ(s.ReadFile("VELM.DAT"), Records(Numbered(3)));
    EXPECT_FALSE(s.ScreenHas("Pick List"));
    EXPECT_TRUE(s.ScreenHas(" Add"));
  }
}

TEST(CommandsTest, ALeftOverTempFileDoesNotChangeTheResult) {
  Session s;
  s.WriteRecords("VELM.DAT", Numbered(3));
  // The leftover is longer than the result: seven records and four bytes are 4687 bytes, against
  // 1338 for the two records kept. If Delete wrote over it without emptying it first, the old tail
  // would end up in the data file.
  s.WriteFile("TEMP.~QN", Records(Numbered(7)) + "junk");
  ASSERT_EQ(s.Run(kDelete + Pick(1) + "d"), kStillWaiting);
  EXPECT_EQ(s.ReadFile("VELM.DAT"), Records({Numbered(3)[1], Numbered(3)[2]}));
  EXPECT_EQ(s.Files(), std::vector<std::string>{"VELM.DAT"});
}

TEST(CommandsTest, DeleteOnAnEmptyOrMissingFileNeverShowsTheList) {
  struct Case {
    const char* name;
    bool present;
  };
  for (const Case c : {Case{"empty", true}, Case{"missing", false}}) {
    SCOPED_TRACE(c.name);
    {
      // The message is gone once a key is pressed, so this session stops while it is showing. The
      // second session below sends the Enter that dismisses it and looks at what remains.
      Session s;
      if (c.present) s.WriteFile("VELM.DAT", "");
      s.Run(kDelete);
      EXPECT_TRUE(s.ScreenHas("No records are contained in the current data base file"));
    }
    Session s;
    if (c.present) s.WriteFile("VELM.DAT", "");
    ASSERT_EQ(s.Run(kDelete + "Enter"), kStillWaiting);
    EXPECT_FALSE(s.ScreenHas("Pick List"));
    // This holds in both cases: a missing file is not created, and an empty one that was there is
    // removed. Deleting the only record, by contrast, leaves its empty file in place until a later
    // command meets it.
    EXPECT_FALSE(s.Exists("VELM.DAT"));
  }
}

TEST(CommandsTest, ListShowsTheRecordAndReturnsToTheScreenBefore) {
  {
    Session s;
    s.WriteRecords("VELM.DAT", Numbered(3));
    s.Run(kList + Pick(3));
    EXPECT_TRUE(s.ScreenHas("V E L M  -  Record Display Screen"));
    EXPECT_EQ(s.Row(5, 5, 6), "First3");
    EXPECT_EQ(s.Row(14, 12, 5), "Song3");
  }
  // The main menu with List highlighted, before List and after it.
  ScreenImage before;
  {
    Session s;
    // Three Downs take the highlight to List, the same place the List command leaves from, so the
    // two screens can be compared cell for cell. This session has no data file, so the match also
    // requires the main screen to look the same with and without one.
    s.Run("Enter Down Down Down");
    before = ReadScreenImage();
  }
  Session s;
  s.WriteRecords("VELM.DAT", Numbered(3));
  AgeFile(s.Path("VELM.DAT"));
  long long mtime = ModifiedAt(s.Path("VELM.DAT"));
  ASSERT_EQ(s.Run(kList + Pick(3) + "x"), kStillWaiting);
  // Comparing the full image catches any cell of the record display or the pick list that was not
  // restored, which a search for a single text would miss.
  EXPECT_TRUE(ReadScreenImage() == before) << s.ScreenDump();
  EXPECT_EQ(ModifiedAt(s.Path("VELM.DAT")), mtime);
  EXPECT_EQ(s.ReadFile("VELM.DAT"), Records(Numbered(3)));
}

TEST(CommandsTest, ReadOnlyDataFile) {
  struct Case {
    const char* name;
    // The three commands ask at different moments, so each case carries the keys that lead just up
    // to the question. For Edit that includes the pick, because its list comes first.
    std::string command;  // up to the write-mode question
    std::string afterYes;
    std::string expected;
  };
  const auto three = Numbered(3);
  const Case cases[] = {
      {"Delete asks before the list", kDelete, Pick(1) + "d", Records({three[1], three[2]})},
      {"Edit asks after the pick", kEdit + Pick(2), "\"X\" Esc Y",
       Records({three[0], MakeRecord("First2X", "Last2", "Title2", "Cat2", {"Song2"}), three[2]})},
      {"Add asks first", kAdd, "\"New\" Esc Y",
       Records(three) + RecordBytes(MakeRecord("New", "", ""))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // Three sessions run per case, each on a fresh read-only file: one stops at the question,
      // one answers N and one answers Y and finishes the command.
      Session s;
      s.WriteRecords("VELM.DAT", three);
      ::chmod(s.Path("VELM.DAT").c_str(), 0444);
      s.Run(c.command);
      EXPECT_TRUE(s.ScreenHas("WARNING!  Data file is not in write mode.")) << s.ScreenDump();
      EXPECT_TRUE(s.ScreenHas("Change file to write mode? (Y/N)"));
      // For Delete this shows that the question comes before the list. For Edit it shows that the
      // list has already been taken off the screen.
      EXPECT_FALSE(s.ScreenHas("Pick List"));
    }
    {
      Session s;
      s.WriteRecords("VELM.DAT", three);
      ::chmod(s.Path("VELM.DAT").c_str(), 0444);
      ASSERT_EQ(s.Run(c.command + "N"), kStillWaiting);
      EXPECT_EQ(s.ReadFile("VELM.DAT"), Records(three));
      // Refusing must leave the permission as well as the contents untouched, and lead back to the
      // main screen.
      EXPECT_FALSE(OwnerWritable(s.Path("VELM.DAT")));
      EXPECT_TRUE(s.ScreenHas(" Add"));
      EXPECT_FALSE(s.ScreenHas("WARNING!"));
    }
    Session s;
    s.WriteRecords("VELM.DAT", three);
    ::chmod(s.Path("VELM.DAT").c_str(), 0444);
    // The space after Y separates it from the keys that follow, so Delete receives "Y Enter d". In
    // the Edit case the typed X lands behind the existing name and gives First2X.
    ASSERT_EQ(s.Run(c.command + "Y " + c.afterYes), kStillWaiting);
    EXPECT_EQ(s.ReadFile("VELM.DAT"), c.expected);
    // The file stays writable after the command; the read-only state is not put back.
    EXPECT_TRUE(OwnerWritable(s.Path("VELM.DAT")));
  }
}

// List only reads, so it must neither ask nor change the file's mode.
TEST(CommandsTest, ListWorksOnAReadOnlyFileWithoutAQuestion) {
  Session s;
  s.WriteRecords("VELM.DAT", Numbered(3));
  ::chmod(s.Path("VELM.DAT").c_str(), 0444);
  s.Run(kList + Pick(2));
  EXPECT_EQ(s.Row(5, 5, 6), "First2");
  EXPECT_FALSE(OwnerWritable(s.Path("VELM.DAT")));
}

// Code page 437 bytes, zero bytes and bytes that are also key codes.
std::vector<CdRecord> Cp437Records() {
  std::vector<CdRecord> recs = Numbered(4);
  for (CdRecord& r : recs) {
    Assign(r.FirstName, "Bj\x94rk \xff");
    // Byte 0x0D is also the code of Enter, and 0x1B in the last name below is that of Esc. Stored
    // text must never be taken for a key press.
    Assign(r.Title, "\x0d \xb0\xb1\xb2 \x0f");
    // The twentieth song is all zero bytes instead of blanks, and the nineteenth fills its 25
    // bytes with values from 128 to 248 in steps of 5. Neither may be trimmed, padded or
    // translated on the way through.
    std::memset(r.Song[19], 0, 25);
    for (int i = 0; i < 25; ++i) r.Song[18][i] = static_cast<char>(128 + i * 5);
  }
  // Record 3 gets the extra bytes because it is the one that List and Edit open below.
  Assign(recs[2].LastName, "\x80\x81\x82\x83\xe1\xe2\x1b");
  return recs;
}

TEST(CommandsTest, CodePage437BytesSurviveByteForByte) {
  const auto recs = Cp437Records();
  struct Case {
    const char* name;
    std::string keys;
    std::string expected;
  };
  // Edit presses Enter 24 times to pass through the four text fields and the twenty songs, so
  // every field is visited before Esc. Delete copies the odd records without opening them.
  const Case cases[] = {
      {"List", kList + Pick(3) + "Esc", Records(recs)},
      {"Edit without changes", kEdit + Pick(3) + Repeat("Enter", 24) + "Esc", Records(recs)},
      {"Delete of another record", kDelete + Pick(2) + "d", Records({recs[0], recs[2], recs[3]})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.WriteRecords("VELM.DAT", recs);
    ASSERT_EQ(s.Run(c.keys), kStillWaiting);
    EXPECT_EQ(s.ReadFile("VELM.DAT"), c.expected);
  }
}

// A data file in a subdirectory: the command is run on its own, with the
// data file name set as the File command would set it.
TEST(CommandsTest, DeleteInASubdirectory) {
  Session s;
  const auto three = Numbered(3);
  s.WriteRecords("cds/ROCK.DAT", three);
  ResetProgramState();
  StartDos(s.dir);
  InstallConsole(&s.console);
  // The name is in DOS form, upper case with a backslash, and has to find cds/ROCK.DAT on the
  // host. It is set after the program state is reset, so that the reset cannot replace it.
  Assign(DataFile, "CDS\\ROCK.DAT");
  ScreenStore(4, 0);
  // The keys are queued before the call because DeleteCommand returns only when it is done. They
  // start in the pick list, as no menu is passed on the way.
  s.console.Type(Pick(2) + "d");
  DeleteCommand();
  EXPECT_EQ(s.ReadFile("cds/ROCK.DAT"), Records({three[0], three[2]}));
  // The listing shows the subdirectory as a single entry, so it proves only that nothing was left
  // beside it. The check below looks for the temporary file inside it.
  EXPECT_EQ(s.Files(), std::vector<std::string>{"cds"});
  EXPECT_FALSE(s.Exists("cds/TEMP.~QN"));
  EXPECT_FALSE(FileIsOpen(1));
}

}  // namespace
}  // namespace velm
