// velm export and velm import, run as the built program.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/FixedText.h"
#include "platform/process/CatalogueLock.h"
#include "records/Record.h"
#include "support/CommandRun.h"
#include "support/Discs.h"
#include "support/TempDir.h"

namespace velm::test {
namespace {

namespace fs = std::filesystem;

// Shorthand over MakeRecord: the category and the tracks may be left out, so a test names just the
// fields it is about.
CdRecord Disc(const std::string& first, const std::string& last, const std::string& title,
              const std::string& category = "", const std::vector<std::string>& tracks = {}) {
  return MakeRecord(first, last, title, category, tracks);
}

// Lays the records end to end as they sit in memory, which is also the layout of a data file.
// Tests write the result as a stored catalogue and compare the file an import leaves against it,
// padding included.
std::string Bytes(const std::vector<CdRecord>& records) {
  std::string out;
  for (const auto& r : records) out.append(reinterpret_cast<const char*>(&r), sizeof r);
  return out;
}

// Every code page 437 byte from 1 to 254 in some field, control bytes and
// letters such as é and ß among them, leading spaces, a comma and a quote.
std::vector<CdRecord> Cp437Fixture() {
  // The 254 bytes are cut into pieces of 36, the width of a name field: seven full pieces and a
  // last one of two bytes (253 and 254). With the two records added at the end the fixture holds
  // ten.
  std::vector<CdRecord> records;
  std::string all;
  // Bytes 0 and 255 stay out because they export as spaces and so could not come back the same.
  // BytesZeroAndTwoFiftyFiveExportAsSpaces covers them.
  for (int b = 1; b <= 254; ++b) all += static_cast<char>(b);
  for (std::size_t at = 0; at < all.size(); at += 36) {
    std::string part = all.substr(at, 36);
    records.push_back(Disc(part, "  Lead \"quoted\", two", part.substr(0, 25), "Cat\x09tab",
                           {part.substr(0, 25), "", "\x82t\xE1 \x0D\x0A", "", ""}));
  }
  records.push_back(Disc("", "", ""));  // an empty record exports and comes back too
  // Here the title, the category and all twenty tracks fill their fields to the last byte, so a
  // cut one byte too early would show. The string is split after \xE1 because the e that follows
  // is a hex digit and would join the escape.
  records.push_back(Disc("Caf\x82",
                         "Stra\xE1"
                         "e",
                         std::string(50, 'T'), std::string(47, 'C'),
                         std::vector<std::string>(20, std::string(25, 's'))));
  return records;
}

CommandOptions Input(const std::string& text) {
  CommandOptions options;
  options.input = text;
  return options;
}

// A catalogue in a temporary directory of its own. Run puts --dir in front of the arguments, so a
// test cannot touch the catalogue of the user who runs it.
struct Catalogue {
  TempDir dir;
  std::string Data(const std::string& name = "VELM.DAT") const { return dir.Join(name); }
  CommandResult Run(std::vector<std::string> args, CommandOptions options = {}) const {
    args.insert(args.begin(), {"--dir", dir.Path()});
    return RunVelm(args, options);
  }
};

TEST(TransferCommand, ExportThenImportGivesTheSameBytes) {
  Catalogue from;
  const std::string bytes = Bytes(Cp437Fixture());
  WriteHostFile(from.Data(), bytes);
  // Each format is imported into a fresh catalogue, since records already stored would be skipped
  // as duplicates. The import gets no --format and no file name, so it has to tell CSV from JSON
  // by the text on its standard input.
  for (const char* format : {"csv", "json"}) {
    CommandResult exported = from.Run({"export", "--format", format});
    ASSERT_EQ(exported.status, 0) << exported.err;
    Catalogue to;
    CommandResult imported = to.Run({"import"}, Input(exported.out));
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(ReadHostFile(to.Data()), bytes) << format;
    EXPECT_NE(imported.err.find(std::to_string(Cp437Fixture().size()) + " records added"),
              std::string::npos)
        << imported.err;
  }
  // The export itself: UTF-8 glyphs for control bytes, CR LF rows, quoting.
  CommandResult csv = from.Run({"export"});
  // No --format here, so this also fixes CSV as the default. A match of rfind at position 0 means
  // that the output starts with the header, with no byte order mark before it.
  EXPECT_EQ(csv.out.rfind("first_name,last_name,title,category,track_1,", 0), 0u);
  // Bytes 1, 2 and 3 of the first record come out as their code page 437 glyphs. The field is
  // quoted because its 36 bytes include the double quote, byte 34.
  EXPECT_NE(csv.out.find(",track_20\r\n\"\u263A\u263B\u2665"), std::string::npos);
  EXPECT_NE(csv.out.find(",\"  Lead \"\"quoted\"\", two\","), std::string::npos);
  EXPECT_NE(csv.out.find("Cat\u25CBtab"), std::string::npos);
  EXPECT_NE(csv.out.find("\r\nCafé,Straße,"), std::string::npos);
  CommandResult json = from.Run({"export", "--format", "json"});
  EXPECT_NE(json.out.find("\"first_name\": \"Café\""), std::string::npos);
  EXPECT_NE(json.out.find("\"tracks\": []"), std::string::npos);  // the empty record
}

TEST(TransferCommand, BytesZeroAndTwoFiftyFiveExportAsSpaces) {
  Catalogue c;
  // The literal is split so that the B is not read as a third digit of the \xFF escape.
  CdRecord rec = Disc(
      "A\xFF"
      "B",
      "", "T");
  // The title is T, nine padding spaces, the zero byte at index 10 and an x at index 11. With the
  // zero exported as a space, ten spaces stand between the T and the x.
  rec.Title[10] = '\0';
  rec.Title[11] = 'x';
  std::string bytes = Bytes({rec});
  WriteHostFile(c.Data(), bytes);
  CommandResult csv = c.Run({"export"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find("\r\nA B,,T          x,"), std::string::npos) << csv.out;
  // A record of nothing but zero bytes is a row of empty fields.
  WriteHostFile(c.Data(), bytes + std::string(kRecordLength, '\0'));
  CommandResult zeros = c.Run({"export"});
  ASSERT_EQ(zeros.status, 0) << zeros.err;
  // Four text columns and twenty tracks make 24 fields, so an empty row is 23 commas between two
  // line ends.
  EXPECT_NE(zeros.out.find("\r\n,,,,,,,,,,,,,,,,,,,,,,,\r\n"), std::string::npos) << zeros.out;
}

// Runs one import file through a dry run, a real import, a repeat and a --replace. The steps share
// one catalogue and build on each other, so their order matters.
TEST(TransferCommand, DryRunWritesNothingAndASecondImportAddsNothing) {
  Catalogue c;
  TempDir work;
  // The columns are a subset in an order of their own, one title holds a comma, and one track
  // holds a line break inside its quotes.
  WriteHostFile(work.Join("discs.csv"),
                "Title,Last_Name,Track_1\r\n\"Blue, Train\",Coltrane,\"Moment's\r\nNotice\"\r\n"
                "Kind of Blue,Davis,So What\r\n");
  CommandOptions here;
  here.directory = work.Path();  // the file is named relative to where the command starts
  CommandResult dry = c.Run({"import", "discs.csv", "--dry-run"}, here);
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.err.find("2 records added, 0 replaced, 0 skipped, 0 values cut (dry run"),
            std::string::npos)
      << dry.err;
  EXPECT_FALSE(HostExists(c.Data()));

  CommandResult first = c.Run({"import", "discs.csv"}, here);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string bytes = ReadHostFile(c.Data());
  // Reading at fixed offsets below is meaningful only if the file is exactly two whole records
  // long.
  ASSERT_EQ(bytes.size(), 2u * kRecordLength);
  // A record is two names of 36 bytes, a title of 50, a category of 47 and twenty tracks of 25, so
  // the first track starts at 36 + 36 + 50 + 47 = 169. The CR LF inside the quoted value has
  // become a single space: 15 characters, then ten of padding.
  EXPECT_EQ(bytes.substr(169, 25), "Moment's Notice          ");
  struct stat before {};
  ::stat(c.Data().c_str(), &before);

  CommandResult again = c.Run({"import", "discs.csv"}, here);
  EXPECT_EQ(again.status, 0) << again.err;
  // Last name and title together decide that an entry is stored already. The message gives the
  // line of the input and the number of the record it matched, both counted from 1.
  EXPECT_NE(again.err.find("0 records added, 0 replaced, 2 skipped"), std::string::npos);
  EXPECT_NE(again.err.find("discs.csv: line 2: skipped: \"Coltrane\", \"Blue, Train\" is stored "
                           "as record 1"),
            std::string::npos)
      << again.err;
  struct stat after {};
  ::stat(c.Data().c_str(), &after);
  // Equal bytes alone would not show this: a new file moved over the old one could hold the same
  // content, but it would have another inode number.
  EXPECT_EQ(after.st_ino, before.st_ino);  // not even rewritten
  EXPECT_EQ(ReadHostFile(c.Data()), bytes);

  // --replace puts the new entry in the stored one's place.
  WriteHostFile(work.Join("fix.json"), R"([{"last_name": "DAVIS", "title": "kind of blue",
                                           "category": "Jazz"}])");
  CommandResult replaced = c.Run({"import", "fix.json", "--replace"}, here);
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_NE(replaced.err.find("0 records added, 1 replaced"), std::string::npos);
  const std::string now = ReadHostFile(c.Data());
  // The match ignores case, so DAVIS with "kind of blue" finds record 2. Record 1 must keep its
  // bytes.
  EXPECT_EQ(now.substr(0, kRecordLength), bytes.substr(0, kRecordLength));
  // Within a record the category starts at byte 122 and the last name at byte 36. The new entry's
  // own spelling is stored, not the old one's.
  EXPECT_EQ(now.substr(kRecordLength + 122, 4), "Jazz");
  EXPECT_EQ(now.substr(kRecordLength + 36, 5), "DAVIS");
}

// The new file is written a block at a time as the import goes: a stored
// record replaced after its block went out, one replaced in the block still
// being filled, and a new one after them all.
TEST(TransferCommand, ReplacedRecordsLandInTheirPlacesWhereverTheirBlockIs) {
  Catalogue c;
  TempDir work;
  std::vector<CdRecord> stored;
  // 1200 records of 669 bytes come to about 800 KB, and the numbered artists keep them from being
  // duplicates of each other.
  for (int i = 0; i < 1200; ++i) stored.push_back(Disc("", "Artist " + std::to_string(i), "Title"));
  const std::string bytes = Bytes(stored);
  WriteHostFile(c.Data(), bytes);
  // The rows are out of stored order on purpose: the first record, then the last, then one from
  // the middle, and the new one at the end.
  WriteHostFile(work.Join("fix.csv"),
                "last_name,title,track_1\r\nArtist 0,Title,first\r\nArtist 1199,Title,last\r\n"
                "Artist 600,Title,middle\r\nNew,One,\r\n");
  CommandOptions here;
  here.directory = work.Path();
  CommandResult r = c.Run({"import", "fix.csv", "--replace"}, here);
  ASSERT_EQ(r.status, 0) << r.err;
  // The count of one takes the singular "record".
  EXPECT_NE(r.err.find("1 record added, 3 replaced"), std::string::npos) << r.err;
  const std::string now = ReadHostFile(c.Data());
  ASSERT_EQ(now.size(), bytes.size() + kRecordLength);
  std::vector<CdRecord> expected = stored;
  expected[0] = Disc("", "Artist 0", "Title", "", {"first"});
  expected[1199] = Disc("", "Artist 1199", "Title", "", {"last"});
  expected[600] = Disc("", "Artist 600", "Title", "", {"middle"});
  expected.push_back(Disc("", "New", "One"));
  // EXPECT_TRUE on the comparison keeps a failure from printing two binary strings of some 800 KB
  // each.
  EXPECT_TRUE(now == Bytes(expected));
}

// One bad value is enough to refuse a whole import. Two files with one problem each show that
// reading goes on after the first problem and that both are reported, while the good rows beside
// them are not stored either.
TEST(TransferCommand, AnyProblemLeavesTheDataFileAsItWas) {
  Catalogue c;
  TempDir work;
  const std::string bytes = Bytes({Disc("", "Stored", "Disc")});
  WriteHostFile(c.Data("ROCK.DAT"), bytes);
  WriteHostFile(work.Join("a.csv"), "title,last_name\r\nFine,One\r\nЖизнь,Two\r\n");
  WriteHostFile(work.Join("b.json"), R"([{"title": "ok"}, {"titel": "typo"}])");
  CommandOptions here;
  here.directory = work.Path();
  // The name rock stands for ROCK.DAT: it is put in capitals and given the extension.
  CommandResult r = c.Run({"import", "a.csv", "b.json", "--file", "rock"}, here);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("b.json: record 2: unknown key \"titel\"\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("a.csv: line 3: title: the characters \"Ж\" (U+0416), \"и\" (U+0438), "
                       "\"з\" (U+0437), \"н\" (U+043D), \"ь\" (U+044C) have no code page 437 "
                       "form\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("velm: nothing imported: 2 problems"), std::string::npos) << r.err;
  EXPECT_EQ(ReadHostFile(c.Data("ROCK.DAT")), bytes);
  // The refused import must not have made the default VELM.DAT on the side.
  EXPECT_FALSE(HostExists(c.Data()));

  // A read-only data file is refused whole, too.
  ::chmod(c.Data("ROCK.DAT").c_str(), 0444);
  CommandResult readOnly = c.Run({"import", "b.json", "--file", "rock.dat"}, here);
  // Mode 0444 does not stop root, so when the tests run as root the refusal has to come from a
  // check of the file's mode, not from a failed open.
  EXPECT_EQ(readOnly.status, 1);
  EXPECT_NE(readOnly.err.find("ROCK.DAT: the data file is read-only"), std::string::npos)
      << readOnly.err;
  EXPECT_EQ(ReadHostFile(c.Data("ROCK.DAT")), bytes);
}

// Fails the write at three points in turn: taking the lock, making the new data file, and filling
// it. After the last two the stored file is compared byte for byte.
TEST(TransferCommand, ACatalogueThatCannotBeWrittenEndsWithTheErrorAndTheFileWhole) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user and to mount";
  const std::string bytes = Bytes({Disc("", "Stored", "Disc")});
  std::string input = "title\r\nNew\r\n";

  // A directory the user may read but not write.
  {
    Catalogue c;
    WriteHostFile(c.Data(), bytes);
    ::chmod(c.Data().c_str(), 0666);
    ::chmod(c.dir.Path().c_str(), 0555);
    // The data file has mode 0666, so what stops user 65534 is the directory, where no lock file
    // can be created.
    CommandOptions nobody;
    nobody.input = input;
    nobody.prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    CommandResult noLock = c.Run({"import"}, nobody);
    EXPECT_EQ(noLock.status, 1) << noLock.err;
    EXPECT_NE(noLock.err.find("the catalogue cannot be locked for writing (Permission denied)"),
              std::string::npos)
        << noLock.err;
    // With a lock file there already, the new data file is what cannot be made.
    ::chmod(c.dir.Path().c_str(), 0755);
    // The lock file is now there and open to everyone, so the import gets past the lock and fails
    // at the next step that needs the directory.
    WriteHostFile(c.dir.Join(".velm.lock"), "");
    ::chmod(c.dir.Join(".velm.lock").c_str(), 0666);
    ::chmod(c.dir.Path().c_str(), 0555);
    CommandResult noWrite = c.Run({"import"}, nobody);
    EXPECT_EQ(noWrite.status, 1) << noWrite.err;
    EXPECT_NE(noWrite.err.find("VELM.DAT: the new data file cannot be written (permission denied)"),
              std::string::npos)
        << noWrite.err;
    EXPECT_EQ(ReadHostFile(c.Data()), bytes);
  }
  // A full disk.
  {
    TempDir mountPoint;
    if (::mount("tmpfs", mountPoint.Path().c_str(), "tmpfs", 0, "size=16k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here";
    // Declared after mountPoint, so it is destroyed first: the tmpfs is detached before TempDir
    // removes the directory beneath it. It also runs when an assertion leaves the block early.
    struct Unmount {
      std::string path;
      ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint.Path()};
    const std::string data = mountPoint.Join("VELM.DAT");
    // Ten stored records take 6690 bytes and fit. With twenty more the new file needs 30 * 669 =
    // 20070 bytes, beyond the 16384 of the whole mount, so the write must fail.
    const std::string many = Bytes(std::vector<CdRecord>(10, Disc("", "Stored", "Disc")));
    WriteHostFile(data, many);
    std::string rows = "title\r\n";
    for (int i = 0; i < 20; ++i) rows += "Disc " + std::to_string(i) + "\r\n";
    CommandOptions full;
    full.input = rows;
    CommandResult r = RunVelm({"--dir", mountPoint.Path(), "import"}, full);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("the disk is full"), std::string::npos) << r.err;
    EXPECT_EQ(ReadHostFile(data), many);
    // The unfinished new file is removed as well, which gives the full disk its space back.
    EXPECT_FALSE(HostExists(mountPoint.Join("IMPORT.~QN")));
  }
}

TEST(TransferCommand, ASecondWriterIsRefused) {
  Catalogue c;
  // The lock is held by the test process itself until the end of the test, so the process number
  // in the message below is that of getpid().
  CatalogueLock lock = CatalogueLock::Take(c.dir.Path());
  ASSERT_TRUE(lock.Locked()) << std::strerror(lock.Error());
  CommandResult r = c.Run({"import"}, Input("title\r\nX\r\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "velm: this catalogue is in use by another Velmora (process " +
                       std::to_string(::getpid()) + ")\n");
  EXPECT_FALSE(HostExists(c.Data()));
  // A reading command runs alongside.
  CommandResult dry = c.Run({"import", "--dry-run"}, Input("title\r\nX\r\n"));
  EXPECT_EQ(dry.status, 0) << dry.err;
}

const std::string kTryHelp = "Try 'velm --help' for more information.\n";

// The full-screen program's own options end the same way as the commands':
// the problem on one line, the hint on the next, nothing on standard output.
TEST(BadOption, OneLineAndTheHint) {
  // Each case is a command line and the text expected between "velm: " and the line end.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  for (const Case& k :
       {Case{{"--bogus"}, "unknown option --bogus"}, Case{{"/M", "-x"}, "unknown option -x"},
        Case{{"--print-dir", "--colour"}, "unknown option --colour"},
        Case{{"--dir="}, "option --dir needs a directory"},
        Case{{"import", "--format", "xml"}, "unknown format \"xml\""}}) {
    CommandResult r = RunVelm(k.args);
    // Status 2 means that the command line was wrong; work that failed on a good command line ends
    // with 1.
    EXPECT_EQ(r.status, 2) << k.message;
    EXPECT_EQ(r.err, "velm: " + std::string(k.message) + "\n" + kTryHelp);
    // In the --print-dir case this shows that the options are checked to the end before any of
    // them acts: the directory is not printed.
    EXPECT_EQ(r.out, "");
  }
}

TEST(TransferCommand, BadOptionsAndHelp) {
  Catalogue c;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  for (const Case& k : {Case{{"export", "--format", "xml"}, "unknown format \"xml\""},
                        Case{{"export", "--replace"}, "unknown option \"--replace\" for export"},
                        Case{{"import", "--format"}, "--format needs a format"},
                        Case{{"import", "--bogus"}, "unknown option \"--bogus\" for import"},
                        Case{{"import", "--file", "."}, "\".\" names no data file"}}) {
    CommandResult r = c.Run(k.args);
    EXPECT_EQ(r.status, 2) << k.message;
    EXPECT_EQ(r.err, "velm: " + std::string(k.message) + "\n" + kTryHelp) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Run without the Catalogue helper, because a --dir put in front would hide the case. The option
  // is accepted after the command name too, but here its value is absent.
  CommandResult noDir = RunVelm({"import", "--dir"});
  EXPECT_EQ(noDir.status, 2);
  EXPECT_EQ(noDir.err, "velm: option --dir needs a directory\n" + kTryHelp) << noDir.err;

  // Nothing is wrong with this command line, there is just nothing to export, hence status 1 and
  // no hint.
  CommandResult missing = c.Run({"export"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no data file"), std::string::npos);

  CommandResult help = RunVelm({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* text :
       {"velm [--dir DIR] export [--format csv|json|html] [--file NAME] [--title TEXT]",
        "velm [--dir DIR] import [FILE...]", "--transliterate", "--dry-run", "--title TEXT"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

TEST(TransferCommand, TheCatalogueIsVelmHomeElseTheXdgDirectory) {
  TempDir home;
  const std::string bytes = Bytes({Disc("", "Here", "It Is")});
  fs::create_directories(home.Join("xdg/velmora"));
  WriteHostFile(home.Join("xdg/velmora/VELM.DAT"), bytes);
  // Started by a path from a directory that does not hold the program: the
  // installed default, not the current directory.
  CommandOptions xdg;
  xdg.directory = home.Path();
  xdg.env = {{"XDG_DATA_HOME", home.Join("xdg")}, {"VELM_HOME", ""}};
  CommandResult r = RunVelm({"export"}, xdg);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(",Here,It Is,"), std::string::npos);

  CommandOptions velmHome;
  // Both variables are set and VELM_HOME wins, although the other directory holds a catalogue.
  velmHome.env = {{"VELM_HOME", home.Join("new")}, {"XDG_DATA_HOME", home.Join("xdg")}};
  velmHome.input = "[{\"title\": \"First\"}]";
  CommandResult made = RunVelm({"import"}, velmHome);
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_TRUE(HostExists(home.Join("new/VELM.DAT")));
  // The import has made the directory itself, open to its owner alone. The mask leaves out the
  // set-id and sticky bits, which are not of interest here.
  EXPECT_EQ(fs::status(home.Join("new")).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace velm::test
