// velm export and velm import on the inputs and data files that used to get
// them wrong: past the record limit, names outside the catalogue, unreadable
// directories, endless input, control characters, torn records, signals,
// strange targets, compilations and characters the code page lacks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/ImportSources.h"
#include "support/AudioFixtures.h"
#include "support/CommandRun.h"
#include "support/Discs.h"
#include "support/TempDir.h"

// Start hands this to posix_spawn, so the program gets the environment of the test.
extern char** environ;

namespace velm::test {
namespace {

namespace fs = std::filesystem;

// A catalogue in its own temporary directory. Unless a test sets another, that is also the
// directory the program starts in, so import files written next to the data file can be named
// without a path.
struct Catalogue {
  TempDir dir;
  std::string Data(const std::string& name = "VELM.DAT") const { return dir.Join(name); }
  CommandResult Run(std::vector<std::string> args, CommandOptions options = {}) const {
    args.insert(args.begin(), {"--dir", dir.Path()});
    if (options.directory.empty()) options.directory = dir.Path();
    return RunVelm(args, options);
  }
};

CommandOptions Input(const std::string& text) {
  CommandOptions options;
  options.input = text;
  return options;
}

// A data file of n records of 669 bytes. The numbered artists make every record distinct, and a
// test can look for one of them by name.
std::string Records(int n) {
  std::string out;
  out.reserve(static_cast<std::size_t>(n) * 669);
  for (int i = 0; i < n; ++i) {
    CdRecord r = MakeRecord("", "Artist " + std::to_string(i), "Title");
    out.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  return out;
}

// CSV text of n rows numbered from first. The names differ from each other and from those of
// Records, so no row is skipped as a duplicate and the count of added records is n.
std::string CsvOf(int first, int n) {
  std::string csv = "last_name,title\r\n";
  for (int i = first; i < first + n; ++i) csv += "New " + std::to_string(i) + ",T\r\n";
  return csv;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// No byte of a control character but the line ends of the messages.
bool OnlyPrintable(const std::string& text) {
  // The unsigned type matters: as plain char, the bytes of a UTF-8 letter could be negative and
  // would count as control characters.
  for (unsigned char c : text)
    if ((c < 32 && c != '\n') || c == 127) return false;
  return true;
}

TEST(TransferFaults, AnImportPastTheRecordLimitIsRefusedWhole) {
  Catalogue c;
  // Seven below the limit of 32767. The ten rows of the import would make 32770, so some of them
  // would fit, yet none may be stored.
  const std::string stored = Records(32760);
  WriteHostFile(c.Data(), stored);
  CommandResult r = c.Run({"import"}, Input(CsvOf(0, 10)));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "holds 32760 records")) << r.err;
  EXPECT_TRUE(Has(r.err, "32767")) << r.err;
  EXPECT_EQ(ReadHostFile(c.Data()), stored);

  // A huge input into an empty catalogue is refused once it passes the limit.
  Catalogue empty;
  CommandResult huge = empty.Run({"import"}, Input(CsvOf(0, 40000)));
  EXPECT_EQ(huge.status, 1) << huge.err;
  EXPECT_TRUE(Has(huge.err, "32767")) << huge.err;
  EXPECT_FALSE(HostExists(empty.Data()));
}

// One record past the limit is too many even for reading. The export must refuse before its first
// row, so its standard output stays empty.
TEST(TransferFaults, ADataFileAlreadyPastTheLimitIsRefusedByBothCommands) {
  Catalogue c;
  const std::string stored = Records(32768);
  WriteHostFile(c.Data(), stored);
  CommandResult exported = c.Run({"export"});
  EXPECT_EQ(exported.status, 1);
  EXPECT_TRUE(Has(exported.err, "32768 records")) << exported.err;
  EXPECT_EQ(exported.out, "");
  CommandResult imported = c.Run({"import"}, Input(CsvOf(0, 1)));
  EXPECT_EQ(imported.status, 1);
  EXPECT_TRUE(Has(imported.err, "32768 records")) << imported.err;
  EXPECT_EQ(ReadHostFile(c.Data()), stored);
}

// The names try an absolute path, a subdirectory, a backslash, a wildcard, a letter outside ASCII
// and a terminal escape sequence. Both commands must refuse them as a wrong command line, status
// 2, and must not echo the escape sequence raw.
TEST(TransferFaults, FileTakesADataFileNameAndNothingElse) {
  TempDir outside;
  Catalogue c;
  for (const std::string& bad :
       {outside.Join("evil"), std::string("sub/x"), std::string("a\\b"), std::string("x*y"),
        std::string("caf\xC3\xA9"), std::string("a\x1b[2Jb")}) {
    SCOPED_TRACE(bad);
    for (const char* command : {"import", "export"}) {
      CommandResult r = c.Run({command, "--file", bad}, Input("title\r\nA\r\n"));
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_TRUE(Has(r.err, "--file")) << r.err;
      EXPECT_TRUE(OnlyPrintable(r.err)) << r.err;
    }
  }
  // Neither the directory of the absolute path nor its parent may have gained a file, and the
  // subdirectory must not have been created.
  EXPECT_TRUE(fs::is_empty(outside.Path()));
  EXPECT_FALSE(fs::exists(fs::path(outside.Path()).parent_path() / ".DAT"));
  EXPECT_FALSE(fs::exists(c.dir.Join("sub")));
  // A longer name is cut as the File command cuts it.
  CommandResult longer = c.Run({"import", "--file", "rock.list"}, Input("title\r\nA\r\n"));
  // The part after the dot is dropped and the rest put in capitals: rock.list becomes ROCK.DAT.
  EXPECT_EQ(longer.status, 0) << longer.err;
  EXPECT_TRUE(HostExists(c.Data("ROCK.DAT")));
}

TEST(TransferFaults, AnUnreadableDirectoryOrAudioFileOfATagsImportIsAProblem) {
  if (!HaveAudioTools()) GTEST_SKIP() << "flac, lame and oggenc are needed (deps.sh test)";
  Catalogue c;
  TempDir music;
  for (const char* album : {"a", "b", "c", "d", "e"})
    MakeTaggedAudio(music.Join(std::string(album) + "/01.flac"), {"T", "X", "", album, "", 1, 0});
  // Told apart by name: a file without an audio extension is passed over in silence, while one
  // that has it and cannot be read is a problem.
  WriteHostFile(music.Join("c/cover.jpg"), "not audio");
  WriteHostFile(music.Join("d/02.flac"), "not audio either, but named as audio");
  // Everything is first opened to all users, because the import may run as user 65534. Directory b
  // is closed only afterwards, since this loop has to walk into it and would open it again.
  fs::permissions(music.Path(), fs::perms::all, fs::perm_options::add);
  for (auto& entry : fs::recursive_directory_iterator(music.Path()))
    fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
  // The catalogue is made writable too, so that the refusal can come only from the music.
  fs::permissions(c.dir.Path(), fs::perms::all, fs::perm_options::add);
  ::chmod(music.Join("b").c_str(), 0);
  CommandOptions options;
  // Root reads a directory whatever its mode, so as root the program is started as another user.
  if (::geteuid() == 0)
    options.prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  CommandResult r = c.Run({"import", music.Path()}, options);
  ::chmod(music.Join("b").c_str(), 0755);
  // The import goes on past b, as the problem in d is reported in the same run. Once it has ended,
  // b is opened again so that the temporary directory can be removed.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(Has(r.err, music.Join("b"))) << r.err;
  EXPECT_TRUE(Has(r.err, music.Join("d/02.flac"))) << r.err;
  EXPECT_FALSE(Has(r.err, "cover.jpg")) << r.err;
  EXPECT_FALSE(HostExists(c.Data()));
}

TEST(TransferFaults, EndlessOrHugeInputEndsWithAMessage) {
  Catalogue c;
  TempDir in;
  const std::string sparse = in.Join("big.csv");
  {
    const int fd = ::open(sparse.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // The file is 2 GiB long but sparse: it reads as zero bytes and takes hardly any disk space.
    // The LL is needed because 2 << 30 does not fit an int of 32 bits.
    ASSERT_EQ(::ftruncate(fd, 2LL << 30), 0);
    ::close(fd);
  }
  // One JSON value of 8 MB: no catalogue has one, and the parser would hold it.
  const std::string long_json = in.Join("long.json");
  WriteHostFile(long_json, "[{\"title\": \"" + std::string(8 << 20, 'a') + "\"}]");
  // /dev/zero has no end, so reading the input whole before judging it would never return. It has
  // no extension to tell its format either, which is why --format is given.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"import", sparse},
        std::vector<std::string>{"import", "--format", "csv", "/dev/zero"},
        std::vector<std::string>{"import", long_json}}) {
    CommandResult r = c.Run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Has(r.err, "nothing imported")) << r.err;
  }
  EXPECT_FALSE(HostExists(c.Data()));
}

TEST(TransferFaults, MemoryThatCannotBeHadIsAProblemLikeTheOthers) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limits";
#endif
  // Under ever smaller limits of address space, the import either works,
  // or says it is out of memory and writes nothing, or cannot even be
  // loaded; it never ends with an uncaught exception.
  int outOfMemory = 0;
  // Goes from 160000 down to 20000 KB in steps of 2000. Which limits hit the import itself depends
  // on the machine, so the range is wide and any one limit may turn out any of the three ways.
  for (int kb = 160000; kb >= 20000; kb -= 2000) {
    SCOPED_TRACE(kb);
    Catalogue c;
    CommandOptions options = Input("title\r\nA\r\n");
    // The shell sets the limit on itself and then becomes the program through exec, so the limit
    // carries over and the status is the program's own. The program's path arrives as $0 and its
    // arguments as "$@".
    options.prefix = {"sh", "-c", "ulimit -v " + std::to_string(kb) + "; exec \"$0\" \"$@\""};
    CommandResult r = c.Run({"import"}, options);
    if (r.status == 127) continue;  // the loader could not map the program's libraries
    if (r.status == 0) continue;
    // A process ended by an uncaught exception is aborted and does not exit with 1, so it would
    // fail here.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Has(r.err, "out of memory")) << r.err;
    EXPECT_FALSE(HostExists(c.Data()));
    ++outOfMemory;
  }
  // Without this the test would also pass if every limit either let the import work or kept it
  // from loading.
  EXPECT_GT(outOfMemory, 0) << "no limit ran the import out of memory";
}

// Control characters reach the messages by several ways: a JSON key, a CSV column name, the name
// of a file that does not exist, and that of a directory given as a file. In each they must appear
// as <U+....> and not act on the terminal.
TEST(TransferFaults, ControlCharactersOfTheInputAreShownEscaped) {
  Catalogue c;
  WriteHostFile(c.dir.Join("k.json"), "[{\"ti\x1b]0;owned\x07tle\": \"x\"}]");
  WriteHostFile(c.dir.Join("h.csv"), "\x1b[31mred,title\r\nA,B\r\n");
  fs::create_directories(c.dir.Join("dir\x1b[2J"));
  for (std::vector<std::string> args :
       {std::vector<std::string>{"import", "k.json"}, std::vector<std::string>{"import", "h.csv"},
        std::vector<std::string>{"import", "missing\x1b[2J.csv"},
        std::vector<std::string>{"import", "line\nend.csv"},
        std::vector<std::string>{"import", "--format", "csv", "dir\x1b[2J"}}) {
    CommandResult r = c.Run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(OnlyPrintable(r.err)) << r.err;
    EXPECT_TRUE(Has(r.err, "<U+001B>") || Has(r.err, "<U+000A>")) << r.err;
  }
  // A file name with a line end stays on one line of the message.
  CommandResult lineEnd = c.Run({"import", "line\nend.csv"});
  // OnlyPrintable lets line ends through, so it would not notice a raw one from the name. This
  // looks for the escaped form.
  EXPECT_TRUE(Has(lineEnd.err, "line<U+000A>end.csv: cannot be read")) << lineEnd.err;
}

TEST(TransferFaults, EveryProblemOfAFileIsReported) {
  Catalogue c;
  // The text of one import file and the start of each message it must lead to.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
  };
  // The first file has a byte that is not UTF-8, a character outside the code page, a good row and
  // a quote left open. In the second, an unknown column must not keep the rows below it from being
  // checked. The third breaks off in its third record, after two records with problems of their
  // own.
  const Case cases[] = {
      {"quote.csv",
       "last_name,title\r\nBad \xFF,A\r\nArtist,\xE6\x97\xA5\r\nGood,C\r\n\"never closed,D\r\n",
       {"quote.csv: line 2", "quote.csv: line 3", "quote.csv: line 5"}},
      {"column.csv",
       "last_name,colour\r\nBad \xFF,A\r\nArtist \xE6\x97\xA5,B\r\n",
       {"column.csv: line 1: unknown column \"colour\"", "column.csv: line 2",
        "column.csv: line 3"}},
      {"late.json",
       "[{\"title\": \"\xE6\x97\xA5\"}, {\"title\": 5}, {\"title\": ",
       {"late.json: record 1", "late.json: record 2", "late.json: not JSON"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WriteHostFile(c.dir.Join(k.name), k.text);
    CommandResult r = c.Run({"import", k.name});
    EXPECT_EQ(r.status, 1);
    for (const std::string& e : k.expected) EXPECT_TRUE(Has(r.err, e)) << e << "\n" << r.err;
  }
  EXPECT_FALSE(HostExists(c.Data()));
}

TEST(TransferFaults, BytesAfterTheLastWholeRecordAreNeverDroppedInSilence) {
  // Both tails are shorter than a record of 669 bytes, one below half of it and one above, so
  // rounding to the nearest whole record would show with 400.
  for (int tail : {100, 400}) {
    SCOPED_TRACE(tail);
    Catalogue c;
    const std::string bytes = Records(2) + std::string(static_cast<std::size_t>(tail), 'x');
    WriteHostFile(c.Data(), bytes);
    CommandResult exported = c.Run({"export", "--format", "json"});
    // The export still succeeds with the two whole records; the warning goes to standard error and
    // leaves the JSON clean.
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(Has(exported.err, std::to_string(tail) + " bytes")) << exported.err;
    EXPECT_TRUE(Has(exported.err, c.Data())) << exported.err;
    EXPECT_TRUE(Has(exported.out, "Artist 1"));
    EXPECT_FALSE(Has(exported.out, "xxx")) << "a torn record exported as a whole one";
    CommandResult imported = c.Run({"import"}, Input(CsvOf(0, 1)));
    // An import writes a new data file, in which the extra bytes would be lost or misplaced, so it
    // refuses where the export just warns.
    EXPECT_EQ(imported.status, 1) << imported.err;
    EXPECT_TRUE(Has(imported.err, std::to_string(tail) + " bytes")) << imported.err;
    EXPECT_EQ(ReadHostFile(c.Data()), bytes);
  }
}

// Starts the built program with its standard input from a file (and its
// standard error to one).
pid_t Start(const std::vector<std::string>& args, const std::string& input,
            const std::string& errors = "/dev/null") {
  std::vector<std::string> argv = {VELM_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp;
  // The pointers lead into the strings of argv, which must stay alive and unchanged until
  // posix_spawn has returned.
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens the file itself, as descriptor 0. For a FIFO that open waits until some
  // process has it open for writing.
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Returns without waiting. The caller has to collect the process with waitpid.
  return pid;
}

TEST(TransferFaults, ASignalDuringTheWriteLeavesNoTemporaryFile) {
  TempDir in;
  const std::string input = in.Join("in.csv");
  // Many rows make the write last long enough to be caught, yet 30000 stays below the limit of
  // 32767, so the import is not refused.
  WriteHostFile(input, CsvOf(0, 30000));
  int caught = 0;
  // Whether the temporary file is seen in time is a matter of luck, so up to 30 rounds are run
  // until six have caught it. The signals take turns: rounds 0, 1 and 2 send SIGINT, SIGTERM and
  // SIGHUP, round 3 SIGINT again.
  for (int round = 0; round < 30 && caught < 6; ++round) {
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    const int signal = signals[round % 3];
    Catalogue c;
    const pid_t pid = Start({"--dir", c.dir.Path(), "import"}, input);
    ASSERT_GT(pid, 0);
    // Waits for the temporary file, then signals at once.
    bool seen = false;
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
      if (HostExists(c.Data("IMPORT.~QN"))) {
        ::kill(pid, signal);
        seen = true;
        break;
      }
      // The import ended before its file was seen. This call has already collected the process, so
      // the round must not wait for it a second time.
      if (::waitpid(pid, &status, WNOHANG) == pid) break;
    }
    if (!seen) continue;  // the write was over before it was seen: another round
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ++caught;
    // Brings both ways of ending to one number, as a shell does: for SIGTERM, 143 stands for an
    // exit with that code and for a death by the signal.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Code 0 is accepted because the signal may come too late to stop an import that is as good as
    // done. The temporary file must be gone either way.
    EXPECT_TRUE(code == 128 + signal || code == 0) << code;
    EXPECT_FALSE(HostExists(c.Data("IMPORT.~QN"))) << "signal " << signal;
  }
  EXPECT_GT(caught, 0) << "the temporary file was never seen";
}

// The new data file is written while the input is read: a signal while the
// import waits for more input ends it at once, the new file removed.
TEST(TransferFaults, ASignalWhileTheInputStallsEndsTheImportAtOnce) {
  TempDir in;
  const std::string fifo = in.Join("rows");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Held open first, so that the program's open of it does not wait.
  const int writer = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  Catalogue c;
  const pid_t pid =
      Start({"--dir", c.dir.Path(), "import", "--format", "csv"}, fifo, in.Join("err.txt"));
  ASSERT_GT(pid, 0);
  const std::string rows = "last_name,title\r\nOne,T\r\n";
  // A header and one whole row, and then nothing more. As the test keeps its end of the FIFO open,
  // the program sees no end of input and stays waiting for the next row.
  ASSERT_EQ(::write(writer, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
  const auto start = std::chrono::steady_clock::now();
  while (!HostExists(c.Data("IMPORT.~QN")) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
    ::usleep(1000);  // polls for the file: nothing to wait on
  ASSERT_TRUE(HostExists(c.Data("IMPORT.~QN")));
  ::kill(pid, SIGINT);
  int status = 0;
  pid_t ended = 0;
  // The FIFO is closed only after this loop, since an end of input would let the import finish
  // without the signal. Both waits count from the same start and share the 30 seconds.
  while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
    ::usleep(1000);
  ::close(writer);
  // Still running: the process is killed and collected before the test fails, so that it does not
  // outlive the test.
  if (ended == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the import went on waiting for its input after SIGINT";
  }
  // The program must end by an exit of its own, with 130 for SIGINT, and not be killed by the
  // signal, because it still has to remove the new file and print its message.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  EXPECT_FALSE(HostExists(c.Data("IMPORT.~QN")));
  EXPECT_FALSE(HostExists(c.Data()));
  const std::string err = ReadHostFile(in.Join("err.txt"));
  EXPECT_TRUE(
      Has(err, "velm: stopped by signal 2; nothing imported, " + c.Data() + " is as it was"))
      << err;
}

TEST(TransferFaults, ANonRegularDataFileIsRefused) {
  Catalogue c;
  // Opening a FIFO to read waits for a writer, and here there is none. A command that opened the
  // data file without checking its type would hang.
  ASSERT_EQ(::mkfifo(c.Data().c_str(), 0644), 0);
  CommandOptions limited = Input("title\r\nA\r\n");
  // Ends such a hang after 20 seconds. The status of timeout is then 124 and not 1, so the check
  // below fails instead of the test standing still.
  limited.prefix = {"timeout", "20"};
  for (const char* command : {"import", "export"}) {
    CommandResult r = c.Run({command}, limited);
    EXPECT_EQ(r.status, 1) << command << r.err;
    EXPECT_TRUE(Has(r.err, "not a regular file")) << r.err;
  }
  struct stat st {};
  // The import must not have put a regular file in the place of the FIFO.
  ASSERT_EQ(::lstat(c.Data().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The row has three characters without a form in its artist and two in its title. The messages go
// by value, so each field gets one line that lists its characters.
TEST(TransferFaults, CharactersWithoutACodePageFormAreOneLinePerValue) {
  Catalogue c;
  CommandResult r =
      c.Run({"import"}, Input("last_name,title\r\n\xE5\xAE\x87\xE5\xA4\x9A\xE7\x94\xB0,"
                              "\xE5\x88\x9D\xE6\x81\x8B\r\n"));
  EXPECT_EQ(r.status, 1);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < r.err.size();) {
    std::size_t end = r.err.find('\n', at);
    lines.push_back(r.err.substr(at, end - at));
    at = end + 1;
  }
  // One line for each of the two values and two more for the whole import; a line for each
  // character would make more.
  ASSERT_EQ(lines.size(), 4u) << r.err;
  EXPECT_TRUE(Has(lines[0], "last_name") && Has(lines[0], "U+5B87") && Has(lines[0], "U+7530"))
      << r.err;
  EXPECT_TRUE(Has(lines[1], "title") && Has(lines[1], "U+521D") && Has(lines[1], "U+604B"))
      << r.err;
  EXPECT_TRUE(Has(r.err, "--transliterate")) << r.err;
}

// The track texts as the source gives them, before the import cuts them to the width of the field.
std::vector<std::string> TrackTexts(const ImportItem& item) {
  std::vector<std::string> out;
  for (const auto& t : item.tracks) out.push_back(t.text);
  return out;
}

TEST(TransferFaults, ACompilationKeepsEveryTracksArtist) {
  if (!HaveAudioTools()) GTEST_SKIP() << "flac, lame and oggenc are needed (deps.sh test)";
  TempDir music;
  // Various Artists in any case; no album artist and no one artist on more
  // than half of the tracks; a guest on one track; one other artist on all.
  const std::string longArtist = "The Extraordinarily Long Band Name";
  MakeTaggedAudio(music.Join("va/01.flac"), {"One", "Ann", "various artists", "VA", "", 1, 0});
  MakeTaggedAudio(music.Join("va/02.flac"), {"Two", longArtist, "various artists", "VA", "", 2, 0});
  // Ann has two of the four tracks. That is exactly half and not more, so the disc counts as a
  // compilation and its tracks carry their artists.
  MakeTaggedAudio(music.Join("mix/01.flac"), {"A", "Ann", "", "Mix", "", 1, 0});
  MakeTaggedAudio(music.Join("mix/02.flac"), {"B", "Bob", "", "Mix", "", 2, 0});
  MakeTaggedAudio(music.Join("mix/03.flac"), {"C", "Cid", "", "Mix", "", 3, 0});
  MakeTaggedAudio(music.Join("mix/04.flac"), {"D", "Ann", "", "Mix", "", 4, 0});
  // Solo has two of the three tracks, which is more than half. The disc is his, and the guest is
  // not named in the track.
  MakeTaggedAudio(music.Join("solo/01.flac"), {"A", "Solo", "", "Solo", "", 1, 0});
  MakeTaggedAudio(music.Join("solo/02.flac"), {"B", "Guest", "", "Solo", "", 2, 0});
  MakeTaggedAudio(music.Join("solo/03.flac"), {"C", "Solo", "", "Solo", "", 3, 0});
  // An album artist is given and is not Various Artists, so the tracks keep their plain titles
  // although the track artist differs.
  MakeTaggedAudio(music.Join("other/01.flac"), {"A", "Someone", "The Band", "Other", "", 1, 0});
  MakeTaggedAudio(music.Join("other/02.flac"), {"B", "Someone", "The Band", "Other", "", 2, 0});
  // With no title tag the title comes from the file name, less the extension and the leading track
  // number.
  MakeTaggedAudio(music.Join("untitled/02 - track02.flac"), {"", "X", "", "Untitled", "", 2, 0});
  ImportSource s = ReadTagsSource(music.Path());
  ASSERT_TRUE(s.problems.empty());
  // One item for each directory that holds audio files.
  ASSERT_EQ(s.items.size(), 5u);
  // Directories in name order: mix, other, solo, untitled, va.
  EXPECT_EQ(TrackTexts(s.items[0]),
            (std::vector<std::string>{"Ann - A", "Bob - B", "Cid - C", "Ann - D"}));
  EXPECT_EQ(TrackTexts(s.items[1]), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(TrackTexts(s.items[2]), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(TrackTexts(s.items[3]), (std::vector<std::string>{"track02"}));
  // The source passes on the long text whole. Cutting it is left to the import, which can then
  // report it.
  EXPECT_EQ(TrackTexts(s.items[4]), (std::vector<std::string>{"Ann - One", longArtist + " - Two"}));
  std::string warnings;
  for (const auto& w : s.warnings) warnings += w + "\n";
  EXPECT_TRUE(Has(warnings, "02 - track02.flac: no title tag: titled \"track02\"")) << warnings;

  // The long one is cut to the field, with a note.
  Catalogue c;
  // The artist has 34 characters, so with " - Two" the text comes to 40 and does not fit the 25 of
  // a track field.
  CommandResult r = c.Run({"import", music.Join("va")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "02.flac: title: cut to 25 characters")) << r.err;
}

// Cue sheets follow the same rule as tags. Under Various Artists each track text starts with its
// own performer.
TEST(TransferFaults, ACueSheetCompilationKeepsEveryTracksPerformer) {
  const std::string sheet =
      "PERFORMER \"Various Artists\"\nTITLE \"Hits\"\nFILE \"a.wav\" WAVE\n"
      "TRACK 01 AUDIO\nTITLE \"One\"\nPERFORMER \"Ann\"\nINDEX 01 00:00:00\n"
      "TRACK 02 AUDIO\nTITLE \"Two\"\nPERFORMER \"Bob\"\nINDEX 01 01:00:00\n";
  ImportSource s = ReadCueSource("hits.cue", sheet);
  ASSERT_EQ(s.items.size(), 1u);
  EXPECT_EQ(TrackTexts(s.items[0]), (std::vector<std::string>{"Ann - One", "Bob - Two"}));
  // Here the disc has a performer of its own, so the different performer of the first track is
  // left out, as with a guest in tagged files.
  const std::string guest =
      "PERFORMER \"Can\"\nTITLE \"Tago\"\nFILE \"a.wav\" WAVE\n"
      "TRACK 01 AUDIO\nTITLE \"One\"\nPERFORMER \"Guest\"\nINDEX 01 00:00:00\n"
      "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 01 01:00:00\n";
  ImportSource g = ReadCueSource("tago.cue", guest);
  ASSERT_EQ(g.items.size(), 1u);
  EXPECT_EQ(TrackTexts(g.items[0]), (std::vector<std::string>{"One", "Two"}));
}

// The export of a data file with every byte value in every field, and its
// import, are byte for byte what they were before the streaming work.
TEST(TransferFaults, TheRoundTripsOfEveryByteValueAreAsRecorded) {
  Catalogue c;
  std::string data;
  // Each record starts eight values after the one before: 0, 8, 16 and so on to 248. Even the
  // shortest field, a track of 25 bytes, is longer than that step, so over the 32 records each
  // field meets all 256 values.
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 669; ++j) data += static_cast<char>((i * 8 + j) % 256);
  WriteHostFile(c.Data(), data);
  std::string back = data;
  // What the import is expected to give back. Bytes 0 and 255 leave the program as spaces, so they
  // cannot return as themselves.
  for (char& ch : back)
    if (ch == '\0' || ch == '\xFF') ch = ' ';
  for (const char* format : {"csv", "json"}) {
    SCOPED_TRACE(format);
    const std::string golden =
        ReadHostFile(std::string(VELM_SOURCE_DIR) + "/tests/files/golden/every-byte." + format);
    // Stops here if there is no recorded text to compare with.
    ASSERT_FALSE(golden.empty());
    CommandResult exported = c.Run({"export", "--format", format});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // Compared inside EXPECT_TRUE, so that a difference does not print both texts in full.
    EXPECT_TRUE(exported.out == golden) << "the export differs from the recorded one";
    Catalogue to;
    // The import reads the recorded text and not the export just made, so a change that the two
    // commands share cannot cancel itself out.
    CommandResult imported = to.Run({"import", "--format", format}, Input(golden));
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_TRUE(ReadHostFile(to.Data()) == back) << "the import differs from the recorded one";
  }
}

}  // namespace
}  // namespace velm::test
