// The report file: the drive and path dialogues, the directories made on
// request, the overwrite question and the lines written, and the program's
// directory current again on every way out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "output/OutputSupport.h"
#include "output/ReportFile.h"
#include "platform/dos/Dos.h"
#include "platform/pc/Video.h"
#include "support/FaultPlan.h"
#include "support/Session.h"
#include "support/TempDir.h"

namespace velm {
namespace {

namespace fs = std::filesystem;
using test::DosNameOf;
using test::FailAt;
using test::FaultStep;
using test::HostExists;
using test::kStillWaiting;
using test::kToReportFile;
using test::MakeRecord;
using test::ReadHostFile;
using test::ScopedEnv;
using test::ScopedFaultPlan;
using test::Session;
using test::TempDir;
using test::WriteHostFile;

// The title starts at column 41: "Ann Lee" takes 7 columns and 33 dots fill up to 40. The printed
// listing reaches the same column with 5 blanks, the name and 28 dots.
const std::string kAnnLine = "Ann Lee" + std::string(33, '.') + "Blue\r\n";
const std::string kBobLine = "Bob Ray" + std::string(33, '.') + "Red\r\n";

// A diskette in drive A: (a fresh directory), and no drive B:.
class ReportFile : public ::testing::Test {
 protected:
  // Two records by default. A test that needs other data writes VELM.DAT again before it runs the
  // session.
  void SetUp() override {
    s.WriteRecords("VELM.DAT", {MakeRecord("Ann", "Lee", "Blue"), MakeRecord("Bob", "Ray", "Red")});
  }
  // Runs and checks that the program's own drive and directory are current.
  int Run(const std::string& keys) {
    // When the keys run out the program is left at whatever prompt it has reached, so an empty
    // string stops at the drive prompt. Tests that expect a fatal error call s.Run themselves and
    // do without the directory check below.
    int status = s.Run(kToReportFile + " " + keys);
    EXPECT_EQ(CurrentDirectory(), DosNameOf(s.dir));
    return status;
  }
  // The current directory of drive A: as the DOS layer keeps it.
  std::string DirectoryOfA() {
    // CurrentDirectory() takes no drive, so A: has to be made current for the question. The old
    // drive, the first letter of a name such as "C:\...", is put back, or the checks that follow
    // would look at the wrong drive.
    char drive = CurrentDirectory()[0];
    ChangeDrive('A');
    std::string dir = CurrentDirectory();
    ChangeDrive(drive);
    return dir;
  }
  // Directories are listed as well as files, each named from the root of the diskette even when
  // `sub` narrows the search. The iterator promises no order, so the names are sorted to compare
  // with a fixed list.
  std::vector<std::string> FilesOnA(const std::string& sub = "") {
    std::vector<std::string> names;
    for (auto& entry : fs::recursive_directory_iterator(diskette.Join(sub)))
      names.push_back(fs::relative(entry.path(), diskette.Path()).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The order of these members matters: the path of `diskette` initialises `a`, and the session is
  // built once both drive variables are set. Destruction runs the other way, so the directory
  // outlives the variable that names it.
  TempDir diskette;
  ScopedEnv a{"VELM_DRIVE_A", diskette.Path()};
  ScopedEnv b{"VELM_DRIVE_B", std::nullopt};
  Session s;
};

TEST_F(ReportFile, EmptyPathWritesIntoTheRootOfTheDiskette) {
  ASSERT_EQ(Run("a Enter"), kStillWaiting);
  EXPECT_EQ(ReadHostFile(diskette.Join("REPORT.DAT")), kAnnLine + kBobLine);
  EXPECT_EQ(FilesOnA(), std::vector<std::string>{"REPORT.DAT"});
  EXPECT_EQ(DirectoryOfA(), "A:\\");
  EXPECT_FALSE(s.ScreenHas("Writing file"));
  EXPECT_EQ(s.console.beeps, 0);
}

// The data file is read a block at a time: a file of several blocks and a
// counted short last record (read with its zero tail) give one line each,
// in order.
TEST_F(ReportFile, AFileOfManyBlocksGivesEveryLineInOrder) {
  std::string data, expected;
  for (int i = 1; i <= 1100; ++i) {
    CdRecord r = MakeRecord("F" + std::to_string(i), "L", "T" + std::to_string(i));
    data += std::string(reinterpret_cast<const char*>(&r), sizeof r);
    expected += ReportLine(r) + "\r\n";
  }
  CdRecord last = MakeRecord("Short", "Last", "Tail");
  // Only 400 bytes of the last record go into the file, and they still count as a record. The 300
  // bytes that ARecordCountOfZeroGivesAnEmptyReport writes count as none.
  data += std::string(reinterpret_cast<const char*>(&last), 400);
  // The same tail is cleared in the copy held here, so that both the expected line and the
  // comparison with Rec describe the record as the program reads it.
  std::memset(reinterpret_cast<char*>(&last) + 400, 0, sizeof last - 400);
  expected += ReportLine(last) + "\r\n";
  s.WriteFile("VELM.DAT", data);
  ASSERT_EQ(Run("a Enter"), kStillWaiting);
  EXPECT_EQ(ReadHostFile(diskette.Join("REPORT.DAT")), expected);
  EXPECT_EQ(std::memcmp(&Rec, &last, sizeof last), 0);  // the last record read
}

TEST_F(ReportFile, TheNextCommandWorksInTheProgramsDirectory) {
  // The listing opens the data file by its plain name: it must find it in
  // the program's directory after the report was written on A:.
  TempDir spool;
  WriteHostFile(spool.Join("printer.out"), "");
  ScopedEnv printer{"VELM_PRINTER", spool.Join("printer.out")};
  // "a Enter" writes the report at the root of A:. Print is then still highlighted in the main
  // menu, so the next Enter opens the destination menu and the last one takes its first item, the
  // printer.
  ASSERT_EQ(Run("a Enter Enter Enter"), kStillWaiting);
  EXPECT_EQ(ReadHostFile(diskette.Join("REPORT.DAT")), kAnnLine + kBobLine);
  EXPECT_EQ(ReadHostFile(spool.Join("printer.out")), "\r\n     Ann Lee" + std::string(28, '.') +
                                                         "Blue\r\n     Bob Ray" +
                                                         std::string(28, '.') + "Red\r\n\f\r\n");
  EXPECT_FALSE(HostExists(diskette.Join("VELM.DAT")));
}

TEST_F(ReportFile, EscOnTheDrivePromptChangesNothing) {
  ScreenImage menu;
  // The reference picture is taken before the session under test runs, because ReadScreenImage()
  // reads the screen of the latest run. It is made over one record while the fixture has two, so
  // the comparison holds only as long as the main menu shows nothing that depends on the number of
  // records.
  ASSERT_NO_FATAL_FAILURE(test::MainMenuAtPrint({MakeRecord("Ann", "Lee", "Blue")}, menu));
  ASSERT_EQ(Run("Esc"), kStillWaiting);
  EXPECT_EQ(ReadScreenImage(), menu);
  EXPECT_TRUE(FilesOnA().empty());
}

TEST_F(ReportFile, DrivePromptOffersTheDrivesThatExist) {
  ASSERT_EQ(Run(""), kStillWaiting);
  EXPECT_EQ(s.Row(13, 25, 31), "Enter target drive letter (A)  ");
  EXPECT_EQ(s.Attr(13, 25), 0x1F);
  EXPECT_EQ(s.Char(11, 5), 201);
  TempDir second;
  // Overrides the fixture's unset drive B: until the end of the test. It is declared after
  // `second`, so the variable is restored before that directory goes.
  ScopedEnv withB{"VELM_DRIVE_B", second.Path()};
  Session t;
  t.WriteRecords("VELM.DAT", {MakeRecord("Ann", "Lee", "Blue")});
  ASSERT_EQ(t.Run(kToReportFile + " C x Up B Enter"), kStillWaiting);
  EXPECT_EQ(t.console.beeps, 3);  // C, x and Up are refused
  EXPECT_EQ(ReadHostFile(second.Join("REPORT.DAT")), kAnnLine);
  EXPECT_FALSE(HostExists(diskette.Join("REPORT.DAT")));
}

// Does not use the fixture, which would supply a drive A:.
TEST(ReportFileNoDrive, EmptyBracketsAndOnlyEscAccepted) {
  ScopedEnv a{"VELM_DRIVE_A", std::nullopt};
  ScopedEnv b{"VELM_DRIVE_B", std::nullopt};
  ScreenImage menu;
  ASSERT_NO_FATAL_FAILURE(test::MainMenuAtPrint({MakeRecord("Ann", "Lee", "Blue")}, menu));
  Session s;
  s.WriteRecords("VELM.DAT", {MakeRecord("Ann", "Lee", "Blue")});
  // With no drive to offer, each of the four keys is refused with a beep, Enter included, and the
  // prompt stays. Esc is the way out, as the second session shows.
  ASSERT_EQ(s.Run(kToReportFile + " A B C Enter"), kStillWaiting);
  EXPECT_TRUE(s.ScreenHas("Enter target drive letter ()  "));
  EXPECT_EQ(s.console.beeps, 4);
  Session t;
  t.WriteRecords("VELM.DAT", {MakeRecord("Ann", "Lee", "Blue")});
  ASSERT_EQ(t.Run(kToReportFile + " A Esc"), kStillWaiting);
  EXPECT_EQ(ReadScreenImage(), menu);
  EXPECT_EQ(CurrentDirectory(), DosNameOf(t.dir));
}

TEST_F(ReportFile, PathPromptAndItsCharacters) {
  // Quotes delimit typed text in a key string, so the quote character itself is sent as a single
  // key. Thirteen characters are refused in the typed text and the quote makes fourteen, which
  // leaves "reports"; the x typed by Run shows that the field still takes letters afterwards.
  s.console.Type(kToReportFile + " a \"re<p>o,r?t/s|:;=+-()\"");
  s.console.PressKey("\"");
  ASSERT_EQ(s.Run("\"x\""), kStillWaiting);
  EXPECT_EQ(s.Row(12, 30, 22), "Enter destination path");
  EXPECT_EQ(s.Attr(12, 30), 0x5F);
  EXPECT_EQ(s.Row(14, 7, 9), "reportsx ");  // the fourteen never got in
  EXPECT_FALSE(s.ScreenHas("Enter target drive letter"));
  EXPECT_EQ(s.console.beeps, 14);
}

TEST_F(ReportFile, LowerCasePathWithoutBackslashIsFromTheRoot) {
  // The path is typed in lower case and the directory is made in capitals, as REPORTS.
  ASSERT_EQ(Run("a \"reports\" Enter Y"), kStillWaiting);
  EXPECT_EQ(ReadHostFile(diskette.Join("REPORTS/REPORT.DAT")), kAnnLine + kBobLine);
  EXPECT_EQ(DirectoryOfA(), "A:\\");
}

TEST_F(ReportFile, MissingPathAsksAndNLeavesEverythingAsItWas) {
  // Tab ends the field just as Enter does. The one beep comes with the question.
  ASSERT_EQ(Run("a \"\\new\" Tab"), kStillWaiting);
  EXPECT_EQ(s.Row(12, 25, 32), "Path not found, create it? (Y/N)");
  EXPECT_EQ(s.Attr(12, 25), 0x1E);
  EXPECT_EQ(s.console.beeps, 1);
  Session t;
  t.WriteRecords("VELM.DAT", {MakeRecord("Ann", "Lee", "Blue")});
  // The x is no answer and leaves the question standing; N then gives up before any directory is
  // made.
  ASSERT_EQ(t.Run(kToReportFile + " a \"\\new\" Enter x N"), kStillWaiting);
  EXPECT_EQ(CurrentDirectory(), DosNameOf(t.dir));
  EXPECT_TRUE(FilesOnA().empty());
  EXPECT_EQ(DirectoryOfA(), "A:\\");
}

TEST_F(ReportFile, ExistingPathIsUsedWithoutAQuestion) {
  fs::create_directory(diskette.Join("reports"));  // found whatever its case
  ASSERT_EQ(Run("a \"\\REPORTS\" Enter"), kStillWaiting);
  EXPECT_EQ(ReadHostFile(diskette.Join("reports/REPORT.DAT")), kAnnLine + kBobLine);
  EXPECT_EQ(s.console.beeps, 0);
  EXPECT_EQ(DirectoryOfA(), "A:\\");
}

TEST_F(ReportFile, NestedPathIsCreatedFromTheTopDown) {
  // One y covers both missing levels: NEW has to exist before SUB can be made in it.
  ASSERT_EQ(Run("a \"\\NEW\\SUB\" Enter y"), kStillWaiting);
  EXPECT_EQ(FilesOnA(), (std::vector<std::string>{"NEW", "NEW/SUB", "NEW/SUB/REPORT.DAT"}));
  EXPECT_EQ(ReadHostFile(diskette.Join("NEW/SUB/REPORT.DAT")), kAnnLine + kBobLine);
  EXPECT_EQ(DirectoryOfA(), "A:\\");
}

TEST_F(ReportFile, MakePathCreatesOnlyWhatIsMissing) {
  fs::create_directory(diskette.Join("REPORTS"));
  WriteHostFile(diskette.Join("REPORTS/keep.txt"), "x");
  ASSERT_EQ(Run("a \"\\REPORTS\\DISCS\\ROCK AND ROLL\" Enter Y"), kStillWaiting);
  // Capitals sort before small letters, so DISCS and what is below it come ahead of keep.txt. That
  // file must survive, since REPORTS was there already and is only passed through.
  EXPECT_EQ(FilesOnA(), (std::vector<std::string>{
                            "REPORTS", "REPORTS/DISCS", "REPORTS/DISCS/ROCK AND ROLL",
                            "REPORTS/DISCS/ROCK AND ROLL/REPORT.DAT", "REPORTS/keep.txt"}));
}

TEST_F(ReportFile, EscInThePathFieldAbandonsWhateverWasTyped) {
  ScreenImage menu;
  ASSERT_NO_FATAL_FAILURE(test::MainMenuAtPrint({MakeRecord("Ann", "Lee", "Blue")}, menu));
  // Esc drops the typed path before it is looked up, so the question about creating it never
  // comes.
  ASSERT_EQ(Run("a \"\\NEW\" Esc"), kStillWaiting);
  EXPECT_TRUE(FilesOnA().empty());
  EXPECT_EQ(ReadScreenImage(), menu);
}

TEST_F(ReportFile, ExistingReportAnsweredNStaysUntouched) {
  WriteHostFile(diskette.Join("REPORT.DAT"), "old report\r\n");
  ASSERT_EQ(Run("a Enter"), kStillWaiting);
  EXPECT_EQ(s.Row(12, 23, 37), "File already exist. Over write? (Y/N)");
  EXPECT_EQ(s.Attr(12, 23), 0x4E);
  EXPECT_EQ(s.console.beeps, 1);
  Session t;
  t.WriteRecords("VELM.DAT", {MakeRecord("Ann", "Lee", "Blue")});
  ASSERT_EQ(t.Run(kToReportFile + " a Enter n"), kStillWaiting);
  EXPECT_EQ(CurrentDirectory(), DosNameOf(t.dir));
  EXPECT_EQ(ReadHostFile(diskette.Join("REPORT.DAT")), "old report\r\n");
  EXPECT_EQ(FilesOnA(), std::vector<std::string>{"REPORT.DAT"});
  EXPECT_EQ(DirectoryOfA(), "A:\\");
  // Answering n must also leave file number 1 closed, or a later command that opens this number
  // would find it in use.
  EXPECT_FALSE(FileIsOpen(1));
}

TEST_F(ReportFile, ExistingReportAnsweredYIsReplaced) {
  fs::create_directory(diskette.Join("R"));
  // The old file is far longer than the new report, which has 46 + 45 = 91 bytes, so any remainder
  // of it would show. Its lower-case name must be found and kept: a second file REPORT.DAT beside
  // it would fail the list below.
  WriteHostFile(diskette.Join("R/report.dat"), std::string(5000, 'o'));
  ASSERT_EQ(Run("a \"r\" Enter Y"), kStillWaiting);
  EXPECT_EQ(FilesOnA(), (std::vector<std::string>{"R", "R/report.dat"}));
  EXPECT_EQ(ReadHostFile(diskette.Join("R/report.dat")), kAnnLine + kBobLine);
}

TEST_F(ReportFile, ARecordCountOfZeroGivesAnEmptyReport) {
  // Too short for one record but not empty. A data file of no bytes is turned away with a message
  // before the destination menu, while this one gets as far as creating the report.
  s.WriteFile("VELM.DAT", std::string(300, 'x'));
  ASSERT_EQ(Run("a Enter"), kStillWaiting);
  EXPECT_TRUE(HostExists(diskette.Join("REPORT.DAT")));
  EXPECT_EQ(ReadHostFile(diskette.Join("REPORT.DAT")), "");
}

TEST_F(ReportFile, CodePage437BytesGoIntoTheReportRaw) {
  // The dots are counted in bytes: the name has 8, so 32 follow to reach column 40. The last two
  // bytes would also form one valid UTF-8 character, yet must come out as they went in.
  s.WriteRecords("VELM.DAT", {MakeRecord("\x82mile", "\x99z", "Caf\x82 \xC4\xB3")});
  ASSERT_EQ(Run("a Enter"), kStillWaiting);
  EXPECT_EQ(ReadHostFile(diskette.Join("REPORT.DAT")),
            "\x82mile \x99z" + std::string(32, '.') + "Caf\x82 \xC4\xB3\r\n");
}

TEST_F(ReportFile, TheReportFollowsADirectoryMadeCurrentInAShell) {
  // With an empty path the report goes into the diskette's current
  // directory; the user moved it there from a DOS shell.
  fs::create_directory(diskette.Join("MINE"));
  // Naming the drive changes the current directory of A: and leaves the program's own drive
  // current.
  s.console.shell = [] { ChangeDirectory("A:\\MINE"); };
  // F2 has to come at the main menu, before the report is begun, so the keys are spelled out from
  // the welcome screen instead of going through Run.
  ASSERT_EQ(s.Run("Enter F2 Down Down Down Down Enter Down Enter a Enter"), kStillWaiting);
  EXPECT_EQ(s.console.shells, 1);
  EXPECT_EQ(CurrentDirectory(), DosNameOf(s.dir));
  EXPECT_EQ(ReadHostFile(diskette.Join("MINE/REPORT.DAT")), kAnnLine + kBobLine);
  // The program leaves A: at its root and does not go back to MINE, where it found it.
  EXPECT_EQ(DirectoryOfA(), "A:\\");
}

TEST_F(ReportFile, NoDisketteAsksUntilOneIsThereOrEsc) {
  // The diskette is taken out while the path is typed (in a DOS shell) and
  // put back while the insert box waits.
  const std::string out = diskette.Path() + ".out";
  int shells = 0;
  // The first shell takes the diskette out and a later one puts it back. The counter is captured
  // by reference, so setting `shells` to 0 prepares the same function for the next session.
  s.console.shell = [&] {
    if (++shells == 1)
      fs::rename(diskette.Path(), out);
    else
      fs::rename(out, diskette.Path());
  };
  ASSERT_EQ(Run("a F2 Enter"), kStillWaiting);
  EXPECT_EQ(s.Row(12, 19, 44), "Insert diskette in drive A: and press a key.");
  EXPECT_EQ(s.Row(13, 22, 38), "Or press the <ESC> key to abort output");
  EXPECT_EQ(s.Attr(12, 19), 0x4E);
  EXPECT_EQ(s.console.beeps, 1);
  // The first session ended with the diskette out; the next one has to start with it in the drive.
  fs::rename(out, diskette.Path());

  Session t;
  t.WriteRecords("VELM.DAT", {MakeRecord("Ann", "Lee", "Blue")});
  shells = 0;
  t.console.shell = s.console.shell;
  // The first F2 removes the diskette, so Enter brings up the box. The x tries again and gets the
  // box a second time; the second F2 puts the diskette back and Space then succeeds.
  ASSERT_EQ(t.Run(kToReportFile + " a F2 Enter x F2 Space"), kStillWaiting);
  EXPECT_EQ(CurrentDirectory(), DosNameOf(t.dir));
  EXPECT_EQ(t.console.beeps, 2);  // the box twice: before and after x
  EXPECT_EQ(ReadHostFile(diskette.Join("REPORT.DAT")), kAnnLine);

  // Without this the report of the session before would still be there, and the check that Esc
  // wrote none would fail.
  fs::remove(diskette.Join("REPORT.DAT"));
  Session u;
  u.WriteRecords("VELM.DAT", {MakeRecord("Ann", "Lee", "Blue")});
  shells = 0;
  u.console.shell = s.console.shell;
  ASSERT_EQ(u.Run(kToReportFile + " a F2 \"x\" Enter Esc"), kStillWaiting);
  EXPECT_EQ(CurrentDirectory(), DosNameOf(u.dir));
  EXPECT_FALSE(u.ScreenHas("Insert diskette"));
  EXPECT_FALSE(HostExists(out + "/REPORT.DAT"));
  EXPECT_FALSE(HostExists(out + "/X"));
  // Gives the directory its own name again before `diskette` is destroyed.
  fs::rename(out, diskette.Path());
}

TEST_F(ReportFile, AFailedWriteLeavesTheOldReportWholeAndNoTemporaryFile) {
  WriteHostFile(diskette.Join("REPORT.DAT"), "old report\r\n");
  int status;
  {
    // Makes the first write fail. The plan ends with this block, so it cannot disturb the checks
    // that read the files back.
    ScopedFaultPlan faults(FailAt(1).Counting(FaultStep::kWrite));
    status = s.Run(kToReportFile + " a Enter Y");
  }
  EXPECT_EQ(status, 1);
  EXPECT_NE(s.console.echoed.find("FATAL ERROR: error#  61 "), std::string::npos)
      << s.console.echoed;
  // Y alone must not cost the user the old report: it may be replaced only after the new one has
  // been written.
  EXPECT_EQ(ReadHostFile(diskette.Join("REPORT.DAT")), "old report\r\n");
  EXPECT_EQ(FilesOnA(), std::vector<std::string>{"REPORT.DAT"});
}

TEST_F(ReportFile, AReadOnlyReportIsAFatalErrorAndStaysAsItWas) {
  WriteHostFile(diskette.Join("REPORT.DAT"), "old report\r\n");
  ::chmod(diskette.Join("REPORT.DAT").c_str(), 0444);
  // The directory can still be written to, and on the host that is enough to rename another file
  // over this one. The refusal therefore has to come from the permissions of the report itself.
  EXPECT_EQ(s.Run(kToReportFile + " a Enter Y"), 1);
  EXPECT_NE(s.console.echoed.find("FATAL ERROR: error#  70 "), std::string::npos)
      << s.console.echoed;
  EXPECT_EQ(ReadHostFile(diskette.Join("REPORT.DAT")), "old report\r\n");
  EXPECT_EQ(FilesOnA(), std::vector<std::string>{"REPORT.DAT"});
}

TEST_F(ReportFile, APathNamingAFileIsAFatalError) {
  WriteHostFile(diskette.Join("NOTADIR"), "x");
  // A status of 1 also shows that no question was asked: at "create it?" the keys would have run
  // out and the run would have returned kStillWaiting.
  EXPECT_EQ(s.Run(kToReportFile + " a \"notadir\" Enter"), 1);
  EXPECT_NE(s.console.echoed.find("FATAL ERROR: error#  76 "), std::string::npos)
      << s.console.echoed;
  EXPECT_EQ(ReadHostFile(diskette.Join("NOTADIR")), "x");
}

}  // namespace
}  // namespace velm
