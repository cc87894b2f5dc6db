// The built program in a real terminal (tmux): a copy of it runs from its own
// temporary directory, and the tests read back what the terminal shows,
// colours included, and how the program ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/pc/Cp437.h"
#include "support/TempDir.h"
#include "support/Tmux.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

constexpr double kTimeout = 10;  // generous: the program may be a sanitizer build

const std::string kStatusLine =
    " <F1> Sound  <F2> DOS  <Esc> Quit" + std::string(35, ' ') + "<F10> About";
const std::string kAddPage = "ADD A COMPACT DISC TO DATA BASE";
const std::string kDeletePage = "DELETE A COMPACT DISC FROM DATA BASE";
const std::string kQuitQuestion = "End program? (Y/N)";
const std::string kBefore = "before-velm";

// The SGR codes in force, sorted, where `text` first starts on row `row` of a
// capture with escapes. The terminal's pen carries over from row to row, so
// the rows above count too. {-1} when the text is not on the row.
std::vector<int> SgrAt(const std::vector<std::string>& lines, std::size_t row,
                       const std::string& text) {
  if (row >= lines.size()) return {-1};
  std::size_t end = lines[row].find(text);
  if (end == std::string::npos) return {-1};
  std::vector<int> active;
  for (std::size_t r = 0; r < row; ++r) test::ApplySgr(lines[r], active);
  test::ApplySgr(lines[row].substr(0, end), active);
  std::sort(active.begin(), active.end());
  return active;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The processes whose parent is `parent`.
std::vector<int> ChildrenOf(int parent) {
  std::vector<int> children;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::stringstream rest(stat.substr(close + 1));
    std::string state;
    int ppid = 0;
    if (rest >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
  }
  return children;
}

class ProgramTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override { program_ = test::CopyProgramInto(dir_); }

  void TearDown() override { session_.reset(); }

  // Starts the program in a terminal of the given size, from `directory`
  // (its own by default), through a small shell that prints a line before
  // it and, after it, its status and whether the terminal is back in its
  // normal (cooked) mode.
  void Start(int rows = 25, int cols = 80, std::vector<std::string> args = {},
             std::vector<std::pair<std::string, std::string>> env = {}, std::string directory = {},
             std::string command = "./velm") {
    test::TmuxOptions options;
    options.rows = rows;
    options.cols = cols;
    options.directory = directory.empty() ? dir_.Path() : directory;
    // The terminal's own sixteen colours, whose SGR codes the tests read;
    // the PC palette of a 256-colour terminal has tests of its own.
    options.env = {
        {"LANG", "C.UTF-8"}, {"NO_COLOR", ""}, {"ESCDELAY", "25"}, {"VELM_COLORS", "terminal"}};
    for (auto& e : env) options.env.push_back(e);
    std::string script = "echo $$ > " + test::ShellQuote(dir_.Join("shell.pid")) + "; echo " +
                         kBefore +
                         "; \"$0\" \"$@\"; s=$?; "
                         "if stty -a | grep -qw -e -icanon -e -echo; then m=raw; else m=cooked; "
                         "fi; echo \"STATUS=$s MODES=$m\"; exit $s";
    std::vector<std::string> argv = {"/bin/sh", "-c", script, command};
    argv.insert(argv.end(), args.begin(), args.end());
    session_ = std::make_unique<test::TmuxSession>(argv, options);
    ASSERT_TRUE(session_->Started());
  }

  void StartAtWelcome(int rows = 25, int cols = 80, std::vector<std::string> args = {},
                      std::vector<std::pair<std::string, std::string>> env = {}) {
    ASSERT_NO_FATAL_FAILURE(Start(rows, cols, args, env));
    ASSERT_TRUE(session_->WaitForText("Press any key to continue", kTimeout))
        << session_->Capture();
  }

  // The welcome screen, then a key to the main screen with its menu.
  void StartAtMainMenu(int rows = 25, int cols = 80, std::vector<std::string> args = {},
                       std::vector<std::pair<std::string, std::string>> env = {}) {
    ASSERT_NO_FATAL_FAILURE(StartAtWelcome(rows, cols, args, env));
    session_->SendKeys({"Space"});
    ASSERT_TRUE(session_->WaitForText(kAddPage, kTimeout)) << session_->Capture();
  }

  // The program's process: the child of the little shell around it.
  int ProgramPid() {
    std::ifstream in(dir_.Join("shell.pid"));
    int shell = 0;
    if (!(in >> shell)) return -1;
    std::vector<int> children = ChildrenOf(shell);
    return children.size() == 1 ? children[0] : -1;
  }

  // Esc and Y at the main menu end the program; its status.
  std::optional<int> QuitWithEscY() {
    session_->SendKeys({"Escape"});
    if (!session_->WaitForText(kQuitQuestion, kTimeout)) {
      ADD_FAILURE() << "no quit question\n" << session_->Capture();
      return std::nullopt;
    }
    session_->SendKeys({"Y"});
    return session_->WaitForExit(kTimeout);
  }

  // The terminal is the user's own again: the normal screen with the line
  // from before the start, the cursor shown, the modes restored.
  void ExpectTerminalGivenBack(int status) {
    ExpectEndLine(status);
    std::string screen = session_->Capture();
    test::TmuxSession::Cursor cursor = session_->CursorState();
    EXPECT_FALSE(cursor.alternateScreen);
    EXPECT_TRUE(cursor.visible);
    EXPECT_NE(screen.find(kBefore), std::string::npos) << screen;
    EXPECT_EQ(screen.find("<F10> About"), std::string::npos) << screen;
  }

  // The line the little shell prints after the program: its status, and the
  // terminal in its normal mode. The terminal may show it a moment after the
  // status is known.
  void ExpectEndLine(int status) {
    std::string line = "STATUS=" + std::to_string(status) + " MODES=cooked";
    EXPECT_TRUE(session_->WaitForText(line, kTimeout)) << session_->Capture();
  }

  test::TempDir dir_;
  std::string program_;
  std::unique_ptr<test::TmuxSession> session_;
};

TEST_F(ProgramTmuxTest, WelcomeScreenTitleInRedOnLightGrey) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(StartAtWelcome());
  EXPECT_TRUE(session_->CursorState().alternateScreen);
  std::vector<std::string> plain = session_->Lines();
  ASSERT_EQ(plain.size(), 25u);
  EXPECT_EQ(plain[0], Cp437ToUtf8("\xC9" + std::string(78, '\xCD') + "\xBB"));
  EXPECT_EQ(plain[2], Cp437ToUtf8("\xBA") + std::string(24, ' ') + "Welcome to VELM, Velmora 2.0a" +
                          std::string(25, ' ') + Cp437ToUtf8("\xBA"));
  EXPECT_NE(plain[22].find("Press any key to continue"), std::string::npos);
  EXPECT_EQ(plain[24], Cp437ToUtf8("\xC8" + std::string(78, '\xCD') + "\xBC"));

  std::vector<std::string> lines = session_->Lines(true);
  ASSERT_EQ(lines.size(), 25u);
  // 4 on 7 for the bar (leading spaces and text), 15 on 4 for the frame
  // beside it, 14 on 4 for the prompt.
  EXPECT_EQ(SgrAt(lines, 2, "Welcome to VELM"), (std::vector<int>{31, 47})) << lines[2];
  EXPECT_EQ(SgrAt(lines, 2, "      Welcome"), (std::vector<int>{31, 47})) << lines[2];
  EXPECT_EQ(SgrAt(lines, 2, "\u2551"), (std::vector<int>{41, 97})) << lines[2];
  EXPECT_EQ(SgrAt(lines, 1, "\u2551"), (std::vector<int>{41, 97})) << lines[1];
  EXPECT_EQ(SgrAt(lines, 22, "Press any key"), (std::vector<int>{41, 93})) << lines[22];
}

TEST_F(ProgramTmuxTest, DownMovesTheHighlightToDelete) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  std::vector<std::string> lines = session_->Lines(true);
  ASSERT_EQ(lines.size(), 25u);
  // Rows 9 and 10 of the screen hold Add and Delete.
  EXPECT_EQ(SgrAt(lines, 8, " Add       "), (std::vector<int>{40, 97})) << lines[8];
  EXPECT_EQ(SgrAt(lines, 9, " Delete    "), (std::vector<int>{43, 93})) << lines[9];
  EXPECT_EQ(Join(session_->Lines()).find(kDeletePage), std::string::npos);

  session_->SendKeys({"Down"});
  ASSERT_TRUE(session_->WaitForText(kDeletePage, kTimeout)) << session_->Capture();
  lines = session_->Lines(true);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(SgrAt(lines, 9, " Delete    "), (std::vector<int>{40, 97})) << lines[9];
  EXPECT_EQ(SgrAt(lines, 8, " Add       "), (std::vector<int>{43, 93})) << lines[8];
  EXPECT_EQ(SgrAt(lines, 10, " Edit      "), (std::vector<int>{43, 93})) << lines[10];
  // The help page in black on green, the whole of it replaced.
  EXPECT_EQ(SgrAt(lines, 8, "DELETE A COMPACT"), (std::vector<int>{30, 42})) << lines[8];
  std::string screen = Join(session_->Lines());
  EXPECT_EQ(screen.find(kAddPage), std::string::npos) << screen;
  EXPECT_EQ(session_->Lines()[24], kStatusLine);
}

TEST_F(ProgramTmuxTest, MonochromeSwitchInLowerCaseGivesAReverseHighlight) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(25, 80, {"/m"}));
  session_->SendKeys({"Down"});
  ASSERT_TRUE(session_->WaitForText(kDeletePage, kTimeout)) << session_->Capture();
  std::vector<std::string> lines = session_->Lines(true);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(SgrAt(lines, 9, " Delete    "), (std::vector<int>{30, 47})) << lines[9];
  EXPECT_EQ(SgrAt(lines, 8, " Add       "), (std::vector<int>{37, 40})) << lines[8];
  for (const std::string& line : lines) {
    for (const char* colour : {"[41m", "[42m", "[43m", "[44m", "[46m", "[93m"})
      EXPECT_EQ(line.find(colour), std::string::npos) << line;
  }
}

TEST_F(ProgramTmuxTest, WithoutColoursTheHighlightIsReverseVideo) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(25, 80, {}, {{"NO_COLOR", "1"}}));
  session_->SendKeys({"Down"});
  ASSERT_TRUE(session_->WaitForText(kDeletePage, kTimeout)) << session_->Capture();
  std::vector<std::string> lines = session_->Lines(true);
  ASSERT_EQ(lines.size(), 25u);
  std::vector<int> delete_ = SgrAt(lines, 9, " Delete    ");
  std::vector<int> add = SgrAt(lines, 8, " Add       ");
  EXPECT_NE(std::find(delete_.begin(), delete_.end(), 7), delete_.end()) << lines[9];
  EXPECT_EQ(std::find(add.begin(), add.end(), 7), add.end()) << lines[8];
}

TEST_F(ProgramTmuxTest, F10OpensAndClosesTheAboutBox) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  session_->SendKeys({"Down"});
  ASSERT_TRUE(session_->WaitForText(kDeletePage, kTimeout)) << session_->Capture();
  session_->SendKeys({"F10"});
  ASSERT_TRUE(session_->WaitForText("VELM - Velmora  v2.0a", kTimeout)) << session_->Capture();
  std::vector<std::string> lines = session_->Lines(true);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(SgrAt(lines, 9, "VELM - Velmora"), (std::vector<int>{37, 44})) << lines[9];
  EXPECT_EQ(Join(session_->Lines()).find("<Menu>"), std::string::npos);
  // F1 leaves the box shown; the key that closes it goes nowhere else: Down
  // leaves Delete highlighted, so the Up after it comes back to Add.
  session_->SendKeys({"F1", "Down"});
  ASSERT_TRUE(session_->WaitForTextGone("VELM - Velmora  v2.0a", kTimeout)) << session_->Capture();
  ASSERT_TRUE(session_->WaitForText(kDeletePage, kTimeout)) << session_->Capture();
  session_->SendKeys({"Up"});
  ASSERT_TRUE(session_->WaitForText(kAddPage, kTimeout)) << session_->Capture();
  std::vector<std::string> plain = session_->Lines();
  EXPECT_NE(plain[7].find("<Menu>"), std::string::npos) << plain[7];
  EXPECT_NE(plain[3].find("Velmora  2.0a"), std::string::npos) << plain[3];
  EXPECT_EQ(plain[24], kStatusLine);
}

TEST_F(ProgramTmuxTest, F2RunsAShellInTheProgramsDirectoryAndComesBack) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(
      StartAtMainMenu(25, 80, {}, {{"SHELL", "/bin/sh"}, {"PS1", "velm-shell$ "}}));
  session_->SendKeys({"Down"});
  ASSERT_TRUE(session_->WaitForText(kDeletePage, kTimeout)) << session_->Capture();
  session_->SendKeys({"F2"});
  ASSERT_TRUE(session_->WaitForText("Type EXIT to resume VELM", kTimeout)) << session_->Capture();
  EXPECT_FALSE(session_->CursorState().alternateScreen);
  // The user's own screen, with the line from before the start.
  EXPECT_NE(session_->Capture().find(kBefore), std::string::npos) << session_->Capture();
  session_->SendText("pwd > where.txt; cd /");
  session_->SendKeys({"Enter"});
  session_->SendText("exit");
  session_->SendKeys({"Enter"});
  ASSERT_TRUE(session_->WaitForText(kDeletePage, kTimeout)) << session_->Capture();
  EXPECT_TRUE(session_->CursorState().alternateScreen);
  std::vector<std::string> lines = session_->Lines();
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[24], kStatusLine);
  EXPECT_NE(lines[7].find("<Menu>"), std::string::npos) << lines[7];
  std::string where = test::ReadHostFile(dir_.Join("where.txt"));
  EXPECT_EQ(where, fs::canonical(dir_.Path()).string() + "\n");
  // Keys reach the menu again, and the shell's cd did not move the program.
  session_->SendKeys({"Up"});
  ASSERT_TRUE(session_->WaitForText(kAddPage, kTimeout)) << session_->Capture();
  EXPECT_EQ(QuitWithEscY(), 0);
  ExpectTerminalGivenBack(0);
}

// velm import typed in the program's own F2 shell finds the catalogue held
// by the program waiting behind the shell, and says so.
TEST_F(ProgramTmuxTest, AnImportInTheF2ShellNamesTheProgramBehindIt) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(
      StartAtMainMenu(25, 80, {}, {{"SHELL", "/bin/sh"}, {"PS1", "velm-shell$ "}}));
  const int program = ProgramPid();
  ASSERT_GT(program, 0);
  session_->SendKeys({"F2"});
  ASSERT_TRUE(session_->WaitForText("velm-shell$", kTimeout)) << session_->Capture();
  session_->SendText("printf 'title\\r\\nX\\r\\n' | ./velm import; echo \"import=$?\"");
  session_->SendKeys({"Enter"});
  ASSERT_TRUE(session_->WaitForText("import=1", kTimeout)) << session_->Capture();
  // The message is one line, wrapped at 80 columns by the terminal (whose
  // rows lose their trailing blanks): compared without its spaces.
  auto squeezed = [](std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
  };
  EXPECT_NE(squeezed(session_->Capture())
                .find(squeezed("velm: this catalogue is held by the Velmora whose shell this is "
                               "(process " +
                               std::to_string(program) +
                               "): leave the shell (type EXIT) and quit that Velmora first, or "
                               "use --dir for another catalogue")),
            std::string::npos)
      << session_->Capture();
  EXPECT_FALSE(test::HostExists(dir_.Join("VELM.DAT")));
  session_->SendText("EXIT");
  session_->SendKeys({"Enter"});
  ASSERT_TRUE(session_->WaitForText(kAddPage, kTimeout)) << session_->Capture();
  EXPECT_EQ(QuitWithEscY(), 0);
}

TEST_F(ProgramTmuxTest, AltZeroAndAltTwoStandInForF10AndF2) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(25, 80, {}, {{"SHELL", "/bin/sh"}}));
  session_->SendKeys({"M-0"});
  ASSERT_TRUE(session_->WaitForText("VELM - Velmora  v2.0a", kTimeout)) << session_->Capture();
  session_->SendKeys({"Space"});
  ASSERT_TRUE(session_->WaitForText(kAddPage, kTimeout)) << session_->Capture();
  session_->SendKeys({"M-2"});
  ASSERT_TRUE(session_->WaitForText("Type EXIT to resume VELM", kTimeout)) << session_->Capture();
  session_->SendText("exit");
  session_->SendKeys({"Enter"});
  ASSERT_TRUE(session_->WaitForText(kAddPage, kTimeout)) << session_->Capture();
  EXPECT_EQ(QuitWithEscY(), 0);
}

TEST_F(ProgramTmuxTest, EscYEndsWithStatusZeroAndTheShellScreenBack) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  // N first: the question goes and the menu is as before.
  session_->SendKeys({"Escape"});
  ASSERT_TRUE(session_->WaitForText(kQuitQuestion, kTimeout)) << session_->Capture();
  session_->SendKeys({"N"});
  ASSERT_TRUE(session_->WaitForTextGone(kQuitQuestion, kTimeout)) << session_->Capture();
  EXPECT_NE(session_->Capture().find(kAddPage), std::string::npos);
  EXPECT_EQ(QuitWithEscY(), 0);
  ExpectTerminalGivenBack(0);
  EXPECT_EQ(session_->Capture().find("Welcome"), std::string::npos);
}

TEST_F(ProgramTmuxTest, EscOnTheWelcomeScreenEndsAtOnce) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(StartAtWelcome());
  session_->SendKeys({"Escape"});
  EXPECT_EQ(session_->WaitForExit(kTimeout), 0);
  ExpectTerminalGivenBack(0);
}

// Too small at the start: the notice, and the program waits for the
// terminal to grow (the welcome screen then), for Esc (status 0) or for
// Ctrl+C (130). Keys typed meanwhile do nothing.
TEST_F(ProgramTmuxTest, TooSmallAtTheStartWaitsForTheTerminalToGrow) {
  VELM_REQUIRE_TMUX();
  const std::string notice = "Velmora needs a terminal of at least 80 x 24";
  struct Case {
    int rows, cols;
    std::string key;  // "" : the terminal grows
    int status;
  };
  for (const Case& c : {Case{25, 79, "", 0}, Case{23, 100, "", 0}, Case{20, 60, "Escape", 0},
                        Case{25, 79, "C-c", 130}}) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols) + " " + c.key);
    ASSERT_NO_FATAL_FAILURE(Start(c.rows, c.cols));
    ASSERT_TRUE(session_->WaitForText(notice, kTimeout)) << session_->Capture();
    EXPECT_TRUE(session_->CursorState().alternateScreen);
    session_->SendKeys({"Enter"});
    // The Enter is thrown away: the program still waits, the notice stands.
    EXPECT_FALSE(session_->WaitForExit(0.3).has_value());
    EXPECT_NE(session_->Capture().find(notice), std::string::npos) << session_->Capture();
    if (c.key.empty()) {
      session_->Resize(25, 80);
      ASSERT_TRUE(session_->WaitForText("Press any key to continue", kTimeout))
          << session_->Capture();
      session_->SendKeys({"Space"});
      ASSERT_TRUE(session_->WaitForText(kAddPage, kTimeout)) << session_->Capture();
      EXPECT_EQ(QuitWithEscY(), 0);
    } else {
      session_->SendKeys({c.key});
      EXPECT_EQ(session_->WaitForExit(kTimeout), c.status);
    }
    ExpectTerminalGivenBack(c.status);
    EXPECT_FALSE(test::HostExists(dir_.Join("VELM.DAT")));
  }
}

TEST_F(ProgramTmuxTest, TwentyFourRowsShowRowsTwoToTwentyFive) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(StartAtWelcome(24, 80));
  std::vector<std::string> lines = session_->Lines();
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], Cp437ToUtf8("\xBA" + std::string(78, ' ') + "\xBA"));
  EXPECT_NE(lines[1].find("Welcome to VELM, Velmora 2.0a"), std::string::npos) << lines[1];
  EXPECT_NE(lines[21].find("Press any key to continue"), std::string::npos) << lines[21];
  session_->SendKeys({"Space"});
  ASSERT_TRUE(session_->WaitForText(kAddPage, kTimeout)) << session_->Capture();
  lines = session_->Lines();
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[23], kStatusLine);
  EXPECT_NE(lines[2].find("Velmora  2.0a"), std::string::npos) << lines[2];
  EXPECT_NE(lines[6].find("<Menu>"), std::string::npos) << lines[6];
  EXPECT_EQ(QuitWithEscY(), 0);
  ExpectTerminalGivenBack(0);
}

TEST_F(ProgramTmuxTest, ResizeBelowTheSmallestAndBackKeepsWorking) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  const std::string notice = "Velmora needs a terminal of at least 80 x 24";
  session_->Resize(20, 60);
  ASSERT_TRUE(session_->WaitForText(notice, kTimeout)) << session_->Capture();
  EXPECT_EQ(session_->Capture().find("<Menu>"), std::string::npos);
  // Keys typed meanwhile act on nothing unseen: Down, Enter and F2 would
  // have opened Delete's pick list and a shell.
  session_->SendKeys({"Down", "Enter", "F2"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session_->Resize(25, 80);
  ASSERT_TRUE(session_->WaitForText(kAddPage, kTimeout)) << session_->Capture();
  session_->SendKeys({"Down"});
  ASSERT_TRUE(session_->WaitForText(kDeletePage, kTimeout)) << session_->Capture();
  std::vector<std::string> lines = session_->Lines();
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[24], kStatusLine);
  EXPECT_NE(lines[7].find("<Menu>"), std::string::npos) << lines[7];
  EXPECT_EQ(Join(lines).find(notice), std::string::npos);
  // Too narrow only, then back.
  session_->Resize(25, 79);
  ASSERT_TRUE(session_->WaitForText(notice, kTimeout)) << session_->Capture();
  session_->Resize(25, 80);
  ASSERT_TRUE(session_->WaitForText(kDeletePage, kTimeout)) << session_->Capture();
  session_->SendKeys({"Up"});
  ASSERT_TRUE(session_->WaitForText(kAddPage, kTimeout)) << session_->Capture();
  EXPECT_EQ(QuitWithEscY(), 0);
  ExpectTerminalGivenBack(0);
}

// A copy kept beside its catalogue, started by its path from elsewhere,
// would open another catalogue than its own: refused, with the way out.
TEST_F(ProgramTmuxTest, ACopyBesideItsCatalogueIsRefusedFromAnotherDirectory) {
  VELM_REQUIRE_TMUX();
  test::TempDir elsewhere;
  test::TempDir home;
  test::WriteHostFile(dir_.Join("velm.cfg"), std::string("\x01\x01\x07", 3));
  ASSERT_NO_FATAL_FAILURE(Start(25, 80, {}, {{"HOME", home.Path()}, {"XDG_DATA_HOME", ""}},
                                elsewhere.Path(), program_));
  EXPECT_EQ(session_->WaitForExit(kTimeout), 1);
  ExpectEndLine(1);
  std::string screen = session_->Capture();
  EXPECT_NE(
      screen.find("VELM must run in resident dirctory. VELM.EXE not found in this directory.\n"
                  "Start velm in its own directory, or name the catalogue with --dir DIR."),
      std::string::npos)
      << screen;
  EXPECT_NE(screen.find(kBefore), std::string::npos) << screen;
  EXPECT_FALSE(session_->CursorState().alternateScreen);
  // Nothing was made anywhere.
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
  EXPECT_TRUE(fs::is_empty(home.Path()));
  EXPECT_FALSE(test::HostExists(dir_.Join("VELM.DAT")));
}

// A copy with no catalogue beside it, started by its path from an empty
// directory (as /usr/bin/velm is): the default catalogue, as from the PATH.
TEST_F(ProgramTmuxTest, StartedByItsPathFromAnEmptyDirectoryUsesTheDefault) {
  VELM_REQUIRE_TMUX();
  test::TempDir elsewhere;
  test::TempDir home;
  ASSERT_NO_FATAL_FAILURE(Start(25, 80, {}, {{"HOME", home.Path()}, {"XDG_DATA_HOME", ""}},
                                elsewhere.Path(), program_));
  ASSERT_TRUE(session_->WaitForText("Press any key to continue", kTimeout)) << session_->Capture();
  EXPECT_TRUE(fs::is_directory(home.Join(".local/share/velmora")));
  session_->SendKeys({"Space"});
  ASSERT_TRUE(session_->WaitForText(kAddPage, kTimeout)) << session_->Capture();
  EXPECT_EQ(QuitWithEscY(), 0);
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
  EXPECT_TRUE(test::HostExists(home.Join(".local/share/velmora/.velm.lock")));
}

TEST_F(ProgramTmuxTest, ATerminalThatCannotPlaceTheCursorIsRefused) {
  VELM_REQUIRE_TMUX();
  for (const char* term : {"dumb", "no-such-terminal"}) {
    SCOPED_TRACE(term);
    ASSERT_NO_FATAL_FAILURE(
        Start(25, 80, {std::string("TERM=") + term, "./velm"}, {}, {}, "/usr/bin/env"));
    EXPECT_EQ(session_->WaitForExit(kTimeout), 1);
    ExpectEndLine(1);
    std::string screen = session_->Capture();
    EXPECT_NE(screen.find("velm: cannot use the terminal type \"" + std::string(term) + "\""),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("FATAL ERROR: error#"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Please call Quillon with this information."), std::string::npos)
        << screen;
    EXPECT_EQ(screen.find("Welcome"), std::string::npos) << screen;
    EXPECT_FALSE(session_->CursorState().alternateScreen);
  }
}

TEST_F(ProgramTmuxTest, TerminatingSignalsRestoreTheTerminal) {
  VELM_REQUIRE_TMUX();
  const std::pair<int, int> cases[] = {{SIGTERM, 143}, {SIGHUP, 129}};
  for (auto [sig, status] : cases) {
    SCOPED_TRACE("signal " + std::to_string(sig));
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    int pid = ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, sig), 0);
    EXPECT_EQ(session_->WaitForExit(kTimeout), status);
    ExpectTerminalGivenBack(status);
  }
}

TEST_F(ProgramTmuxTest, CtrlCIsEscAndAnInterruptFromOutsideEnds) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  // At the main menu Ctrl+C asks, as Esc does.
  session_->SendKeys({"C-c"});
  ASSERT_TRUE(session_->WaitForText("End program? (Y/N)", kTimeout)) << session_->Capture();
  session_->SendKeys({"n"});
  ASSERT_TRUE(session_->WaitForTextGone("End program?", kTimeout)) << session_->Capture();
  int pid = ProgramPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGINT), 0);
  EXPECT_EQ(session_->WaitForExit(kTimeout), 130);
  ExpectTerminalGivenBack(130);
}

// --help and --version need no terminal and work from any directory.
TEST(ProgramOptions, HelpAndVersion) {
  test::TempDir elsewhere;
  for (const std::string& where :
       {std::string(elsewhere.Path()), fs::path(VELM_BINARY).parent_path().string()}) {
    SCOPED_TRACE(where);
    auto run = [&](const std::string& option) {
      return test::RunProgram(
          {"/bin/sh", "-c", "cd \"$1\" && exec \"$0\" \"$2\"", VELM_BINARY, where, option});
    };
    auto [helpStatus, help] = run("--help");
    EXPECT_EQ(helpStatus, 0);
    for (const char* word : {"/M", "2.0a", "F1", "F2", "F10", "Alt+1", "Alt+2", "Alt+0", "Esc",
                             "VELM_DRIVE_A", "VELM_DRIVE_B", "VELM_PRINTER", "NO_COLOR", "ESCDELAY",
                             "SHELL", "VELM_ANIMATE", "--version"}) {
      EXPECT_NE(help.find(word), std::string::npos) << word << "\n" << help;
    }
    auto [versionStatus, version] = run("--version");
    EXPECT_EQ(versionStatus, 0);
    EXPECT_NE(version.find("2.0a"), std::string::npos) << version;
    EXPECT_EQ(version.find('\x1b'), std::string::npos) << version;
  }
  // Nothing is left in a directory the program was only asked about.
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
}

}  // namespace
}  // namespace velm
