/*
 * Runs the DOS-style file layer on a temporary host directory and compares its answers with what
 * the host file system then holds. The layer is a set of free functions that share their open file
 * numbers, current drive and current directories, so the fixture starts it afresh with StartDos
 * before a test and closes its files afterwards. Host files are made and read directly, past the
 * layer, to give an independent view. Failures are compared by error number through ErrorOf, and
 * fault plans make a chosen disk step fail to show what remains on disk.
 */
#include "platform/dos/Dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/pc/Errors.h"
#include "support/ErrorOf.h"
#include "support/FaultPlan.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using test::ErrorOf;
using test::HostExists;
using test::ReadHostFile;
using test::TempDir;
using test::WriteHostFile;

// Gives the DOS form of an absolute host path: /tmp/x becomes C:\tmp\x. Drive C: thus stands for
// the host's root directory, not for the test's own.
std::string DosSpelling(const std::string& hostPath) {
  std::string text = "C:" + hostPath;
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

// The result carries the file type bits as well as the permissions, so callers mask it; it is 0
// when the file cannot be examined.
unsigned ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::vector<std::string> HostEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  // The host lists a directory in no fixed order, so the names are sorted by byte value, upper
  // case before lower case.
  std::sort(names.begin(), names.end());
  return names;
}

class DosTest : public ::testing::Test {
 protected:
  // The drive variables are cleared before StartDos, so that settings in the shell running the
  // tests do not add drives.
  void SetUp() override {
    ::unsetenv("VELM_DRIVE_A");
    ::unsetenv("VELM_DRIVE_B");
    StartDos(dir.Path());
  }
  void TearDown() override {
    // Files are closed here, while the directory still exists: the fixture's members are destroyed
    // after TearDown has run.
    CloseAllFiles();
    ::unsetenv("VELM_DRIVE_A");
    ::unsetenv("VELM_DRIVE_B");
  }
  // Makes dir/floppy drive A: and starts again.
  std::string UseDriveA() {
    std::string root = dir.Join("floppy");
    std::filesystem::create_directory(root);
    ::setenv("VELM_DRIVE_A", root.c_str(), 1);
    // The directory and the variable have to be in place before this call. It also closes open
    // files and resets the current directories, so a test calls UseDriveA before it sets up any of
    // these.
    StartDos(dir.Path());
    return root;
  }
  std::string Record(int file, std::int32_t n, int length) {
    // The question marks show up in the comparison wherever GetRecord leaves a byte unwritten. The
    // length has to match the file's record length, because GetRecord is given a bare pointer and
    // no size.
    std::string bytes(length, '?');
    GetRecord(file, n, bytes.data());
    return bytes;
  }

  TempDir dir;
};

TEST_F(DosTest, RecordsPastTheEndReadAsZeroBytes) {
  WriteHostFile(dir.Join("DATA.DAT"), "ABCDEFGHIJ");
  // With records of 4 bytes, record n starts at (n - 1) x 4. Record 3 starts at byte 8 and finds
  // just IJ, so two zero bytes fill it up; record 4 starts at 12, past the end.
  int file = OpenRecordFile("DATA.DAT", 4);
  struct Case {
    std::int32_t n;
    std::string bytes;
  } cases[] = {
      {1, "ABCD"},
      {3, std::string("IJ\0\0", 4)},
      {4, std::string(4, '\0')},
      {100000, std::string(4, '\0')},
  };
  for (const Case& c : cases) EXPECT_EQ(Record(file, c.n, 4), c.bytes) << "record " << c.n;
  // Reading far past the end, here at byte 399996, must not make the file longer.
  EXPECT_EQ(FileLength(file), 10);
}

TEST_F(DosTest, WritingPastTheEndExtendsTheFile) {
  int file = OpenRecordFile("DATA.DAT", 5);
  EXPECT_EQ(FileLength(file), 0);
  // Record 3 covers bytes 10 to 14, which makes the length 15. Record 2 is not written at all and
  // has to read as zero bytes.
  PutRecord(file, 3, "CCCCC");
  EXPECT_EQ(FileLength(file), 15);
  PutRecord(file, 1, "AAAAA");
  FlushFile(file);
  CloseFile(file);
  EXPECT_EQ(ReadHostFile(dir.Join("DATA.DAT")), "AAAAA" + std::string(5, '\0') + "CCCCC");
}

TEST_F(DosTest, FileNumbersAreTheLowestFree) {
  // Asking for a free number does not reserve it; the next open gets the same one.
  EXPECT_EQ(FreeFileNumber(), 1);
  EXPECT_EQ(OpenRecordFile("A.DAT", 1), 1);
  EXPECT_EQ(OpenRecordFile("B.DAT", 1), 2);
  EXPECT_EQ(OpenTextOutput("C.TXT"), 3);
  CloseFile(2);
  EXPECT_FALSE(FileIsOpen(2));
  // Numbers 1 and 3 are still open, so the gap at 2 is filled first, and after that the next free
  // number is 4.
  EXPECT_EQ(FreeFileNumber(), 2);
  EXPECT_EQ(OpenRecordFile("D.DAT", 1), 2);
  EXPECT_EQ(FreeFileNumber(), 4);
  CloseAllFiles();
  EXPECT_FALSE(FileIsOpen(1));
  EXPECT_EQ(ErrorOf([] { CloseFile(1); }), kBadFileNumber);
  EXPECT_EQ(FreeFileNumber(), 1);
}

TEST_F(DosTest, AllNumbersInUseIsTooManyFiles) {
  // The same file may be open under many numbers at once, so one name is enough to use up 1 to
  // 255.
  for (int i = 1; i <= 255; ++i) ASSERT_EQ(OpenRecordFile("SAME.DAT", 1), i);
  EXPECT_EQ(ErrorOf([] { FreeFileNumber(); }), kTooManyFiles);
  EXPECT_EQ(ErrorOf([] { OpenRecordFile("SAME.DAT", 1); }), kTooManyFiles);
}

TEST_F(DosTest, ReadOnlyFileOpensForReadingOnlyEvenForRoot) {
  const std::string path = dir.Join("VELM.DAT");
  WriteHostFile(path, "HELLO");
  ::chmod(path.c_str(), 0444);
  // The host's permission bits do not stop root, so under root the refusals below have to come
  // from the layer's own check.
  int file = OpenRecordFile("VELM.DAT", 5);
  EXPECT_EQ(Record(file, 1, 5), "HELLO");
  // The open succeeds and the refusal comes with the write, both inside the file and past its end.
  // Its error number differs from the one for creating or deleting.
  EXPECT_EQ(ErrorOf([&] { PutRecord(file, 1, "XXXXX"); }), kPathFileAccessError);
  EXPECT_EQ(ErrorOf([&] { PutRecord(file, 2, "XXXXX"); }), kPathFileAccessError);
  // Nothing that would empty or remove it gets through either.
  EXPECT_EQ(ErrorOf([] { CreateRecordFile("VELM.DAT", 5); }), kPermissionDenied);
  EXPECT_EQ(ErrorOf([] { OpenTextOutput("VELM.DAT"); }), kPermissionDenied);
  EXPECT_EQ(ErrorOf([] { DeleteFile("VELM.DAT"); }), kPermissionDenied);
  EXPECT_EQ(ReadHostFile(path), "HELLO");
}

TEST_F(DosTest, MissingFileIsCreatedEmptyForReadingAndWriting) {
  int file = OpenRecordFile("NEW.DAT", 3);
  EXPECT_TRUE(FileExists("NEW.DAT"));
  EXPECT_EQ(FileLength(file), 0);
  PutRecord(file, 1, "abc");
  EXPECT_EQ(Record(file, 1, 3), "abc");
  // A new file has to come out writable: the read-only attribute would show here beside the
  // archive one.
  EXPECT_EQ(GetAttributes("NEW.DAT"), kAttrArchive);
}

TEST_F(DosTest, NamesAreMatchedWithoutRegardToCase) {
  std::filesystem::create_directory(dir.Join("cds"));
  WriteHostFile(dir.Join("velm.dat"), "v");
  WriteHostFile(dir.Join("cds/rock.dat"), "r");
  struct Case {
    std::string dosName;
    std::string host;
  } cases[] = {
      {"VELM.DAT", "velm.dat"},
      {"Velm.Dat", "velm.dat"},
      {"CDS\\ROCK.DAT", "cds/rock.dat"},
      {"cds/Rock.DAT", "cds/rock.dat"},
      {".\\CDS\\..\\VELM.DAT", "velm.dat"},
      {"CDS\\NEW\\X.DAT", "cds/NEW/X.DAT"},  // missing parts keep their spelling
      {DosSpelling(dir.Path()) + "\\CDS\\ROCK.DAT", "cds/rock.dat"},
      {"C:VELM.DAT", "velm.dat"},
  };
  // Each part of the path is matched against the names on disk, so CDS finds cds. From the first
  // part that is missing, the caller's spelling stays: CDS\NEW\X.DAT gives cds/NEW/X.DAT.
  for (const Case& c : cases) EXPECT_EQ(HostPath(c.dosName), dir.Join(c.host)) << c.dosName;
  EXPECT_TRUE(FileExists("CDS\\ROCK.DAT"));
  // A directory does not count as a file, although its name is found.
  EXPECT_FALSE(FileExists("CDS"));
  EXPECT_EQ(Record(OpenRecordFile("CDS\\ROCK.DAT", 1), 1, 1), "r");
  CloseFile(OpenTextOutput("Report.Dat"));
  EXPECT_TRUE(HostExists(dir.Join("Report.Dat")));
  // A drive that is not there gives an empty path here and not an error, so callers have to test
  // for it.
  EXPECT_EQ(HostPath("D:\\X"), "");
}

TEST_F(DosTest, ExactSpellingWinsOverAnotherCase) {
  WriteHostFile(dir.Join("a.dat"), "lower");
  WriteHostFile(dir.Join("A.DAT"), "upper");
  EXPECT_EQ(HostPath("a.dat"), dir.Join("a.dat"));
  EXPECT_EQ(HostPath("A.DAT"), dir.Join("A.DAT"));
  // Neither file is spelled exactly like this. A is 65 and a is 97 in byte order, so A.DAT comes
  // first.
  EXPECT_EQ(HostPath("a.DAT"), dir.Join("A.DAT"));  // the first in byte order
}

TEST_F(DosTest, FindFirstTellsFoundFileNotFoundPathNotFoundAndNoMoreFiles) {
  std::filesystem::create_directory(dir.Join("reports"));
  WriteHostFile(dir.Join("velm.dat"), "");
  struct Case {
    std::string pattern;
    int mask;
    int code;
  } cases[] = {
      {"REPORTS", kAttrDirectory, 0},
      {"\\" + dir.Path().substr(1) + "\\REPORTS", kAttrDirectory, 0},
      {"REPORTS\\", kAttrDirectory, 0},
      {"REPORTS", 0, 2},
      {"VELM.DAT", 0, 0},
      {"VELM.DAT", kAttrDirectory, 0},
      {"MISSING", kAttrDirectory, 2},
      {"NOPE\\X.DAT", 0, 3},
      {"VELM.DAT\\X", 0, 3},
      {"D:\\X", kAttrDirectory, 3},
      {"*.DAT", 0, 0},
      {"*.TXT", 0, 18},
      {"REP*", 0, 18},
      {"REP*", kAttrDirectory, 0},
      {"NOPE\\*.DAT", 0, 3},
      {"\\", kAttrDirectory, 0},
  };
  // The codes are 0 for found, 2 for a plain name not found, 3 for a missing path and 18 for a
  // wildcard without a match. The directory mask adds directories to the search and does not shut
  // out files: VELM.DAT is found with it as well.
  for (const Case& c : cases) {
    EXPECT_EQ(FindFirst(c.pattern, c.mask), c.code) << c.pattern << " mask " << c.mask;
  }
}

TEST_F(DosTest, FindAllListsMatchingNamesSortedOrdinaryFilesOnly) {
  for (const char* name : {"a.dat", "B.DAT", "c.Dat", "d.txt", "e.dat.txt", "README"}) {
    WriteHostFile(dir.Join(name), "");
  }
  std::filesystem::create_directory(dir.Join("E.DAT"));
  // A FIFO must stay out of the lists, while a link to an ordinary file counts as one.
  ASSERT_EQ(::mkfifo(dir.Join("f.dat").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("a.dat", dir.Join("g.dat").c_str()), 0);
  using Names = std::vector<std::string>;
  // The order is by byte and not by letter, which puts B.DAT before a.dat. The name e.dat.txt does
  // not match, as its extension is txt.
  EXPECT_EQ(FindAll("*.DAT", 0), (Names{"B.DAT", "a.dat", "c.Dat", "g.dat"}));
  EXPECT_EQ(FindAll("*.dat", kAttrDirectory), (Names{"B.DAT", "E.DAT", "a.dat", "c.Dat", "g.dat"}));
  EXPECT_EQ(FindAll("?.DAT", 0), (Names{"B.DAT", "a.dat", "c.Dat", "g.dat"}));
  // A pattern with a dot also matches a name that has none.
  EXPECT_EQ(FindAll("README.*", 0), (Names{"README"}));
  // The six ordinary files and the link make seven; the directory E.DAT and the FIFO are not
  // counted.
  EXPECT_EQ(FindAll("*.*", 0).size(), 7u);
  EXPECT_EQ(FindAll("C.DAT", 0), (Names{"c.Dat"}));
  EXPECT_EQ(FindAll("*.BAK", 0), Names{});
  // An empty directory gives an empty list, not an error.
  EXPECT_EQ(FindAll("E.DAT\\*.*", 0), Names{});
}

TEST_F(DosTest, AttributesFollowTheOwnerWriteBit) {
  const std::string path = dir.Join("velm.dat");
  WriteHostFile(path, "x");
  std::filesystem::create_directory(dir.Join("sub"));
  EXPECT_EQ(GetAttributes("VELM.DAT"), kAttrArchive);
  EXPECT_EQ(GetAttributes("SUB"), kAttrDirectory);
  ::chmod(path.c_str(), 0444);
  EXPECT_EQ(GetAttributes("VELM.DAT"), kAttrArchive | kAttrReadOnly);
  // The archive attribute is not kept on disk: after setting 0 it is still reported, and what
  // changes is the write permission.
  SetAttributes("VELM.DAT", 0);
  EXPECT_NE(ModeOf(path) & S_IWUSR, 0u);
  EXPECT_EQ(GetAttributes("VELM.DAT"), kAttrArchive);
  ::chmod(path.c_str(), 0666);
  SetAttributes("VELM.DAT", kAttrArchive | kAttrReadOnly);
  // From mode 0666 the write bits of owner, group and others have to go together, not just the
  // owner's.
  EXPECT_EQ(ModeOf(path) & 0222, 0u);
  EXPECT_EQ(GetAttributes("VELM.DAT"), kAttrArchive | kAttrReadOnly);
  SetAttributes("VELM.DAT", kAttrArchive);
  EXPECT_EQ(GetAttributes("VELM.DAT"), kAttrArchive);
  EXPECT_EQ(ErrorOf([] { GetAttributes("MISSING.DAT"); }), kFileNotFound);
  // A missing directory is told apart from a missing file inside an existing one.
  EXPECT_EQ(ErrorOf([] { GetAttributes("NOPE\\MISSING.DAT"); }), kPathNotFound);
  EXPECT_EQ(ErrorOf([] { SetAttributes("MISSING.DAT", 0); }), kFileNotFound);
}

TEST_F(DosTest, ReplaceFilePutsTheNewContentInTheOldOnesPlace) {
  WriteHostFile(dir.Join("velm.dat"), "old");
  WriteHostFile(dir.Join("TEMP.~QN"), "new");
  ReplaceFile("TEMP.~QN", "VELM.DAT");
  EXPECT_EQ(ReadHostFile(dir.Join("velm.dat")), "new");
  // The target keeps its spelling on disk, velm.dat, though the call named it VELM.DAT, and the
  // temporary name is gone.
  EXPECT_EQ(HostEntries(dir.Path()), std::vector<std::string>{"velm.dat"});
  // The first call used the temporary file up, so a second one has no source to put in place.
  EXPECT_EQ(ErrorOf([] { ReplaceFile("TEMP.~QN", "VELM.DAT"); }), kFileNotFound);
}

TEST_F(DosTest, ReplaceFileKeepsThePermissionsAndRefusesAReadOnlyTarget) {
  WriteHostFile(dir.Join("VELM.DAT"), "old");
  WriteHostFile(dir.Join("TEMP.~QN"), "new");
  ::chmod(dir.Join("VELM.DAT").c_str(), 0600);
  ::chmod(dir.Join("TEMP.~QN").c_str(), 0644);
  ReplaceFile("TEMP.~QN", "VELM.DAT");
  struct stat st;
  ASSERT_EQ(::stat(dir.Join("VELM.DAT").c_str(), &st), 0);
  // The target's 0600 has to win over the 0644 of the new file; otherwise a private file would
  // become readable to others with its first replacement.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  WriteHostFile(dir.Join("TEMP.~QN"), "newer");
  ::chmod(dir.Join("VELM.DAT").c_str(), 0444);
  EXPECT_EQ(ErrorOf([] { ReplaceFile("TEMP.~QN", "VELM.DAT"); }), kPermissionDenied);
  // The refused call must leave the content of the earlier replacement, not the newer text.
  EXPECT_EQ(ReadHostFile(dir.Join("VELM.DAT")), "new");
}

TEST_F(DosTest, RenameRefusesAnExistingTargetAndDeleteAMissingFile) {
  WriteHostFile(dir.Join("velm.dat"), "data");
  WriteHostFile(dir.Join("VELM.BAK"), "backup");
  // The target is matched without regard to case, so velm.bak runs into the existing VELM.BAK.
  EXPECT_EQ(ErrorOf([] { RenameFile("VELM.DAT", "velm.bak"); }), kFileAlreadyExists);
  EXPECT_EQ(ReadHostFile(dir.Join("VELM.BAK")), "backup");
  EXPECT_EQ(ErrorOf([] { RenameFile("MISSING.DAT", "X.DAT"); }), kFileNotFound);
  // The target name finds the source file itself, which must not count as an existing target.
  RenameFile("VELM.DAT", "VELM.DAT");  // a change of case only
  EXPECT_EQ(HostEntries(dir.Path()), (std::vector<std::string>{"VELM.BAK", "VELM.DAT"}));
  DeleteFile("velm.bak");
  RenameFile("VELM.DAT", "Old.Dat");
  EXPECT_EQ(ReadHostFile(dir.Join("Old.Dat")), "data");
  EXPECT_EQ(ErrorOf([] { DeleteFile("VELM.DAT"); }), kFileNotFound);
  EXPECT_EQ(ErrorOf([] { DeleteFile("NOPE\\VELM.DAT"); }), kPathNotFound);
}

TEST_F(DosTest, DriveAComesFromTheEnvironmentWithItsOwnCurrentDirectory) {
  EXPECT_EQ(ExistingDrives(), "C");
  const std::string root = UseDriveA();
  EXPECT_EQ(ExistingDrives(), "AC");
  EXPECT_EQ(DriveRoot('A'), root);
  EXPECT_EQ(DriveRoot('B'), "");
  // Drive B: has no directory set, so changing to it fails and C: remains the current drive.
  EXPECT_EQ(ErrorOf([] { ChangeDrive('B'); }), kDiskNotReady);
  EXPECT_EQ(CurrentDirectory()[0], 'C');
  EXPECT_EQ(CurrentDirectory(), DosSpelling(dir.Path()));

  ChangeDrive('a');
  EXPECT_EQ(CurrentDirectory(), "A:\\");
  // The directory gets the spelling given here, which is why the name in lower case below counts
  // as already there.
  MakeDirectory("\\REPORTS");
  EXPECT_EQ(ErrorOf([] { MakeDirectory("reports"); }), kPathFileAccessError);
  // One call makes one level: the parent NEW does not exist and is not created on the way.
  EXPECT_EQ(ErrorOf([] { MakeDirectory("NEW\\SUB"); }), kPathNotFound);
  ChangeDirectory("reports");
  // The current directory is shown as it is spelled on disk, not as it was typed.
  EXPECT_EQ(CurrentDirectory(), "A:\\REPORTS");
  EXPECT_EQ(HostCurrentDirectory(), root + "/REPORTS");

  ChangeDrive('C');
  // Each drive remembers its own directory, so the changes made on A: have not touched the one of
  // C:.
  EXPECT_EQ(CurrentDirectory(), DosSpelling(dir.Path()));
  // A relative name on A: is relative to A:'s own current directory.
  int report = OpenTextOutput("A:REPORT.DAT");
  // WriteLine ends the text with a carriage return and line feed. WriteBytes adds nothing and does
  // not convert the code page byte 0x81.
  WriteLine(report, "Ann Lee");
  WriteBytes(report, "\x81");
  CloseFile(report);
  EXPECT_EQ(ReadHostFile(root + "/REPORTS/REPORT.DAT"), "Ann Lee\r\n\x81");
  EXPECT_EQ(FindFirst("A:REPORT.DAT", 0), 0);

  ChangeDirectory("A:\\");  // changes A:'s directory, not the current drive
  EXPECT_EQ(CurrentDirectory()[0], 'C');
  ChangeDrive('A');
  EXPECT_EQ(CurrentDirectory(), "A:\\");
  EXPECT_EQ(ErrorOf([] { ChangeDirectory("NOPE"); }), kPathNotFound);
  EXPECT_EQ(ErrorOf([] { ChangeDirectory("REPORTS\\REPORT.DAT"); }), kPathNotFound);
  // The failed changes, to a missing directory and to a file, leave the current directory where it
  // was.
  EXPECT_EQ(CurrentDirectory(), "A:\\");

  // The diskette drive goes when its directory does; starting again resets.
  std::filesystem::remove_all(root);
  // No StartDos call comes between the removal and this check, so the drive's directory has to be
  // looked up at the time of the question and not remembered from the start.
  EXPECT_EQ(ExistingDrives(), "C");
  EXPECT_EQ(ErrorOf([] { OpenRecordFile("A:\\X.DAT", 1); }), kDiskNotReady);
  StartDos(dir.Path());
  // A: was the current drive when its directory went, so this shows the restart going back to C:.
  EXPECT_EQ(CurrentDirectory()[0], 'C');
}

TEST_F(DosTest, DotDotNeverClimbsAboveTheDriveRoot) {
  const std::string root = UseDriveA();
  WriteHostFile(dir.Join("outside.dat"), "");
  // The two steps up are dropped at the drive's root and the rest is resolved below it, so the
  // path stays inside the floppy directory.
  EXPECT_EQ(HostPath("A:\\..\\..\\etc\\passwd"), root + "/etc/passwd");
  // The file outside.dat lies one level above the drive's root; a climb past the root would list
  // it.
  EXPECT_EQ(FindAll("A:\\..\\*.DAT", 0), std::vector<std::string>{});
  ChangeDrive('A');
  ChangeDirectory("..");
  EXPECT_EQ(CurrentDirectory(), "A:\\");
  MakeDirectory("SUB");
  // Traced from the root: SUB, back to the root, two steps up that change nothing, then SUB again.
  ChangeDirectory("SUB\\..\\..\\..\\SUB");
  EXPECT_EQ(CurrentDirectory(), "A:\\SUB");
  ChangeDirectory("..\\..");
  EXPECT_EQ(CurrentDirectory(), "A:\\");
}

TEST_F(DosTest, PlannedFaultFailsThatStepAndLeavesTheDiskAsItWas) {
  WriteHostFile(dir.Join("KEEP.DAT"), "AAAA");
  WriteHostFile(dir.Join("TEMP.~QN"), "new");
  // Each case pairs an action with a check of the disk. The cases share KEEP.DAT and TEMP.~QN, so
  // a later one relies on the earlier ones having left them as they were.
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<bool()> unchanged;
  } cases[] = {
      {"PutRecord", [] { PutRecord(OpenRecordFile("KEEP.DAT", 4), 1, "BBBB"); },
       [&] { return ReadHostFile(dir.Join("KEEP.DAT")) == "AAAA"; }},
      {"create by open", [] { OpenRecordFile("NEW.DAT", 4); },
       [&] { return !HostExists(dir.Join("NEW.DAT")); }},
      {"CreateRecordFile", [] { CreateRecordFile("KEEP.DAT", 4); },
       [&] { return ReadHostFile(dir.Join("KEEP.DAT")) == "AAAA"; }},
      {"OpenTextOutput", [] { OpenTextOutput("REPORT.DAT"); },
       [&] { return !HostExists(dir.Join("REPORT.DAT")); }},
      {"MakeDirectory", [] { MakeDirectory("SUB"); }, [&] { return !HostExists(dir.Join("SUB")); }},
      {"RenameFile", [] { RenameFile("KEEP.DAT", "KEPT.DAT"); },
       [&] { return HostExists(dir.Join("KEEP.DAT")) && !HostExists(dir.Join("KEPT.DAT")); }},
      {"ReplaceFile", [] { ReplaceFile("TEMP.~QN", "KEEP.DAT"); },
       [&] {
         // A failed replace has to leave both files: the old content under its own name and the
         // new content still in the temporary file.
         return ReadHostFile(dir.Join("KEEP.DAT")) == "AAAA" && HostExists(dir.Join("TEMP.~QN"));
       }},
  };
  test::ScopedFaultPlan faults;
  for (const Case& c : cases) {
    // The step counter runs on through the cases, so the next step to fail is always the count so
    // far plus one.
    faults.plan.failAt = faults.plan.steps + 1;
    EXPECT_EQ(ErrorOf(c.act), kDiskFull) << c.what;
    // With 0 no step is planned to fail, so the files can be closed below without a further fault.
    faults.plan.failAt = 0;
    EXPECT_TRUE(c.unchanged()) << c.what;
    // The PutRecord case throws with its file still open, so it has to be closed before the next
    // case.
    CloseAllFiles();
  }
}

TEST_F(DosTest, FaultPlanCountsStepsAndKinds) {
  int file = OpenTextOutput("OUT.TXT");
  {
    // The first write passes as step 1, the second fails as step 2 with the host error given, and
    // the third is step 3, so the count includes the failed one.
    test::ScopedFaultPlan faults(test::FailAt(2).WithError(EIO));
    WriteLine(file, "one");
    EXPECT_EQ(ErrorOf([&] { WriteLine(file, "two"); }), kDeviceIoError);
    WriteLine(file, "three");  // only the planned step fails
    EXPECT_EQ(faults.plan.steps, 3);
  }
  {
    // Just flushes are counted here, so the write before it passes and the first flush is step 1.
    // With no error given, the plan reports a full disk.
    test::ScopedFaultPlan faults(test::FailAt(1).Counting(test::FaultStep::kFlush));
    WriteBytes(file, "x");
    EXPECT_EQ(ErrorOf([&] { FlushFile(file); }), kDiskFull);
    CloseFile(file);
  }
  // The refused line is missing as a whole, while the x is there: its bytes had reached the file
  // before the flush failed.
  EXPECT_EQ(ReadHostFile(dir.Join("OUT.TXT")), "one\r\nthree\r\nx");

  // The directory flush after the rename of a replace is a flush step too.
  WriteHostFile(dir.Join("NEW.DAT"), "n");
  test::ScopedFaultPlan faults(test::FailAt(1).Counting(test::FaultStep::kFlush));
  EXPECT_EQ(ErrorOf([] { ReplaceFile("NEW.DAT", "OLD.DAT"); }), kDiskFull);
}

TEST_F(DosTest, WrongNumbersNamesAndModesAreRefused) {
  std::filesystem::create_directory(dir.Join("sub"));
  int record = OpenRecordFile("R.DAT", 4);
  int text = OpenTextOutput("T.TXT");
  char buffer[4] = {};
  // The lengths 0 and 32768 lie just outside the range a record may have, and record numbers start
  // at 1. The two mode cases keep text output and record access apart, each on a file opened the
  // other way.
  struct Case {
    const char* what;
    std::function<void()> call;
    int number;
  } cases[] = {
      {"unopened number", [&] { GetRecord(99, 1, buffer); }, kBadFileNumber},
      {"number 0", [&] { FileLength(0); }, kBadFileNumber},
      {"record 0", [&] { GetRecord(record, 0, buffer); }, kBadRecordNumber},
      {"record -1", [&] { PutRecord(record, -1, buffer); }, kBadRecordNumber},
      {"line to a record file", [&] { WriteLine(record, "x"); }, kBadFileMode},
      {"record from a text file", [&] { GetRecord(text, 1, buffer); }, kBadFileMode},
      {"record length 0", [] { OpenRecordFile("X.DAT", 0); }, kBadRecordLength},
      {"record length 32768", [] { OpenRecordFile("X.DAT", 32768); }, kBadRecordLength},
      {"a directory", [] { OpenRecordFile("SUB", 4); }, kPathFileAccessError},
      {"missing directory", [] { OpenRecordFile("NOPE\\X.DAT", 4); }, kPathNotFound},
      {"wildcard", [] { OpenRecordFile("*.DAT", 4); }, kBadFileName},
      {"no name", [] { OpenTextOutput("\\"); }, kBadFileName},
      {"NUL in name", [] { OpenTextOutput(std::string("A\0B", 3)); }, kBadFileName},
      {"missing drive", [] { OpenRecordFile("D:X.DAT", 4); }, kDiskNotReady},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), c.number) << c.what;
  // The refused opens named X.DAT with a bad length, a missing directory or a missing drive; the
  // arguments have to be checked before a file is created.
  EXPECT_FALSE(HostExists(dir.Join("X.DAT")));
}

// Two program steps that fail the same way must be told apart by location.
int FailingWriteInOneStep(int file) {
  try {
    PutRecord(file, 1, "x");
  } catch (const RunTimeError& e) {
    return e.location;
  }
  // Reached when the write did not fail; the test checks that its first result is not -1, so a
  // missing error cannot pass for a location.
  return -1;
}
// The body is the same as above, but the call stands at another place in the source. One shared
// helper would give both steps the same location.
int FailingWriteInAnotherStep(int file) {
  try {
    PutRecord(file, 1, "x");
  } catch (const RunTimeError& e) {
    return e.location;
  }
  return -1;
}

TEST_F(DosTest, LocationNamesTheCallingStep) {
  WriteHostFile(dir.Join("RO.DAT"), "r");
  ::chmod(dir.Join("RO.DAT").c_str(), 0444);
  int file = OpenRecordFile("RO.DAT", 1);
  const int one = FailingWriteInOneStep(file);
  EXPECT_NE(one, -1);
  // The same step has to report the same location again, so the value can serve to recognise it
  // within a run.
  EXPECT_EQ(FailingWriteInOneStep(file), one);
  EXPECT_NE(FailingWriteInAnotherStep(file), one);
}

TEST_F(DosTest, StartDosClosesEveryFile) {
  int file = OpenRecordFile("A.DAT", 1);
  // The file is left open on purpose: a restart has to close it and give number 1 back.
  StartDos(dir.Path());
  EXPECT_FALSE(FileIsOpen(file));
  EXPECT_EQ(FreeFileNumber(), 1);
}

}  // namespace
}  // namespace velm
