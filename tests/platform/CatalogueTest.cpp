// Which directory the program runs in, from its options, its environment and
// how it was started; and the catalogue directory made on first use.
#include "platform/process/Catalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/process/CatalogueLock.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace velm {
namespace {

// Baseline that the cases below alter: found through the PATH, with a home, and no directory named
// by option or environment. The current directory differs from the executable's, so the
// own-directory rule does not apply unless a case makes the two equal.
StartPlace Installed() {
  StartPlace place;
  place.home = "/home/ann";
  place.currentDirectory = "/home/ann/music";
  place.executableDirectory = "/usr/bin";
  place.foundThroughPath = true;
  return place;
}

TEST(Catalogue, TheRuleInOrder) {
  struct Case {
    const char* what;
    StartPlace place;
    CatalogueRule rule;
    std::string directory;
  };
  // Applies the change to a new copy of the baseline, so no case sees another's settings and each
  // row shows just what differs from a plain installed start.
  auto with = [](auto change) {
    StartPlace p = Installed();
    change(p);
    return p;
  };
  // Directories are compared as exact strings, so the handling of slashes counts. From
  // /home/ann/music, "../rock/" drops "music" and keeps its trailing slash, giving
  // /home/ann/rock/, while "/data/" joins to /data/velmora without a doubled slash.
  const std::vector<Case> cases = {
      {"from the PATH: ~/.local/share", Installed(), CatalogueRule::kDefault,
       "/home/ann/.local/share/velmora"},
      {"XDG_DATA_HOME", with([](StartPlace& p) { p.xdgDataHome = "/data/"; }),
       CatalogueRule::kDefault, "/data/velmora"},
      {"a relative XDG_DATA_HOME is ignored", with([](StartPlace& p) { p.xdgDataHome = "data"; }),
       CatalogueRule::kDefault, "/home/ann/.local/share/velmora"},
      {"VELM_HOME before XDG_DATA_HOME", with([](StartPlace& p) {
         // Both variables are set so that the row proves precedence: if XDG_DATA_HOME won, the
         // result would be /data/velmora under kDefault.
         p.xdgDataHome = "/data";
         p.velmHome = "/srv/cds";
       }),
       CatalogueRule::kNamed, "/srv/cds"},
      {"--dir before VELM_HOME", with([](StartPlace& p) {
         p.velmHome = "/srv/cds";
         p.dirOption = "/mnt/stick";
       }),
       CatalogueRule::kNamed, "/mnt/stick"},
      {"a relative --dir is taken from the current directory",
       with([](StartPlace& p) { p.dirOption = "../rock/"; }), CatalogueRule::kNamed,
       "/home/ann/rock/"},
      {"a relative VELM_HOME too", with([](StartPlace& p) { p.velmHome = "cds"; }),
       CatalogueRule::kNamed, "/home/ann/music/cds"},
      {"--dir even when started by a path", with([](StartPlace& p) {
         p.foundThroughPath = false;
         p.dirOption = "/mnt/stick";
       }),
       CatalogueRule::kNamed, "/mnt/stick"},
      {"started in its own directory, through the PATH or not", with([](StartPlace& p) {
         // The current directory now equals the executable's. XDG_DATA_HOME is set as well, to
         // show that the own-directory rule comes before the default one.
         p.currentDirectory = "/usr/bin";
         p.xdgDataHome = "/data";
       }),
       CatalogueRule::kOwnDirectory, "/usr/bin"},
      {"started by a path from another directory: the default",
       with([](StartPlace& p) { p.foundThroughPath = false; }), CatalogueRule::kDefault,
       "/home/ann/.local/share/velmora"},
      {"a copy beside its catalogue, started by a path from another directory",
       with([](StartPlace& p) {
         // Neither flag refuses alone: a path start without a catalogue beside the program takes
         // the default, and so does a copy found through the PATH. A refused choice still carries
         // a directory, the current one.
         p.foundThroughPath = false;
         p.besideACatalogue = true;
       }),
       CatalogueRule::kRefused, "/home/ann/music"},
      {"a copy beside its catalogue, found through the PATH",
       with([](StartPlace& p) { p.besideACatalogue = true; }), CatalogueRule::kDefault,
       "/home/ann/.local/share/velmora"},
      {"a copy beside its catalogue, started there", with([](StartPlace& p) {
         // The same two flags as in the refused row; only starting in the program's own directory
         // turns the refusal into kOwnDirectory.
         p.foundThroughPath = false;
         p.besideACatalogue = true;
         p.currentDirectory = "/usr/bin";
       }),
       CatalogueRule::kOwnDirectory, "/usr/bin"},
      {"from the PATH without a home", with([](StartPlace& p) { p.home = ""; }),
       CatalogueRule::kRefused, "/home/ann/music"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CatalogueChoice choice = ChooseCatalogue(c.place);
    EXPECT_EQ(choice.rule, c.rule);
    EXPECT_EQ(choice.directory, c.directory);
  }
}

TEST(Catalogue, OptionsComeOutOfTheCommandLine) {
  // Each directory option is removed together with its value, and the other arguments keep their
  // order and case. The "/M" at the end of "--dir=/z/M" is part of the value and must not come out
  // as an option of its own.
  StartArguments a = TakeCatalogueOptions({"/m", "--dir", "/x", "-d", "y", "--dir=/z/M", "more"});
  EXPECT_EQ(a.error, "");
  EXPECT_EQ(a.dirOption, "/z/M");  // the last one counts
  EXPECT_EQ(a.rest, (std::vector<std::string>{"/m", "more"}));

  // The value can be missing at the end of the line, empty after "=", or an empty argument of its
  // own; all of these give the same error.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--dir"}, {"/M", "-d"}, {"--dir="}, {"--dir", ""}}) {
    SCOPED_TRACE(bad.back());
    StartArguments b = TakeCatalogueOptions(bad);
    EXPECT_NE(b.error.find("needs a directory"), std::string::npos) << b.error;
  }
}

TEST(Catalogue, MadeOnFirstUseForTheOwnerAlone) {
  test::TempDir dir;
  // The umask belongs to the whole process, so it is put back straight after the call. With 0 no
  // permission bits are masked off, so the 0700 must come from the mode the code itself asks for.
  const ::mode_t old = ::umask(0);  // even a permissive umask gives 0700
  // None of the directories below the temporary one exist yet, so the call has to make the whole
  // chain of parents.
  const std::string catalogue = dir.Join("home/.local/share/velmora");
  EXPECT_EQ(MakeCatalogueDirectory(catalogue), "");
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(catalogue.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // An existing directory is used as it is, its mode kept.
  ASSERT_EQ(::chmod(catalogue.c_str(), 0750), 0);
  // 0750 differs from the mode given to a new directory, so a call that reset the permissions
  // would show here.
  EXPECT_EQ(MakeCatalogueDirectory(catalogue), "");
  ASSERT_EQ(::stat(catalogue.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);

  // A file in its place is refused.
  test::WriteHostFile(dir.Join("file"), "x");
  EXPECT_EQ(MakeCatalogueDirectory(dir.Join("file")), "it is not a directory");
}

TEST(Catalogue, ADataFileOrSettingsFileInAnyCaseIsACatalogue) {
  struct Case {
    std::vector<std::string> files;
    bool holds;
  };
  // Only the names VELM.DAT and VELM.CFG count, in any mix of case. The program itself, a backup,
  // another .DAT file or a name with a further suffix does not make a catalogue.
  for (const Case& c : {Case{{}, false}, Case{{"velm"}, false}, Case{{"VELM.DAT"}, true},
                        Case{{"velm.cfg"}, true}, Case{{"Velm.Dat", "velm"}, true},
                        Case{{"ROCK.DAT", "VELM.BAK"}, false}, Case{{"VELM.DAT.1"}, false}}) {
    test::TempDir dir;
    for (const std::string& f : c.files) test::WriteHostFile(dir.Join(f), "x");
    EXPECT_EQ(HoldsCatalogueFiles(dir.Path()), c.holds) << testing::PrintToString(c.files);
  }
  EXPECT_FALSE(HoldsCatalogueFiles("/nonexistent/velm"));
}

TEST(Catalogue, StartPlaceFromTheEnvironment) {
  test::ScopedEnv home("HOME", "/home/bo");
  test::ScopedEnv velmHome("VELM_HOME", std::nullopt);
  test::ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
  // The second argument is the command as typed: a bare name counts as found through the PATH, one
  // with a slash, relative or absolute, does not.
  StartPlace bare = ReadStartPlace(std::nullopt, "velm");
  EXPECT_TRUE(bare.foundThroughPath);
  EXPECT_EQ(bare.home, "/home/bo");
  EXPECT_EQ(bare.xdgDataHome, "/xdg");
  EXPECT_EQ(bare.velmHome, "");
  EXPECT_EQ(bare.currentDirectory, std::filesystem::current_path().string());
  EXPECT_FALSE(bare.executableDirectory.empty());
  EXPECT_FALSE(ReadStartPlace(std::nullopt, "./velm").foundThroughPath);
  EXPECT_FALSE(ReadStartPlace(std::nullopt, "/usr/bin/velm").foundThroughPath);
}

// What a process told of the lock it tried, and how it ended.
struct Attempt {
  std::string refusal;
  bool held = true;
};

// Tries the lock in a child `depth` forks below this process, with
// VELM_SHELL as given, and brings back what it was told.
Attempt TryInChild(const std::string& dir, const char* velmShell, int depth) {
  // Made before the fork so that parent and child share it; the report comes back as bytes because
  // the child's memory is separate.
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    // Each pass adds one process, and the upper one waits for the lower before exiting. This keeps
    // the line of parents unbroken while the lock is tried. With depth 3 the loop forks twice, and
    // the third process below the test goes on to try the lock.
    for (int d = 1; d < depth; ++d) {
      pid_t below = ::fork();
      if (below != 0) {
        int status = 0;
        ::waitpid(below, &status, 0);
        ::_exit(0);
      }
    }
    // Set after the fork, so the test process keeps its own environment.
    if (velmShell != nullptr) {
      ::setenv("VELM_SHELL", velmShell, 1);
    } else {
      ::unsetenv("VELM_SHELL");
    }
    CatalogueLock lock = CatalogueLock::Take(dir);
    // The first line says held or refused and the rest is the refusal text, which the parent
    // splits at the first newline.
    std::string report = (lock.Held() ? "held\n" : "refused\n") + lock.Refusal();
    (void)!::write(pipeFds[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buffer[512];
  // Reading ends when every write end is closed, which is why the parent closes its own copy
  // first. Draining the pipe before waiting also means the child cannot block on a full one.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  Attempt a;
  // A child that dies without reporting leaves the text empty, which reads as not held with an
  // empty refusal; callers must therefore compare the refusal too.
  a.held = report.rfind("held\n", 0) == 0;
  a.refusal = report.substr(report.find('\n') + 1);
  return a;
}

// A Velmora's F2 shell has VELM_SHELL=1 and the program among its parents:
// a program started there that finds the catalogue locked by that one is
// told so, and what to do.
TEST(CatalogueLock, TheShellsOwnProgramIsNamedAsTheHolder) {
  test::TempDir dir;
  // Held by the test process until the test ends, so every child finds it taken, and the process
  // number in both messages is this one's.
  CatalogueLock lock = CatalogueLock::Take(dir.Path());
  ASSERT_TRUE(lock.Locked());
  const std::string own =
      "velm: this catalogue is held by the Velmora whose shell this is (process " +
      std::to_string(::getpid()) +
      "): leave the shell (type EXIT) and quit that Velmora first, or use "
      "--dir for another catalogue";
  const std::string other = "velm: this catalogue is in use by another Velmora (process " +
                            std::to_string(::getpid()) + ")";
  struct Case {
    const char* velmShell;
    int depth;
    std::string refusal;
  };
  // The holder is an ancestor in all four rows, so VELM_SHELL decides the wording: only "1" gives
  // the shell message. Depth 3 shows that a more distant ancestor is recognised as well as the
  // direct parent.
  for (const Case& c :
       {Case{"1", 1, own}, Case{"1", 3, own}, Case{nullptr, 1, other}, Case{"0", 2, other}}) {
    SCOPED_TRACE(std::string(c.velmShell ? c.velmShell : "unset") + " " + std::to_string(c.depth));
    Attempt a = TryInChild(dir.Path(), c.velmShell, c.depth);
    EXPECT_FALSE(a.held);
    EXPECT_EQ(a.refusal, c.refusal);
  }
}

TEST(CatalogueLock, OnlyParentsAreAncestors) {
  EXPECT_TRUE(IsAncestorOfThisProcess(::getppid()));
  EXPECT_FALSE(IsAncestorOfThisProcess(::getpid()));
  // Process 1 is refused although it normally stands at the top of every process's line of
  // parents.
  EXPECT_FALSE(IsAncestorOfThisProcess(1));
  EXPECT_FALSE(IsAncestorOfThisProcess(0));
  // A child is no ancestor.
  pid_t child = ::fork();
  // The child sleeps so that its number belongs to a live process during the check; it is then
  // killed and reaped.
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  EXPECT_FALSE(IsAncestorOfThisProcess(child));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace
}  // namespace velm
