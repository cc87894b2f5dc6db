// The program in a real terminal (tmux) with what people do in one today:
// accented names typed and pasted, the PC palette, the keypad, Ctrl+C, Ctrl+L
// and Ctrl+Z, the mouse, EXIT in the shell, a locale that is not UTF-8, and
// the command line. A detached tmux server makes no mouse reports of its
// own: the tests write the SGR reports a terminal sends into the pane.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/Session.h"
#include "support/TempDir.h"
#include "support/Tmux.h"

namespace velm {
namespace {

namespace fs = std::filesystem;
using test::TmuxSession;

constexpr double kTimeout = 10;
const std::string kAddPage = "ADD A COMPACT DISC TO DATA BASE";
const std::string kDeletePage = "DELETE A COMPACT DISC FROM DATA BASE";
const std::string kForm = "V E L M  -  Record Entry Screen";

bool WaitForCursor(const TmuxSession& t, int row, int col) {
  for (int i = 0; i < 200; ++i) {
    auto c = t.CursorState();
    if (c.row == row && c.col == col) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

bool HasSgr(const std::string& line, const std::string& text, int code) {
  std::size_t end = line.find(text);
  if (end == std::string::npos) return false;
  std::vector<int> active;
  test::ApplySgr(line.substr(0, end), active);
  return std::find(active.begin(), active.end(), code) != active.end();
}

// A bracketed paste, as the terminal sends one when the program has asked
// for it (tmux wraps the buffer only then).
void Paste(TmuxSession& t, const std::string& text) {
  t.Tmux({"set-buffer", "--", text});
  t.Tmux({"paste-buffer", "-p", "-d"});
}

class ModernTerminalTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::pair<std::string, std::string>> env = {},
             std::string term = "tmux-256color") {
    test::TmuxOptions options;
    options.term = term;
    options.env = {{"LANG", "C.UTF-8"}, {"NO_COLOR", ""}};
    for (auto& e : env) options.env.push_back(e);
    if (!fs::exists(dir_.Join("velm"))) test::CopyProgramInto(dir_);
    options.directory = dir_.Path();
    t_ = std::make_unique<TmuxSession>(std::vector<std::string>{dir_.Join("velm")}, options);
    ASSERT_NO_FATAL_FAILURE(test::PassWelcomeScreen(*t_));
  }
  void OpenTheForm() {
    t_->SendKeys({"Enter"});
    ASSERT_TRUE(t_->WaitForText(kForm)) << t_->Capture();
  }
  // Esc and Y: the disc is saved; the stored record.
  std::string SaveAndRead() {
    t_->SendKeys({"Escape"});
    EXPECT_TRUE(t_->WaitForText("Save This Entry? (Y/N)")) << t_->Capture();
    t_->SendKeys({"y"});
    EXPECT_TRUE(t_->WaitForText(kAddPage)) << t_->Capture();
    return test::ReadHostFile(dir_.Join("VELM.DAT"));
  }
  void WriteDiscs() {
    std::string data;
    for (const char* first : {"Ann", "Bob", "Cy"})
      data += test::RecordBytes(test::MakeRecord(first, "Moon", "Blue", "rock", {"song"}));
    test::WriteHostFile(dir_.Join("VELM.DAT"), data);
  }

  test::TempDir dir_;
  std::unique_ptr<TmuxSession> t_;
};

std::string Field(const std::string& record, std::size_t at, std::size_t width) {
  std::string f = record.substr(at, width);
  return f.substr(0, f.find_last_not_of(' ') + 1);
}

TEST_F(ModernTerminalTest, BjorkTypedAndGudmundsdottirPasted) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenTheForm());
  t_->SendText("Bj\u00f6rk");
  ASSERT_TRUE(t_->WaitForText("Bj\u00f6rk")) << t_->Capture();
  t_->SendKeys({"Tab"});
  ASSERT_TRUE(WaitForCursor(*t_, 4, 41)) << t_->Capture();
  // The eth, which code page 437 lacks, goes in as its plain-Latin d; the
  // note has no form at all: it alone is left out.
  Paste(*t_, "Gu\u00f0mund\U0001F3B5sd\u00f3ttir");
  ASSERT_TRUE(t_->WaitForText("Gudmundsd\u00f3ttir")) << t_->Capture();
  std::string record = SaveAndRead();
  ASSERT_EQ(record.size(), 669u);
  EXPECT_EQ(Field(record, 0, 36), "Bj\x94rk");
  EXPECT_EQ(Field(record, 36, 36), "Gudmundsd\xA2ttir");
}

TEST_F(ModernTerminalTest, AThreeLinePasteFillsNameAndTitle) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenTheForm());
  Paste(*t_, "Miles\nDavis\nKind of Blue");
  ASSERT_TRUE(t_->WaitForText("Kind of Blue")) << t_->Capture();
  std::string record = SaveAndRead();
  ASSERT_EQ(record.size(), 669u);
  EXPECT_EQ(Field(record, 0, 36), "Miles");
  EXPECT_EQ(Field(record, 36, 36), "Davis");
  EXPECT_EQ(Field(record, 72, 50), "Kind of Blue");
}

TEST_F(ModernTerminalTest, APasteShowsEveryFieldItFills) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenTheForm());
  Paste(*t_, "Jane\nBirkin\nDi doo dah\npop\nJe t'aime\nLa Fille aux claquettes");
  ASSERT_TRUE(t_->WaitForText("La Fille aux claquettes")) << t_->Capture();
  // Every field the paste filled and left is drawn with its text.
  std::string screen = t_->Capture();
  for (const char* shown : {"Jane", "Birkin", "Di doo dah", "pop", "Je t'aime"})
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  std::string record = SaveAndRead();
  ASSERT_EQ(record.size(), 669u);
  EXPECT_EQ(Field(record, 0, 36), "Jane");
  EXPECT_EQ(Field(record, 36, 36), "Birkin");
}

TEST_F(ModernTerminalTest, AFastBurstWithLettersThePcLacksKeepsEveryKey) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenTheForm());
  // All in one go, as a fast typist or a slow link delivers it: ř becomes
  // r, the dash and the quotes plain ones, the note has no form and is left
  // out with a beep, and what follows it (the Tab included) still acts.
  t_->SendText("Dvo\u0159\U0001F3B5\u00e1k \u2013 \u201cZ\u00e1 vlast\u201d\t");
  ASSERT_TRUE(WaitForCursor(*t_, 4, 41)) << t_->Capture();
  EXPECT_NE(t_->Capture().find("Dvor\u00e1k - \"Z\u00e1 vlast\""), std::string::npos)
      << t_->Capture();
  t_->SendText("Smetana");
  ASSERT_TRUE(t_->WaitForText("Smetana")) << t_->Capture();
  std::string record = SaveAndRead();
  ASSERT_EQ(record.size(), 669u);
  EXPECT_EQ(Field(record, 0, 36), "Dvor\xA0k - \"Z\xA0 vlast\"");
  EXPECT_EQ(Field(record, 36, 36), "Smetana");
}

TEST_F(ModernTerminalTest, AStrayPasteStartEndsAndF10ActsAgain) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(Start());
  // A paste start whose end never comes.
  t_->SendText("\x1b[200~");
  // A deliberate gap: the paste ends once it has had no byte for half a
  // second, and a key sent before then would still be its text.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  t_->SendKeys({"F10"});
  ASSERT_TRUE(t_->WaitForText("VELM - Velmora  v2.0a")) << t_->Capture();
  t_->SendKeys({"Escape"});
  ASSERT_TRUE(t_->WaitForTextGone("VELM - Velmora  v2.0a")) << t_->Capture();
  t_->SendKeys({"Down"});
  ASSERT_TRUE(t_->WaitForText(kDeletePage)) << t_->Capture();
}

TEST_F(ModernTerminalTest, TheMainMenuInThePcPalette) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(Start());
  std::vector<std::string> lines = t_->Lines(true);
  ASSERT_GE(lines.size(), 11u);
  // Items 14 on 6 (yellow on brown), the highlight 15 on 0.
  EXPECT_TRUE(HasSgr(lines[9], "Delete", test::Fg256(227))) << lines[9];
  EXPECT_TRUE(HasSgr(lines[9], "Delete", test::Bg256(130))) << lines[9];
  EXPECT_TRUE(HasSgr(lines[8], "Add", test::Fg256(231))) << lines[8];
  EXPECT_TRUE(HasSgr(lines[8], "Add", test::Bg256(16))) << lines[8];
}

// A direct-colour terminal (xterm-direct, from ncurses-term) gets the PC's
// own values, none of them the theme's: black too, as the nearest value
// xterm-direct does not take for one of the theme's eight colours.
TEST_F(ModernTerminalTest, TheMainMenuInDirectColour) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(Start({}, "xterm-direct"));
  std::vector<std::string> lines = t_->Lines(true);
  ASSERT_GE(lines.size(), 11u);
  // Items 14 on 6 (yellow on brown), the highlight 15 on 0, the grid 15 on 3.
  EXPECT_TRUE(HasSgr(lines[9], "Delete", test::FgRgb(0xFFFF55))) << lines[9];
  EXPECT_TRUE(HasSgr(lines[9], "Delete", test::BgRgb(0xAA5500))) << lines[9];
  EXPECT_TRUE(HasSgr(lines[8], "Add", test::FgRgb(0xFFFFFF))) << lines[8];
  EXPECT_TRUE(HasSgr(lines[8], "Add", test::BgRgb(0x010101))) << lines[8];
  for (const std::string& line : lines) {
    std::vector<int> active;
    test::ApplySgr(line, active);
    for (int code : active) {
      EXPECT_FALSE((code >= 30 && code <= 37) || (code >= 40 && code <= 47) ||
                   (code >= 90 && code <= 97) || (code >= 100 && code <= 107))
          << "a colour of the terminal's theme: " << code << "\n"
          << line;
    }
  }
}

TEST_F(ModernTerminalTest, TheTerminalsOwnColoursWhenAsked) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(Start({{"VELM_COLORS", "terminal"}}));
  std::vector<std::string> lines = t_->Lines(true);
  ASSERT_GE(lines.size(), 11u);
  EXPECT_TRUE(HasSgr(lines[9], "Delete", 93)) << lines[9];
  EXPECT_TRUE(HasSgr(lines[9], "Delete", 43)) << lines[9];
}

TEST_F(ModernTerminalTest, KeypadDigitsInAField) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenTheForm());
  // 1 2 3 7 9 . + in application mode; the keypad's Enter moves on.
  t_->SendText("\x1bOq\x1bOr\x1bOs\x1bOw\x1bOy\x1bOn\x1bOk");
  ASSERT_TRUE(t_->WaitForText("12379.+")) << t_->Capture();
  t_->SendText("\x1bOM");
  ASSERT_TRUE(WaitForCursor(*t_, 4, 41)) << t_->Capture();
  EXPECT_EQ(Field(SaveAndRead(), 0, 36), "12379.+");
}

TEST_F(ModernTerminalTest, CtrlCOnTheFormAsksToSave) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenTheForm());
  t_->SendText("Zed");
  ASSERT_TRUE(t_->WaitForText("Zed")) << t_->Capture();
  t_->SendKeys({"C-c"});
  ASSERT_TRUE(t_->WaitForText("Save This Entry? (Y/N)")) << t_->Capture();
  t_->SendKeys({"n"});
  ASSERT_TRUE(t_->WaitForText(kAddPage)) << t_->Capture();
  EXPECT_FALSE(t_->WaitForExit(0.2).has_value());
}

TEST_F(ModernTerminalTest, CtrlLDrawsAScribbledScreenAgain) {
  VELM_REQUIRE_TMUX();
  ASSERT_NO_FATAL_FAILURE(Start());
  std::string before = t_->Capture();
  // Something else writes over the program's screen.
  std::string tty = t_->Tmux({"display-message", "-p", "#{pane_tty}"});
  tty.erase(tty.find_last_not_of("\r\n") + 1);
  int fd = ::open(tty.c_str(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(fd, 0) << tty;
  const std::string scribble = "\x1b[5;5HSCRIBBLED OVER";
  ASSERT_EQ(::write(fd, scribble.data(), scribble.size()), static_cast<ssize_t>(scribble.size()));
  ::close(fd);
  ASSERT_TRUE(t_->WaitForText("SCRIBBLED OVER")) << t_->Capture();
  t_->SendKeys({"C-l"});
  ASSERT_TRUE(t_->WaitForTextGone("SCRIBBLED OVER")) << t_->Capture();
  EXPECT_EQ(t_->Capture(), before);
}

TEST_F(ModernTerminalTest, ClicksAndTheWheelInTheMenuAndThePickList) {
  VELM_REQUIRE_TMUX();
  WriteDiscs();
  ASSERT_NO_FATAL_FAILURE(Start());
  // The wheel moves the highlight as Down and Up do.
  t_->SendText("\x1b[<65;6;12M");
  ASSERT_TRUE(t_->WaitForText(kDeletePage)) << t_->Capture();
  t_->SendText("\x1b[<64;6;12M");
  ASSERT_TRUE(t_->WaitForText(kAddPage)) << t_->Capture();
  // A click on the help panel does nothing; one on List (row 12) opens it.
  t_->SendText("\x1b[<0;40;12M\x1b[<0;40;12m");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_NE(t_->Capture().find(kAddPage), std::string::npos) << t_->Capture();
  t_->SendText("\x1b[<0;6;12M\x1b[<0;6;12m");
  ASSERT_TRUE(t_->WaitForText("Pick List   Displaying 1 - 3")) << t_->Capture();
  // A click on the third line (row 8) shows that disc.
  t_->SendText("\x1b[<0;20;8M\x1b[<0;20;8m");
  ASSERT_TRUE(t_->WaitForText("V E L M  -  Record Display Screen")) << t_->Capture();
  EXPECT_NE(t_->Capture().find("Cy"), std::string::npos) << t_->Capture();
}

TEST_F(ModernTerminalTest, ExitInTheShellForEachShell) {
  VELM_REQUIRE_TMUX();
  // The user's own start-up files: a prompt and an alias that must survive.
  std::string home = dir_.Join("home");
  fs::create_directory(home);
  const std::string rc =
      "PS1='own-prompt$ '\nalias hello='echo start-up-read'\nhello() { echo start-up-read; }\n";
  test::WriteHostFile(home + "/.bashrc", "PS1='own-prompt$ '\nalias hello='echo start-up-read'\n");
  test::WriteHostFile(home + "/.shrc", "PS1='own-prompt$ '\nhello() { echo start-up-read; }\n");
  test::WriteHostFile(home + "/.zshenv", rc);
  // Every one of them for real: scripts/deps.sh installs zsh for the tests.
  for (const std::string shell : {"/bin/bash", "/bin/sh", "/bin/dash", "/bin/zsh"}) {
    SCOPED_TRACE(shell);
    ASSERT_TRUE(fs::exists(shell)) << "not installed (scripts/deps.sh test installs it)";
    ASSERT_NO_FATAL_FAILURE(Start({{"SHELL", shell}, {"HOME", home}, {"ENV", home + "/.shrc"}}));
    t_->SendKeys({"F2"});
    ASSERT_TRUE(t_->WaitForText("own-prompt$")) << t_->Capture();
    EXPECT_NE(t_->Capture().find("Type EXIT to resume VELM"), std::string::npos);
    t_->SendText("hello; echo \"waiting=$VELM_SHELL\"");
    t_->SendKeys({"Enter"});
    ASSERT_TRUE(t_->WaitForText("\nwaiting=1")) << t_->Capture();
    EXPECT_NE(t_->Capture().find("\nstart-up-read"), std::string::npos) << t_->Capture();
    t_->SendText("EXIT");
    t_->SendKeys({"Enter"});
    ASSERT_TRUE(t_->WaitForText("<F10> About")) << t_->Capture();
    t_->SendKeys({"Down"});
    ASSERT_TRUE(t_->WaitForText(kDeletePage)) << t_->Capture();
    t_.reset();
  }
}

TEST_F(ModernTerminalTest, ACLocaleDrawsLinesAndAscii) {
  VELM_REQUIRE_TMUX();
  test::WriteHostFile(dir_.Join("VELM.DAT"),
                      test::RecordBytes(test::MakeRecord("Bj\x94rk", "Gu", "J\xA2ga", "pop", {})));
  ASSERT_NO_FATAL_FAILURE(Start({{"LANG", "C"}, {"LC_ALL", "C"}}));
  std::string recording = dir_.Join("output");
  t_->RecordOutput(recording);
  t_->SendKeys({"C-l"});  // the whole screen once more, into the recording
  t_->SendKeys({"Down"});
  ASSERT_TRUE(t_->WaitForText(kDeletePage)) << t_->Capture();
  // tmux keeps the letters of the line-drawing set as they came (a real
  // terminal draws them as lines): the double frame is the single one.
  std::string screen = t_->Capture();
  EXPECT_NE(screen.find("l<Menu>qqqq"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("\u2554"), std::string::npos) << screen;
  t_->SendKeys({"Down", "Down"});
  ASSERT_TRUE(t_->WaitForText("screen as the output medium")) << t_->Capture();
  t_->SendKeys({"Enter"});
  // The letters of the upper half as their ASCII stand-ins.
  ASSERT_TRUE(t_->WaitForText("Bjork Gu")) << t_->Capture();
  EXPECT_NE(t_->Capture().find("Joga"), std::string::npos) << t_->Capture();
  t_->StopRecording();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::string bytes = test::ReadHostFile(recording);
  // The lines in the terminal's alternate character set (shift out).
  EXPECT_NE(bytes.find('\x0e'), std::string::npos);
  for (unsigned char c : bytes) ASSERT_LT(c, 0x80) << "no UTF-8 in a C locale";
}

// The output from `from` on, once it holds `wanted` after its last switch to
// the alternate screen (or 10 seconds went by).
std::string RecordedFrom(const std::string& path, std::size_t from, const std::string& wanted) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    std::string bytes = test::ReadHostFile(path);
    std::string part = bytes.size() > from ? bytes.substr(from) : std::string();
    std::size_t screen = part.rfind("\x1b[?1049h");
    if (part.find(wanted, screen == std::string::npos ? 0 : screen) != std::string::npos ||
        std::chrono::steady_clock::now() > deadline)
      return part;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// In a piece of output: the line-drawing set is designated (ESC ) 0) after
// the last switch to the alternate screen, before the first line drawn
// (shift out) on it.
::testing::AssertionResult DesignatedBeforeTheLines(const std::string& part) {
  std::size_t screen = part.rfind("\x1b[?1049h");
  std::size_t from = screen == std::string::npos ? 0 : screen;
  std::size_t lines = part.find('\x0e', from);
  if (lines == std::string::npos) return ::testing::AssertionFailure() << "no line drawn";
  std::size_t designated = part.find("\x1b)0", from);
  if (designated == std::string::npos || designated > lines)
    return ::testing::AssertionFailure() << "lines drawn before the set was designated";
  return ::testing::AssertionSuccess();
}

TEST_F(ModernTerminalTest, TheLineDrawingSetIsDesignatedOnTheProgramsScreen) {
  VELM_REQUIRE_TMUX();
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "needs bash for job control";
  test::CopyProgramInto(dir_);
  test::TmuxOptions options;
  options.directory = dir_.Path();
  options.env = {{"LANG", "C"},
                 {"LC_ALL", "C"},
                 {"PS1", "jobs$ "},
                 {"HOME", dir_.Path()},
                 {"SHELL", "/bin/bash"}};
  t_ = std::make_unique<TmuxSession>(
      std::vector<std::string>{"/bin/bash", "--norc", "--noprofile", "-i"}, options);
  ASSERT_TRUE(t_->WaitForText("jobs$")) << t_->Capture();
  std::string recording = dir_.Join("output");
  t_->RecordOutput(recording);
  // The start: curses switches to the alternate screen.
  t_->SendText("./velm");
  t_->SendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(test::PassWelcomeScreen(*t_));
  std::size_t from = 0;
  std::string part = RecordedFrom(recording, from, "<F10> About");
  EXPECT_TRUE(DesignatedBeforeTheLines(part)) << "at the start";
  // A redraw.
  from += part.size();
  t_->SendKeys({"C-l"});
  part = RecordedFrom(recording, from, "\x0e");
  EXPECT_TRUE(DesignatedBeforeTheLines(part)) << "after Ctrl+L";
  // Back from the F2 shell.
  from += part.size();
  t_->SendKeys({"F2"});
  ASSERT_TRUE(t_->WaitForText("Type EXIT to resume VELM")) << t_->Capture();
  t_->SendText("EXIT");
  t_->SendKeys({"Enter"});
  ASSERT_TRUE(t_->WaitForText("<F10> About")) << t_->Capture();
  part = RecordedFrom(recording, from, "\x0e");
  ASSERT_NE(part.find("\x1b[?1049h"), std::string::npos);
  EXPECT_TRUE(DesignatedBeforeTheLines(part)) << "after the shell";
  // Back from a suspend.
  from += part.size();
  t_->SendKeys({"C-z"});
  ASSERT_TRUE(t_->WaitForText("Stopped")) << t_->Capture();
  t_->SendText("fg");
  t_->SendKeys({"Enter"});
  ASSERT_TRUE(t_->WaitForText(kAddPage)) << t_->Capture();
  part = RecordedFrom(recording, from, "\x0e");
  ASSERT_NE(part.find("\x1b[?1049h"), std::string::npos);
  EXPECT_TRUE(DesignatedBeforeTheLines(part)) << "after fg";
  t_->StopRecording();
}

TEST_F(ModernTerminalTest, CtrlZSuspendsAndFgGoesOn) {
  VELM_REQUIRE_TMUX();
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "needs bash for job control";
  test::CopyProgramInto(dir_);
  test::TmuxOptions options;
  options.directory = dir_.Path();
  options.env = {{"LANG", "C.UTF-8"}, {"PS1", "jobs$ "}, {"HOME", dir_.Path()}};
  t_ = std::make_unique<TmuxSession>(
      std::vector<std::string>{"/bin/bash", "--norc", "--noprofile", "-i"}, options);
  ASSERT_TRUE(t_->WaitForText("jobs$")) << t_->Capture();
  t_->SendText("./velm");
  t_->SendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(test::PassWelcomeScreen(*t_));
  t_->SendKeys({"Down"});
  ASSERT_TRUE(t_->WaitForText(kDeletePage)) << t_->Capture();
  t_->SendKeys({"C-z"});
  ASSERT_TRUE(t_->WaitForText("Stopped")) << t_->Capture();
  EXPECT_FALSE(t_->CursorState().alternateScreen);
  t_->SendText("fg");
  t_->SendKeys({"Enter"});
  // The screen comes back as it was, and the program goes on from there.
  ASSERT_TRUE(t_->WaitForText(kDeletePage)) << t_->Capture();
  EXPECT_TRUE(t_->CursorState().alternateScreen);
  t_->SendKeys({"Down"});
  ASSERT_TRUE(t_->WaitForText("EDIT AN EXISTING")) << t_->Capture();
}

TEST_F(ModernTerminalTest, OutputToAFileIsRefusedBeforeAnythingIsDrawn) {
  VELM_REQUIRE_TMUX();
  test::CopyProgramInto(dir_);
  test::TmuxOptions options;
  options.directory = dir_.Path();
  options.env = {{"LANG", "C.UTF-8"}};
  t_ = std::make_unique<TmuxSession>(
      std::vector<std::string>{"/bin/sh", "-c", "./velm > out; echo \"STATUS=$?\"; sleep 30"},
      options);
  ASSERT_TRUE(t_->WaitForText("STATUS=1")) << t_->Capture();
  EXPECT_NE(t_->Capture().find("velm: standard input and output must be a terminal"),
            std::string::npos)
      << t_->Capture();
  EXPECT_EQ(fs::file_size(dir_.Join("out")), 0u);
}

TEST(ProgramCommandLine, UnknownOptionAndNoTerminal) {
  test::TempDir dir;
  test::CopyProgramInto(dir);
  auto run = [&](const std::string& args) {
    return test::RunProgram(
        {"/bin/sh", "-c", "cd \"$1\" && ./velm " + args + " 2>&1 </dev/null", "sh", dir.Path()});
  };
  auto [unknown, message] = run("--frobnicate");
  EXPECT_EQ(unknown, 2);
  // The problem and the way to the help, not the whole usage that would
  // scroll the problem away.
  EXPECT_EQ(message,
            "velm: unknown option --frobnicate\nTry 'velm --help' for more information.\n");
  auto [noTerminal, refusal] = run("");
  EXPECT_EQ(noTerminal, 1);
  EXPECT_EQ(refusal, "velm: standard input and output must be a terminal\n");
  for (const char* option : {"-h", "-V"}) {
    auto [status, out] = run(option);
    EXPECT_EQ(status, 0) << option;
    EXPECT_NE(out.find("2.0a"), std::string::npos) << option << out;
  }
  // Nothing was made in the program's directory.
  EXPECT_FALSE(fs::exists(dir.Join("VELM.DAT")));
}

}  // namespace
}  // namespace velm
