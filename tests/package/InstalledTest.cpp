// The Debian package, built from this tree and unpacked into a staging tree
// (VELM_STAGE, as `dpkg -i` lays it out under /), used the way an installed
// program is: from the PATH, with a fresh home directory, in a real terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"
#include "support/Tmux.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

constexpr double kTimeout = 30;
// VELM_STAGE and VELM_PACKAGE are macros that the build must define as strings; without them this
// does not compile. The paths below are built from them and must stay after them, since constants
// in one file are initialised from top to bottom.
const std::string kStage = VELM_STAGE;
const std::string kPackage = VELM_PACKAGE;
const std::string kStagedBin = kStage + "/usr/bin";
const std::string kManPage = kStage + "/usr/share/man/man1/velm.1.gz";

// Runs a command line in sh; gives its status and what it wrote to both outputs.
std::pair<int, std::string> Sh(const std::string& line) {
  // A shell is used so that callers can write pipes and redirections. They put paths between
  // single quotes, so neither the stage nor the package path may contain one.
  return test::RunProgram({"/bin/sh", "-c", line + " 2>&1"});
}

// The result holds the file type as well as the permission bits. A missing path gives 0, which
// cannot be mistaken for S_IFDIR | 0700. stat follows symbolic links, so a link is judged by its
// target.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// A user with a fresh home directory and the staged program on the PATH.
struct FreshUser {
  test::TempDir home;
  // The staged directory comes first, so its velm is found ahead of one installed on the machine.
  // The member can be changed: the symbolic link case puts another PATH here before it starts the
  // program.
  std::string path = kStagedBin + ":/usr/bin:/bin";

  // This is where the program goes when no option and no variable names a directory.
  std::string Catalogue() const { return home.Join(".local/share/velmora"); }

  // The command, started by env with a clean slate of the variables that
  // choose the catalogue, then the given ones, then the arguments.
  std::vector<std::string> Command(const std::vector<std::string>& args,
                                   const std::vector<std::string>& vars = {}) const {
    // The order matters to env: options first, then assignments, and the first word without an
    // equals sign is the command. Removals come before assignments, so a VELM_HOME given in vars
    // still takes effect. HOME, PATH and LANG are fixed here so that the settings of whoever runs
    // the tests do not leak in.
    std::vector<std::string> argv = {
        "/usr/bin/env",        "-u",           "VELM_HOME",     "-u",           "XDG_DATA_HOME",
        "HOME=" + home.Path(), "PATH=" + path, "SHELL=/bin/sh", "LANG=C.UTF-8", "NO_COLOR=1"};
    argv.insert(argv.end(), vars.begin(), vars.end());
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  // velm in a tmux pane, started in the home directory.
  std::unique_ptr<test::TmuxSession> Start(const std::vector<std::string>& args,
                                           const std::vector<std::string>& vars = {}) const {
    // The pane starts in the home directory, so a relative argument such as --dir given means a
    // directory in that home. Tests declare the user before the session, which means the session
    // is gone before the home is.
    test::TmuxOptions options;
    options.directory = home.Path();
    return std::make_unique<test::TmuxSession>(Command(args, vars), options);
  }
};

// The value of changed must match what the session did, because the backup question comes after a
// change and not otherwise. A wrong true waits for a question that is not asked; a wrong false
// leaves the program waiting for an answer. The function returns void so that it can use ASSERT,
// and callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
void QuitWithoutBackup(test::TmuxSession& t, bool changed) {
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitForText("End program? (Y/N)", kTimeout)) << t.Capture();
  t.SendKeys({"y"});
  if (changed) {
    ASSERT_TRUE(t.WaitForText("backup the current data file first? (Y/N)", kTimeout))
        << t.Capture();
    t.SendKeys({"n"});
  }
  EXPECT_EQ(t.WaitForExit(kTimeout), 0) << t.Capture();
}

TEST(InstalledPackage, HoldsItsFilesUnderThePrefixWithItsDependencies) {
  auto [listStatus, list] = Sh("dpkg-deb -c '" + kPackage + "'");
  ASSERT_EQ(listStatus, 0) << list;
  std::istringstream lines(list);
  std::string line;
  std::vector<std::string> files;
  while (std::getline(lines, line)) {
    std::string path = line.substr(line.rfind(' ') + 1);
    EXPECT_EQ(path.rfind("./usr/", 0), 0u) << "outside the prefix: " << line;
    files.push_back(path);
  }
  for (const char* expected :
       {"./usr/bin/velm", "./usr/share/man/man1/velm.1.gz", "./usr/share/doc/velmora/README.md",
        "./usr/share/bash-completion/completions/velm", "./usr/share/doc/velmora/copyright",
        "./usr/share/doc/velmora/changelog.Debian.gz", "./usr/share/lintian/overrides/velmora"}) {
    EXPECT_NE(std::find(files.begin(), files.end(), expected), files.end()) << expected << list;
  }
  auto [fieldsStatus, fields] =
      Sh("dpkg-deb -f '" + kPackage + "' Package Version Depends Description");
  ASSERT_EQ(fieldsStatus, 0) << fields;
  for (const char* word : {"Package: velmora", "Version: 2.0a", "libncursesw6", "libtinfo6",
                           "libcups2", "libstdc++6", "music CD collection", "669-byte records"})
    EXPECT_NE(fields.find(word), std::string::npos) << word << "\n" << fields;
}

// Lines of an output that start with the prefix.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

// Debian's own checker finds no error and no warning in the package; the
// screens' kept spellings are overridden with their reason, and none of the
// hardening notes comes even among the informational ones.
TEST(InstalledPackage, LintianFindsNoErrorOrWarning) {
  auto [status, report] = Sh("lintian '" + kPackage + "'");
  EXPECT_EQ(status, 0) << report;
  EXPECT_EQ(LinesStarting(report, "E:"), std::vector<std::string>{}) << report;
  EXPECT_EQ(LinesStarting(report, "W:"), std::vector<std::string>{}) << report;

  auto [allStatus, all] = Sh("lintian --display-info --show-overrides '" + kPackage + "'");
  EXPECT_EQ(allStatus, 0) << all;
  EXPECT_EQ(all.find("hardening-"), std::string::npos) << all;
  for (const char* word : {"Catagory", "chosing", "dirctory"}) {
    bool overridden = false;
    for (const std::string& line : LinesStarting(all, "O: velmora: spelling-error-in-binary "))
      overridden = overridden || line.find(word) != std::string::npos;
    EXPECT_TRUE(overridden) << word << "\n" << all;
  }
  EXPECT_NE(all.find("N: The screens keep the spellings of the program's DOS years on purpose"),
            std::string::npos)
      << all;
}

// The licence, the machine-readable copyright file, the Debian changelog and
// a maintainer with an address.
TEST(InstalledPackage, CarriesItsLicenceChangelogAndMaintainer) {
  const std::string gpl = test::ReadHostFile("/usr/share/common-licenses/GPL-3");
  ASSERT_FALSE(gpl.empty());
  EXPECT_EQ(test::ReadHostFile(std::string(VELM_SOURCE_DIR) + "/LICENSE"), gpl);

  const std::string copyright = test::ReadHostFile(kStage + "/usr/share/doc/velmora/copyright");
  // The machine-readable form's Format line, as the packaging source writes
  // it (lintian checks that it names the format Debian reads).
  const std::string source =
      test::ReadHostFile(std::string(VELM_SOURCE_DIR) + "/packaging/debian/copyright.in");
  const std::string format = source.substr(0, source.find('\n') + 1);
  EXPECT_EQ(format.rfind("Format: ", 0), 0u) << source;
  EXPECT_EQ(copyright.rfind(format, 0), 0u) << copyright;
  for (const char* line : {"Upstream-Name: Velmora\n", "Files: *\n", "License: GPL-3+\n",
                           "either version 3 of the License, or (at your option)",
                           "\"/usr/share/common-licenses/GPL-3\""})
    EXPECT_NE(copyright.find(line), std::string::npos) << line << copyright;

  auto [logStatus, log] =
      Sh("gzip -dc '" + kStage + "/usr/share/doc/velmora/changelog.Debian.gz' | head -1");
  EXPECT_EQ(logStatus, 0);
  EXPECT_EQ(log, "velmora (2.0a-1) unstable; urgency=medium\n");

  auto [fieldStatus, maintainer] = Sh("dpkg-deb -f '" + kPackage + "' Maintainer");
  EXPECT_EQ(fieldStatus, 0);
  const std::size_t open = maintainer.find('<'), at = maintainer.find('@');
  EXPECT_TRUE(open != std::string::npos && open > 1 && at > open &&
              maintainer.find(">\n") == maintainer.size() - 2)
      << maintainer;
}

TEST(InstalledPackage, VersionFromThePath) {
  FreshUser user;
  // The inner shell looks up velm through the PATH set by env. Printing the path it found first
  // proves that the version on the next line comes from the staged program.
  auto [status, out] =
      test::RunProgram(user.Command({"sh", "-c", "command -v velm; velm --version"}));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, kStagedBin + "/velm\n2.0a\n");
  // Asking for the version must not create the catalogue, so the home is still empty.
  EXPECT_TRUE(fs::is_empty(user.home.Path()));
}

// The default catalogue is made on first use for the owner alone, the data
// file goes there, and the F2 shell starts there.
TEST(InstalledPackage, RunsInTheDefaultCatalogueOfAFreshHome) {
  VELM_REQUIRE_TMUX();
  FreshUser user;
  auto t = user.Start({"velm"});
  ASSERT_NO_FATAL_FAILURE(test::PassWelcomeScreen(*t));
  // The whole mode is compared, type included. The directory already exists once the welcome
  // screen has been passed, before any record is entered.
  EXPECT_EQ(ModeOf(user.Catalogue()), S_IFDIR | 0700);

  // From here on, the test waits for the text of each step before it sends the next keys. Keys
  // sent sooner could reach the screen before it.
  t->SendKeys({"Enter"});
  ASSERT_TRUE(t->WaitForText("Record Entry Screen", kTimeout)) << t->Capture();
  t->SendText("Ann");
  ASSERT_TRUE(t->WaitForText("Ann", kTimeout)) << t->Capture();
  t->SendKeys({"Escape"});
  ASSERT_TRUE(t->WaitForText("Save This Entry? (Y/N)", kTimeout)) << t->Capture();
  t->SendKeys({"y"});
  ASSERT_TRUE(t->WaitForText("ADD A COMPACT DISC TO DATA BASE", kTimeout)) << t->Capture();
  // One record of 669 bytes makes the whole file. The size is read after the menu has come back,
  // when the save is finished.
  EXPECT_EQ(fs::file_size(user.Catalogue() + "/VELM.DAT"), 669u);

  t->SendKeys({"F2"});
  ASSERT_TRUE(t->WaitForText("Type EXIT to resume VELM", kTimeout)) << t->Capture();
  // The answer of the shell is written outside the home, because the listing of the home at the
  // end must show what the program alone has put there.
  test::TempDir out;
  t->SendText("pwd > " + test::ShellQuote(out.Join("where")));
  t->SendKeys({"Enter"});
  t->SendText("exit");
  t->SendKeys({"Enter"});
  // The menu appearing again shows that the shell has ended, so the file written by pwd is
  // complete and can be read.
  ASSERT_TRUE(t->WaitForText("ADD A COMPACT DISC TO DATA BASE", kTimeout)) << t->Capture();
  EXPECT_EQ(test::ReadHostFile(out.Join("where")), user.Catalogue() + "\n");
  // The flag is true since a record was saved in this session.
  ASSERT_NO_FATAL_FAILURE(QuitWithoutBackup(*t, true));
  // Nothing of the collection lands anywhere else.
  std::vector<std::string> inHome;
  for (const auto& entry : fs::directory_iterator(user.home.Path()))
    inHome.push_back(entry.path().filename().string());
  EXPECT_EQ(inHome, std::vector<std::string>{".local"});
}

// --dir, then VELM_HOME, then XDG_DATA_HOME; the last through a symbolic
// link on the PATH, which still counts as started from the PATH.
TEST(InstalledPackage, DirVelmHomeAndXdgDataHomeInThatOrder) {
  VELM_REQUIRE_TMUX();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> vars;
    std::string made;  // relative to the home directory
  };
  // The cases that set several sources at once show which one wins: --dir is given together with
  // both variables, and VELM_HOME together with XDG_DATA_HOME. The words VH and XDG are turned
  // into full paths below.
  const std::vector<Case> cases = {
      {"--dir", {"velm", "--dir", "given"}, {"VELM_HOME=VH", "XDG_DATA_HOME=XDG"}, "given"},
      {"-d", {"velm", "-d", "short"}, {}, "short"},
      {"VELM_HOME", {"velm"}, {"VELM_HOME=VH", "XDG_DATA_HOME=XDG"}, "VH"},
      {"XDG_DATA_HOME", {"velm"}, {"XDG_DATA_HOME=XDG"}, "xdg/velmora"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshUser user;
    std::vector<std::string> vars;
    // The part up to and including the equals sign is kept and the rest becomes a path in the
    // fresh home. XDG_DATA_HOME=XDG turns into XDG_DATA_HOME= followed by the home and /xdg, a
    // full path, as the program ignores a relative one there.
    for (const std::string& v : c.vars) {
      // Relative paths stand for paths in the fresh home.
      std::string name = v.substr(0, v.find('=') + 1), value = v.substr(v.find('=') + 1);
      vars.push_back(name + user.home.Join(value == "XDG" ? "xdg" : value));
    }
    if (c.made == "xdg/velmora") {
      fs::create_directory(user.home.Join("links"));
      fs::create_symlink(kStagedBin + "/velm", user.home.Join("links/velm"));
      // The staged directory is dropped from the PATH, so velm can no longer be found there and
      // the link in front is what the shell meets first.
      user.path = user.home.Join("links") + ":/usr/bin:/bin";
    }
    auto t = user.Start(c.args, vars);
    ASSERT_NO_FATAL_FAILURE(test::PassWelcomeScreen(*t));
    EXPECT_EQ(ModeOf(user.home.Join(c.made)), S_IFDIR | 0700);
    ASSERT_NO_FATAL_FAILURE(QuitWithoutBackup(*t, false));
    // The places that lost must not even have been created. The directory in use is skipped by its
    // beginning: xdg/velmora starts with xdg, so xdg is left out of the check for that case.
    for (const char* other : {"given", "short", "VH", "xdg", ".local"}) {
      if (c.made.rfind(other, 0) != 0) {
        EXPECT_FALSE(fs::exists(user.home.Join(other))) << other;
      }
    }
  }
}

// /usr/bin/velm typed out in full, from a directory of the user's: the
// default catalogue, as from the PATH.
TEST(InstalledPackage, StartedByItsPathFromAnotherDirectory) {
  VELM_REQUIRE_TMUX();
  FreshUser user;
  auto t = user.Start({kStagedBin + "/velm"});
  ASSERT_NO_FATAL_FAILURE(test::PassWelcomeScreen(*t));
  EXPECT_EQ(ModeOf(user.Catalogue()), S_IFDIR | 0700);
  ASSERT_NO_FATAL_FAILURE(QuitWithoutBackup(*t, false));
  auto [status, dir] = test::RunProgram(user.Command({kStagedBin + "/velm", "--print-dir"}));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir, user.Catalogue() + "\n");
}

TEST(InstalledPackage, DirWithoutADirectoryIsABadOption) {
  FreshUser user;
  // The directory is missing in three ways: nothing follows the long option, nothing follows the
  // short one after another switch, and nothing stands after the equals sign.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"velm", "--dir"}, {"velm", "/M", "-d"}, {"velm", "--dir="}}) {
    // The second sh becomes $0 of the inner shell, so the program and its arguments start at $1.
    // Quoted, "$@" passes each of them on as one word, and the redirection brings the error
    // message into the captured output.
    std::vector<std::string> argv = {"sh", "-c", "\"$@\" 2>&1", "sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto [badStatus, message] = test::RunProgram(user.Command(argv));
    EXPECT_EQ(badStatus, 2) << args.back();
    EXPECT_NE(message.find("needs a directory"), std::string::npos) << message;
  }
  EXPECT_TRUE(fs::is_empty(user.home.Path()));
}

// The manual page renders without a warning and names every option of
// --help, every key and every setting.
TEST(InstalledPackage, ManualPageIsCompleteAndClean) {
  auto [manStatus, manWarnings] =
      Sh("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l '" + kManPage + "' >/dev/null");
  EXPECT_EQ(manStatus, 0);
  EXPECT_EQ(manWarnings, "");
  // mandoc reads the unpacked page from its standard input. The status of a pipeline is that of
  // its last command, here mandoc.
  auto [lintStatus, lint] = Sh("gzip -dc '" + kManPage + "' | mandoc -Tlint -W warning");
  EXPECT_EQ(lintStatus, 0) << lint;
  EXPECT_EQ(lint, "");

  // The page is laid out very wide so that fewer lines are broken. A phrase such as "iconv -f
  // CP437" has to stand on one line to be found.
  auto [status, page] = Sh("LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l '" + kManPage + "'");
  ASSERT_EQ(status, 0) << page;
  // man hyphenates and marks up; compare on the plain words.
  std::vector<std::string> words = {"--dir",
                                    "-d",
                                    "--print-dir",
                                    "--help",
                                    "--version",
                                    "/M",
                                    "export",
                                    "import",
                                    "--format",
                                    "--file",
                                    "--replace",
                                    "--dry-run",
                                    "--transliterate",
                                    "F1",
                                    "F2",
                                    "F10",
                                    "Alt+1",
                                    "Alt+2",
                                    "Alt+0",
                                    "Ctrl+C",
                                    "Ctrl+L",
                                    "Ctrl+Z",
                                    "Shift+Tab",
                                    "PgUp",
                                    "PgDn",
                                    "Home",
                                    "End",
                                    "Ins",
                                    "Del",
                                    "Backspace",
                                    "F5",
                                    "keypad",
                                    "wheel",
                                    "VELM_HOME",
                                    "XDG_DATA_HOME",
                                    "VELM_DRIVE_A",
                                    "VELM_DRIVE_B",
                                    "VELM_PRINTER",
                                    "VELM_COLORS",
                                    "VELM_MOUSE",
                                    "VELM_ANIMATE",
                                    "NO_COLOR",
                                    "ESCDELAY",
                                    "SHELL",
                                    "VELM_SHELL",
                                    "VELM.DAT",
                                    "VELM.CFG",
                                    "VELM.BAK",
                                    "REPORT.DAT",
                                    "iconv -f CP437",
                                    "128+n",
                                    "FATAL ERROR",
                                    "0700",
                                    "~/.local/share/velmora"};
  // Every option the program's own usage names.
  auto [helpStatus, help] = test::RunProgram({kStagedBin + "/velm", "--help"});
  ASSERT_EQ(helpStatus, 0);
  std::istringstream in(help);
  for (std::string word; in >> word;) {
    // A word is cut at the first comma or equals sign, so "--dir=DIR" is looked up as "--dir".
    // Without either, find_first_of gives npos and substr keeps the whole word. An option added to
    // the help text is thus required in the manual without a change here.
    if (word.rfind("--", 0) == 0) words.push_back(word.substr(0, word.find_first_of(",=")));
  }
  // EXPECT lets the loop go on, so one run reports all the words that are missing.
  for (const std::string& word : words) EXPECT_NE(page.find(word), std::string::npos) << word;
}

// The rendered manual page, section by section: a heading starts at the
// line's first column.
std::map<std::string, std::string> ManualSections() {
  auto [status, page] = Sh("LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l '" + kManPage + "'");
  EXPECT_EQ(status, 0) << page;
  std::map<std::string, std::string> sections;
  std::string current;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != ' ') {
      current = line;
    } else {
      sections[current] += line + "\n";
    }
  }
  return sections;
}

// Where the program keeps things, and the keys of the Search set-up, stand
// in their own sections (and the Space key in the README's key table).
TEST(InstalledPackage, ManualPageFilesAndKeys) {
  std::map<std::string, std::string> sections = ManualSections();
  for (const char* path :
       {"$XDG_DATA_HOME/velmora", "~/.local/share/velmora", "$XDG_CACHE_HOME/velmora",
        "~/.cache/velmora", "disc lookup", "0700", "VELM.DAT", ".velm.lock"})
    EXPECT_NE(sections["FILES"].find(path), std::string::npos) << path << sections["FILES"];
  // man fills its lines to the width, so words may stand two spaces apart.
  std::string keys;
  for (char c : sections["KEYS"])
    if (c != ' ' || keys.empty() || keys.back() != ' ') keys += c;
  const std::size_t space = keys.find("Space");
  ASSERT_NE(space, std::string::npos) << keys;
  EXPECT_NE(keys.find("Search set-up", space), std::string::npos) << keys;

  const std::string readme = test::ReadHostFile(kStage + "/usr/share/doc/velmora/README.md");
  EXPECT_NE(readme.find("\n| Space | Search set-up | "), std::string::npos);
}

TEST(InstalledPackage, BashCompletesTheOptions) {
  const std::string script = kStage + "/usr/share/bash-completion/completions/velm";
  auto complete = [&](const std::string& words, int index) {
    return Sh("cd '" + kStage + "' && bash -c 'source \"$0\"; COMP_WORDS=(" + words +
              "); COMP_CWORD=" + std::to_string(index) +
              "; _velm; printf \"%s\\n\" \"${COMPREPLY[@]}\"' '" + script + "'")
        .second;
  };
  EXPECT_EQ(complete("velm --d", 1), "--dir\n");
  EXPECT_EQ(complete("velm --p", 1), "--print-dir\n");
  EXPECT_EQ(complete("velm --dir us", 2), "usr\n");
  EXPECT_EQ(complete("velm export --format j", 3), "json\n");
  EXPECT_EQ(complete("velm export --format h", 3), "html\n");
  EXPECT_EQ(complete("velm export --t", 2), "--title\n");
  EXPECT_EQ(complete("velm import --d", 2), "--dry-run\n--disc\n--dir\n");
  EXPECT_EQ(complete("velm import --o", 2), "--offline\n");
}

}  // namespace
}  // namespace velm
