// The terminal console in a real terminal (tmux). The test binary itself is
// the program in the terminal: TerminalDemo.Driver, run with VELM_DEMO_LOG
// set, draws a screen of glyphs and colours and logs every key it reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/Cp437.h"
#include "platform/pc/Errors.h"
#include "platform/process/Signals.h"
#include "platform/terminal/TerminalConsole.h"
#include "support/Tmux.h"

namespace velm {
namespace {

// Each char is one code page 437 byte and fills one cell from a column counted from 1. Nothing
// wraps or cuts the text, so callers must make it end by column 80.
void Put(ScreenMemory& s, int row, int col, const std::string& text, std::uint8_t attr) {
  for (char c : text) {
    int i = ScreenMemory::Index(row, col++);
    s.cells[i] = static_cast<std::uint8_t>(c);
    s.cells[i + 1] = attr;
  }
}

std::string Hex(const std::string& key) {
  std::string out;
  char buf[4];
  // Read as unsigned, since a negative char would be widened and print as ffffff82 instead of 82.
  for (unsigned char c : key) {
    // The four bytes of buf just hold a space, two digits and the closing zero. The key 0x00 0x50
    // becomes "00 50".
    std::snprintf(buf, sizeof buf, "%s%02x", out.empty() ? "" : " ", c);
    out += buf;
  }
  return out;
}

// An event that is no key, as the driver logs it: "paste TEXT" (its code
// page 437 bytes in hex), "mouse", "untypable", "resize".
std::string EventName(const InputEvent& e) {
  switch (e.kind) {
    case InputKind::kPaste:
      return "paste " + Hex(e.paste.text);
    case InputKind::kMouse:
      return "mouse";
    case InputKind::kUntypable:
      return "untypable";
    case InputKind::kResize:
      return "resize";
    case InputKind::kKey:
      break;
  }
  return "key";
}

std::string GlyphRow() {
  std::string row;
  // On the PC screen the control codes 1 to 31 and 127 are pictures, so all of them must reach the
  // terminal as glyphs and not as controls. Byte 0 is left out.
  for (int b = 1; b < 32; ++b) row += static_cast<char>(b);
  return row + '\x7f';
}

std::string BoxRow() {
  std::string row;
  // Forty line-drawing characters, 0xB3 to 0xDA, contiguous in code page 437.
  for (int b = 179; b <= 218; ++b) row += static_cast<char>(b);
  return row;
}

// The program in the terminal.
TEST(TerminalDemo, Driver) {
  const char* logPath = std::getenv("VELM_DEMO_LOG");
  // In an ordinary run of the test binary nobody would press a key, and the loop below would wait
  // without end.
  if (logPath == nullptr) GTEST_SKIP() << "runs only inside the real-terminal tests";
  std::ofstream log(logPath, std::ios::app);
  InstallSignalHandlers();
  TerminalConsole console;
  // Each log line ends with endl because the tests read the file while this process is still
  // running; a buffered line would reach them late.
  log << "pid " << getpid() << std::endl;
  log << "colors " << console.HasColors() << std::endl;
  // Written before the first Show, so it lands on the normal screen, where it must still stand
  // after the program has ended.
  console.EchoText("demo starting \x01");
  console.EchoNewLine();

  ScreenMemory s;
  s.cells = BlankImage();
  // 1 + 78 + 1 characters fill the 80 columns exactly.
  Put(s, 1, 1, "\xC9" + std::string(78, '\xCD') + "\xBB", 0x1F);
  Put(s, 2, 1, "Glyphs " + GlyphRow(), 0x07);
  Put(s, 3, 1, "Box " + BoxRow(), 0x4E);
  Put(s, 4, 1, "Reverse", 0x70);
  Put(s, 5, 1, "Blink", 0x8F);
  Put(s, 25, 1, "Bottom row", 0x07);
  // The bottom right corner is the cell where careless output makes a terminal wrap or scroll, so
  // it gets a character of its own.
  Put(s, 25, 80, "#", 0x07);
  s.row = 6;
  s.col = 20;
  int count = 0;
  try {
    for (;;) {
      // Each pass shows the screen again, whatever the last event was. That is how a change of
      // size or a return from the shell gets repainted.
      console.Show(s);
      console.WaitForKey(-1);
      // A wait may end with nothing to fetch, which simply starts another pass.
      std::optional<InputEvent> event = console.PollEvent();
      if (!event) continue;
      if (!event->IsKey()) {
        log << "event " << EventName(*event) << std::endl;
        continue;
      }
      std::string key = event->key;
      ++count;
      log << "key " << Hex(key) << std::endl;
      // The old text is blanked first: "61" written over "00 50" would otherwise leave its tail
      // behind.
      Put(s, 6, 1, "Last key: " + std::string(20, ' '), 0x07);
      Put(s, 6, 1, "Last key: " + Hex(key), 0x07);
      Put(s, 7, 1, "Keys: " + std::to_string(count), 0x07);
      if (key == "q") {
        // The terminal is given back before the text is echoed, so that it appears on the normal
        // screen and outlives the program.
        console.GiveBack();
        console.EchoText("demo ended");
        console.EchoNewLine();
        log << "quit" << std::endl;
        return;
      }
      if (key == "h") s.cursorVisible = !s.cursorVisible;
      if (key == "s") {
        // The shell needs the normal screen and ordinary input, so the terminal is given back
        // first. The loop then goes on to Show, which puts the picture up again.
        console.GiveBack();
        console.RunShell(std::getenv("VELM_DEMO_DIR") ? std::getenv("VELM_DEMO_DIR") : ".");
        log << "shell done" << std::endl;
      }
    }
  } catch (const ProgramEnd& end) {
    // This is logged before the console is destroyed, so tests that look at the restored terminal
    // wait for the exit as well and not only for this line.
    log << "end " << end.status << std::endl;
  }
}

// True when the SGR code is in force where `text` starts on a captured line
// (codes since the last reset; colour codes replace their kind).
bool HasSgr(const std::string& line, const std::string& text, int code) {
  // Only the first place where the text occurs counts, and a text that is missing gives false. An
  // EXPECT_FALSE on a style would therefore also pass for a missing text.
  std::size_t end = line.find(text);
  if (end == std::string::npos) return false;
  std::vector<int> active;
  // The codes before the match are replayed in order, so a reset in between clears what came
  // earlier.
  test::ApplySgr(line.substr(0, end), active);
  return std::find(active.begin(), active.end(), code) != active.end();
}

std::vector<std::string> ReadLines(const std::string& path) {
  // A file that does not exist yet gives no lines, so the polling helpers below may start before
  // the driver has opened its log.
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string SelfPath() {
  // The link names the running binary itself, so the terminal runs the same build whatever the
  // current directory is.
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

class TerminalTmuxTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The session ends before its directory is removed, because the driver writes its log there.
    // The directory name is still empty when a test stops before Start.
    session_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Starts the driver in a terminal of the given size.
  void Start(int rows = 25, int cols = 80,
             std::vector<std::pair<std::string, std::string>> env = {},
             std::vector<std::string> command = {}, std::string term = "tmux-256color") {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velm-demo-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    log_ = dir_ + "/log";
    test::TmuxOptions options;
    options.rows = rows;
    options.cols = cols;
    options.directory = dir_;
    options.term = term;
    // The empty NO_COLOR counts as not set and overrides one from the tester's own environment.
    // The fixed prompt gives the shell tests a text to wait for.
    options.env = {{"VELM_DEMO_LOG", log_}, {"VELM_DEMO_DIR", dir_}, {"LANG", "C.UTF-8"},
                   {"NO_COLOR", ""},        {"SHELL", "/bin/sh"},    {"PS1", "demo-shell$ "}};
    // A test's own variables come after the defaults, so that {"NO_COLOR", "1"} takes the place of
    // the empty one.
    for (auto& e : env) options.env.push_back(e);
    if (command.empty())
      command = {SelfPath(), "--gtest_filter=TerminalDemo.Driver", "--gtest_brief=1"};
    session_ = std::make_unique<test::TmuxSession>(command, options);
    ASSERT_TRUE(session_->Started());
    // Some tests must act before the first screen, or expect the driver to end early; they clear
    // the flag before calling Start and do their own waiting.
    if (!waitForScreen_) return;
    // Below 24 by 80 the driver shows its notice instead of the picture, so a different text marks
    // it as ready.
    ASSERT_TRUE(session_->WaitForText(rows >= 24 && cols >= 80 ? "Bottom row" : "enlarge"))
        << session_->Capture();
  }

  // Waits until the driver has logged at least n keys; returns them.
  std::vector<std::string> Keys(std::size_t n) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> keys;
    for (;;) {
      keys.clear();
      for (const std::string& line : ReadLines(log_)) {
        // rfind with position 0 matches only at the start of the line; substr(4) then drops "key "
        // and leaves the hex bytes.
        if (line.rfind("key ", 0) == 0) keys.push_back(line.substr(4));
      }
      // After ten seconds the keys found so far are returned, so the caller's comparison fails and
      // prints what did arrive. More than n may come back, which lets that comparison catch extra
      // keys.
      if (keys.size() >= n || std::chrono::steady_clock::now() > deadline) return keys;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Waits until the driver has logged at least n keys and other events
  // ("key 61", "event paste 61 62"); returns them in order.
  std::vector<std::string> Inputs(std::size_t n) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> inputs;
    for (;;) {
      inputs.clear();
      for (const std::string& line : ReadLines(log_)) {
        // Both kinds stay in one list with their prefixes, so a test can check the order of keys
        // and events against each other.
        if (line.rfind("key ", 0) == 0 || line.rfind("event ", 0) == 0) inputs.push_back(line);
      }
      if (inputs.size() >= n || std::chrono::steady_clock::now() > deadline) return inputs;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // The whole line must match. The log only grows, so a line written before the call counts as
  // well.
  bool Logged(const std::string& line) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      for (const std::string& l : ReadLines(log_))
        if (l == line) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  int DriverPid() {
    // This looks once and does not wait. The driver logs its pid before it draws, so the line is
    // there once Start has seen the screen.
    for (const std::string& l : ReadLines(log_))
      if (l.rfind("pid ", 0) == 0) return std::stoi(l.substr(4));
    return -1;
  }

  bool waitForScreen_ = true;
  std::string dir_;
  std::string log_;
  std::unique_ptr<test::TmuxSession> session_;
};

TEST_F(TerminalTmuxTest, ShowsTheCodePageGlyphs) {
  VELM_REQUIRE_TMUX();
  Start();
  std::vector<std::string> lines = session_->Lines();
  ASSERT_EQ(lines.size(), 25u);
  // The driver stores code page bytes and the terminal shows Unicode, so the expected text goes
  // through the same conversion table.
  EXPECT_EQ(lines[0], Cp437ToUtf8("\xC9" + std::string(78, '\xCD') + "\xBB"));
  EXPECT_EQ(lines[1], "Glyphs " + Cp437ToUtf8(GlyphRow()));
  EXPECT_EQ(lines[2], "Box " + Cp437ToUtf8(BoxRow()));
  EXPECT_EQ(lines[3], "Reverse");
  // 10 + 69 + 1 makes 80 columns: the corner cell is filled and the row has not wrapped or
  // scrolled.
  EXPECT_EQ(lines[24], "Bottom row" + std::string(69, ' ') + "#");
  test::TmuxSession::Cursor cursor = session_->CursorState();
  EXPECT_TRUE(cursor.alternateScreen);
  EXPECT_TRUE(cursor.visible);
  // The driver puts the cursor on PC row 6, column 20; the terminal counts both from 0.
  EXPECT_EQ(cursor.row, 5);
  EXPECT_EQ(cursor.col, 19);
}

TEST_F(TerminalTmuxTest, ShowsThePcColours) {
  VELM_REQUIRE_TMUX();
  // The terminal's own sixteen colours, as a user who tuned them asks.
  Start(25, 80, {{"VELM_COLORS", "terminal"}});
  EXPECT_TRUE(Logged("colors 1"));
  // With true the captured lines keep their colour codes, which HasSgr needs.
  std::vector<std::string> lines = session_->Lines(true);
  ASSERT_GE(lines.size(), 5u);
  // 15 on 1: bright white on blue; 14 on 4: yellow on red; 0 on 7; 15 on 0 blinking.
  EXPECT_TRUE(HasSgr(lines[0], "\u2554", 97)) << lines[0];
  // Background codes are 40 plus the ANSI colour: PC blue is 1, ANSI blue is 4. Bright foregrounds
  // are 90 plus the colour, so 15 gives 97.
  EXPECT_TRUE(HasSgr(lines[0], "\u2554", 44)) << lines[0];
  EXPECT_TRUE(HasSgr(lines[1], "Glyphs", 37)) << lines[1];
  EXPECT_TRUE(HasSgr(lines[1], "Glyphs", 40)) << lines[1];
  EXPECT_TRUE(HasSgr(lines[2], "Box", 93)) << lines[2];
  EXPECT_TRUE(HasSgr(lines[2], "Box", 41)) << lines[2];
  EXPECT_TRUE(HasSgr(lines[3], "Reverse", 30)) << lines[3];
  EXPECT_TRUE(HasSgr(lines[3], "Reverse", 47)) << lines[3];
  // Black on grey is sent as two colours; reverse video would depend on the terminal's default
  // colours.
  EXPECT_FALSE(HasSgr(lines[3], "Reverse", 7)) << lines[3];
  // Attribute 0x8F is blink plus foreground 15 on black, so both codes must be in force together.
  EXPECT_TRUE(HasSgr(lines[4], "Blink", 5)) << lines[4];
  EXPECT_TRUE(HasSgr(lines[4], "Blink", 97)) << lines[4];
}

TEST_F(TerminalTmuxTest, TwoHundredFiftySixColoursShowThePcPalette) {
  VELM_REQUIRE_TMUX();
  Start();
  std::vector<std::string> lines = session_->Lines(true);
  ASSERT_GE(lines.size(), 5u);
  using test::Bg256;
  using test::Fg256;
  // 15 on 1, 7 on 0, 14 on 4, 0 on 7: the fixed entries nearest the PC's colours.
  EXPECT_TRUE(HasSgr(lines[0], "\u2554", Fg256(231))) << lines[0];
  EXPECT_TRUE(HasSgr(lines[0], "\u2554", Bg256(19))) << lines[0];
  EXPECT_TRUE(HasSgr(lines[1], "Glyphs", Fg256(248))) << lines[1];
  EXPECT_TRUE(HasSgr(lines[1], "Glyphs", Bg256(16))) << lines[1];
  EXPECT_TRUE(HasSgr(lines[2], "Box", Fg256(227))) << lines[2];
  EXPECT_TRUE(HasSgr(lines[2], "Box", Bg256(124))) << lines[2];
  EXPECT_TRUE(HasSgr(lines[3], "Reverse", Fg256(16))) << lines[3];
  EXPECT_TRUE(HasSgr(lines[3], "Reverse", Bg256(248))) << lines[3];
  for (const std::string& line : lines) {
    for (int colour : {44, 47, 93, 97}) {
      // The bracket right before the number limits the search to a code standing alone. A 44 or 47
      // inside a longer sequence does not match.
      EXPECT_EQ(line.find("[" + std::to_string(colour) + "m"), std::string::npos) << line;
    }
  }
}

TEST_F(TerminalTmuxTest, EightColoursShowBrightInBold) {
  VELM_REQUIRE_TMUX();
  // This terminal description has eight colours, so the bright half of the sixteen must come from
  // bold.
  Start(25, 80, {}, {}, "xterm");
  EXPECT_TRUE(Logged("colors 1"));
  std::vector<std::string> lines = session_->Lines(true);
  ASSERT_GE(lines.size(), 5u);
  // Attribute 0x1F: white 37 with bold for 15, on blue 44.
  EXPECT_TRUE(HasSgr(lines[0], "\u2554", 1)) << lines[0];
  EXPECT_TRUE(HasSgr(lines[0], "\u2554", 37)) << lines[0];
  EXPECT_TRUE(HasSgr(lines[0], "\u2554", 44)) << lines[0];
  EXPECT_TRUE(HasSgr(lines[2], "Box", 33)) << lines[2];
  EXPECT_TRUE(HasSgr(lines[2], "Box", 41)) << lines[2];
  // Plain grey 7 uses the same code 37 as bright white, so the missing bold is all that tells them
  // apart.
  EXPECT_FALSE(HasSgr(lines[1], "Glyphs", 1)) << lines[1];
}

TEST_F(TerminalTmuxTest, TheUsersEscDelayIsKept) {
  VELM_REQUIRE_TMUX();
  // With a long delay of the user's choice, Esc and a digit typed soon after
  // arrive together: Alt+1.
  Start(25, 80, {{"ESCDELAY", "5000"}});
  session_->SendKeys({"Escape"});
  // A gap of 100 ms is far inside the 5000 ms the user allows, so Esc is still waiting for what
  // follows.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  session_->SendKeys({"1"});
  // Alt+1 gives the same two bytes as F1, as in the list of PC keys below.
  EXPECT_EQ(Keys(1), std::vector<std::string>{"00 3b"});
}

TEST_F(TerminalTmuxTest, WithoutColoursReverseVideo) {
  VELM_REQUIRE_TMUX();
  // Overrides the empty NO_COLOR that Start sets by default.
  Start(25, 80, {{"NO_COLOR", "1"}});
  EXPECT_TRUE(Logged("colors 0"));
  std::vector<std::string> lines = session_->Lines(true);
  ASSERT_GE(lines.size(), 5u);
  // Attribute 0x70, black on grey, has no colours left to show it and turns into reverse video.
  EXPECT_TRUE(HasSgr(lines[3], "Reverse", 7)) << lines[3];
  EXPECT_TRUE(HasSgr(lines[4], "Blink", 5)) << lines[4];
  EXPECT_TRUE(HasSgr(lines[4], "Blink", 1)) << lines[4];  // bright
  EXPECT_FALSE(HasSgr(lines[2], "Box", 7)) << lines[2];   // 14 on 4 is not reverse
  for (const std::string& line : lines) {
    for (int colour : {41, 44, 47, 93, 97}) {
      EXPECT_EQ(line.find("[" + std::to_string(colour) + "m"), std::string::npos) << line;
    }
  }
}

TEST_F(TerminalTmuxTest, KeysArriveAsPcKeys) {
  VELM_REQUIRE_TMUX();
  Start();
  session_->SendKeys({"Down", "Up",     "Left",  "Right", "Home", "End",  "PPage", "NPage", "IC",
                      "DC",   "F1",     "F2",    "F5",    "F10",  "S-F1", "C-F2",  "M-F10", "BTab",
                      "Tab",  "BSpace", "Enter", "a",     "Z",    "M-1",  "M-2",   "M-0"});
  session_->SendText("\u00e9");
  // Keys without a character are two bytes, 00 and a scan code: Down is 00 50, Shift+F1 is 00 54.
  // Alt with 1, 2 and 0 gives the codes of F1, F2 and F10. Plain characters are one byte, and é
  // arrives as 82, its place in code page 437.
  std::vector<std::string> expected = {
      "00 50", "00 48", "00 4b", "00 4d", "00 47", "00 4f", "00 49", "00 51", "00 52",
      "00 53", "00 3b", "00 3c", "00 3f", "00 44", "00 54", "00 5f", "00 71", "00 0f",
      "09",    "08",    "0d",    "61",    "5a",    "00 3b", "00 3c", "00 44", "82"};
  EXPECT_EQ(Keys(expected.size()), expected);
}

TEST_F(TerminalTmuxTest, WhatIsNoKeyArrivesAsAnEventOfItsOwn) {
  VELM_REQUIRE_TMUX();
  Start();
  // A bracketed paste (tmux wraps the buffer as the program asked), a click
  // as a terminal reports it, a character with no form the PC can type, one
  // typed as its plain-Latin form, and a change of size.
  session_->Tmux({"set-buffer", "--", "Ab\u00e9\nc"});
  session_->Tmux({"paste-buffer", "-p", "-d"});
  // An SGR mouse report: button 0 at column 10, row 5, and the final M says pressed.
  session_->SendText("\x1b[<0;10;5M");
  // The musical note has no plain form and is reported as untypable, while the r with caron
  // becomes a plain r, 72.
  session_->SendText("\U0001F3B5\u0159");
  // All four must have been read before the size changes, or the resize could be logged among
  // them.
  ASSERT_EQ(Inputs(4).size(), 4u);
  session_->Resize(25, 100);
  // In the paste é becomes 82 and the line break arrives as 0d, the byte of Enter, yet the whole
  // stays one event and no keys.
  EXPECT_EQ(Inputs(5), (std::vector<std::string>{"event paste 41 62 82 0d 63", "event mouse",
                                                 "event untypable", "key 72", "event resize"}));
}

TEST_F(TerminalTmuxTest, APasteWithoutItsEndEndsAfterHalfASecond) {
  VELM_REQUIRE_TMUX();
  Start();
  // The console waits for ever for a key, yet the stalled paste ends by
  // itself with what it had, and the keys after it are keys.
  session_->SendText("\x1b[200~ab");
  EXPECT_EQ(Inputs(1), std::vector<std::string>{"event paste 61 62"});
  // Sent only after the paste was logged, so it must come out as a key and not as more pasted
  // text.
  session_->SendKeys({"F10"});
  EXPECT_EQ(Inputs(2), (std::vector<std::string>{"event paste 61 62", "key 00 44"}));
}

TEST_F(TerminalTmuxTest, NoMetaModeAndAltOneAsEscThenOne) {
  VELM_REQUIRE_TMUX();
  // XTerm's description has the 8-bit meta mode (smm); it is never asked
  // for, while bracketed paste and SGR mouse reports are. The program starts
  // a moment after the recording does.
  waitForScreen_ = false;
  // The shell sleeps one second so that recording is running when the driver sends its first
  // codes. The path after the script becomes $0, and exec lets the driver take the shell's place.
  Start(25, 80, {},
        {"/bin/sh", "-c", "sleep 1; exec \"$0\" --gtest_filter=TerminalDemo.Driver", SelfPath()},
        "xterm");
  std::string recording = dir_ + "/output";
  session_->RecordOutput(recording);
  ASSERT_TRUE(session_->WaitForText("Bottom row")) << session_->Capture();
  // Alt+1 as a terminal without meta mode sends it: Esc, then 1.
  session_->SendText(
      "\x1b"
      "1");
  EXPECT_EQ(Keys(1), std::vector<std::string>{"00 3b"});
  session_->StopRecording();
  // The recording is written by another process, which gets a moment to store the last bytes
  // before the file is read.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::ifstream in(recording, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // These strings switch terminal modes on: 1034 is 8-bit meta, 2004 bracketed paste and 1006 SGR
  // mouse reports.
  EXPECT_EQ(bytes.find("\x1b[?1034h"), std::string::npos) << "8-bit meta mode asked";
  EXPECT_NE(bytes.find("\x1b[?2004h"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[?1006h"), std::string::npos);
}

TEST_F(TerminalTmuxTest, LinuxConsoleFunctionKeysUnderAnyTerm) {
  VELM_REQUIRE_TMUX();
  Start(25, 80, {}, {}, "xterm-256color");
  // The Linux console sends Esc [ [ A to E for F1 to F5. The description of xterm-256color names
  // other sequences, so these must be recognised without it.
  session_->SendText("\x1b[[A\x1b[[B\x1b[[E");
  EXPECT_EQ(Keys(3), (std::vector<std::string>{"00 3b", "00 3c", "00 3f"}));
}

TEST_F(TerminalTmuxTest, WithoutTheMouseNoReportsAreAsked) {
  VELM_REQUIRE_TMUX();
  waitForScreen_ = false;
  Start(25, 80, {{"VELM_MOUSE", "0"}},
        {"/bin/sh", "-c", "sleep 1; exec \"$0\" --gtest_filter=TerminalDemo.Driver", SelfPath()});
  std::string recording = dir_ + "/output";
  session_->RecordOutput(recording);
  ASSERT_TRUE(session_->WaitForText("Bottom row")) << session_->Capture();
  session_->SendKeys({"q"});
  // The driver must be gone before the recording stops, or the codes that switch its modes off
  // would be missing from the file.
  ASSERT_TRUE(session_->WaitForExit().has_value());
  session_->StopRecording();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::ifstream in(recording, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("\x1b[?2004h"), std::string::npos);
  // Bracketed paste is still asked for, so its code proves that the recording caught the start and
  // that the missing mouse codes mean something.
  EXPECT_EQ(bytes.find("\x1b[?1000h"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[?1006h"), std::string::npos);
  // Given back, the terminal's modes are its own again.
  EXPECT_NE(bytes.find("\x1b[?2004l"), std::string::npos);
}

TEST_F(TerminalTmuxTest, EscIsALoneKeyAtOnce) {
  VELM_REQUIRE_TMUX();
  Start();
  session_->SendKeys({"Escape"});
  // Recognised without a following key.
  EXPECT_EQ(Keys(1), std::vector<std::string>{"1b"});
  // The 1 is sent only after Esc was logged as a key, so it can't be joined to it as Alt+1 and
  // arrives as a plain 31.
  session_->SendKeys({"1"});
  EXPECT_EQ(Keys(2), (std::vector<std::string>{"1b", "31"}));
}

TEST_F(TerminalTmuxTest, TwentyFourRowsShowRowsTwoToTwentyFive) {
  VELM_REQUIRE_TMUX();
  Start(24, 80);
  std::vector<std::string> lines = session_->Lines();
  ASSERT_EQ(lines.size(), 24u);
  // PC row 1, the blue border, has no place on 24 rows, so the glyph row is the first one.
  EXPECT_EQ(lines[0].rfind("Glyphs ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[23], "Bottom row" + std::string(69, ' ') + "#");
  // The cursor moves up with the picture: PC row 6 is terminal row 4 here, not 5.
  EXPECT_EQ(session_->CursorState().row, 4);
}

TEST_F(TerminalTmuxTest, ResizeToTooSmallAndBack) {
  VELM_REQUIRE_TMUX();
  Start();
  session_->Resize(20, 60);
  ASSERT_TRUE(session_->WaitForText("Velmora needs a terminal of at least 80 x 24"))
      << session_->Capture();
  EXPECT_EQ(session_->Capture().find("Bottom row"), std::string::npos);
  // Keys typed while the notice stands act on nothing: they are thrown away.
  session_->SendKeys({"x", "Down", "Enter"});
  // The keys must be read while the notice still stands; if the resize overtook them, they would
  // count as ordinary keys.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session_->Resize(25, 80);
  ASSERT_TRUE(session_->WaitForText("Bottom row")) << session_->Capture();
  std::vector<std::string> lines = session_->Lines();
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[24], "Bottom row" + std::string(69, ' ') + "#");
  EXPECT_EQ(lines[0], Cp437ToUtf8("\xC9" + std::string(78, '\xCD') + "\xBB"));
  session_->SendKeys({"y"});
  // Had any of the keys typed before been kept, it would come first in this list instead of the y.
  EXPECT_EQ(Keys(1), std::vector<std::string>{"79"});
  ASSERT_TRUE(session_->WaitForText("Last key: 79")) << session_->Capture();
  session_->Resize(24, 80);
  // "Bottom row" stands on both sizes and can't show that the repaint is done. Three double lines
  // in a row occur only in the top border, which 24 rows leave out.
  ASSERT_TRUE(session_->WaitForTextGone("\u2550\u2550\u2550")) << session_->Capture();
  EXPECT_EQ(session_->Lines()[0].rfind("Glyphs ", 0), 0u);
}

TEST_F(TerminalTmuxTest, QuitGivesTheTerminalBack) {
  VELM_REQUIRE_TMUX();
  Start();
  session_->SendKeys({"q"});
  // The driver returns from its loop on q, so the test inside it passes and the process ends with
  // 0.
  ASSERT_EQ(session_->WaitForExit(), 0);
  EXPECT_FALSE(session_->CursorState().alternateScreen);
  std::string screen = session_->Capture();
  // Byte 0x01 is echoed as its glyph, the smiling face. This text from before the picture and the
  // one after it both stand on the normal screen.
  EXPECT_NE(screen.find("demo starting \u263A"), std::string::npos) << screen;
  EXPECT_NE(screen.find("demo ended"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Bottom row"), std::string::npos) << screen;
  EXPECT_TRUE(session_->CursorState().visible);
}

TEST_F(TerminalTmuxTest, SigtermEndsInOrderAndRestoresTheTerminal) {
  VELM_REQUIRE_TMUX();
  Start();
  int pid = DriverPid();
  // Checked before kill, because a pid of -1 would address all processes the user may signal.
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  // 143 is 128 + 15, the number of SIGTERM.
  EXPECT_TRUE(Logged("end 143"));
  ASSERT_TRUE(session_->WaitForExit().has_value());
  EXPECT_FALSE(session_->CursorState().alternateScreen);
  EXPECT_TRUE(session_->CursorState().visible);
}

TEST_F(TerminalTmuxTest, CtrlCIsEscAndSigintStillEnds) {
  VELM_REQUIRE_TMUX();
  Start();
  // The terminal makes no signal of Ctrl+C while the console holds it; the key arrives as input
  // and counts as Esc.
  session_->SendKeys({"C-c"});
  EXPECT_EQ(Keys(1), std::vector<std::string>{"1b"});
  // A SIGINT sent from outside ends the program in order.
  kill(DriverPid(), SIGINT);
  // 130 is 128 + 2, the number of SIGINT.
  EXPECT_TRUE(Logged("end 130"));
  ASSERT_TRUE(session_->WaitForExit().has_value());
  EXPECT_FALSE(session_->CursorState().alternateScreen);
}

TEST_F(TerminalTmuxTest, InputAtItsEndEndsTheProgram) {
  VELM_REQUIRE_TMUX();
  // Without a keyboard a wait for a key would never end; it ends the program
  // as a hang-up does, instead of spinning.
  waitForScreen_ = false;
  // Input from /dev/null is at its end on the first read. The driver may be gone before its screen
  // can be seen, so the test does not wait for one.
  Start(25, 80, {},
        {"/bin/sh", "-c", "exec \"$0\" --gtest_filter=TerminalDemo.Driver </dev/null", SelfPath()});
  // 129 is 128 + 1, the number of SIGHUP.
  EXPECT_TRUE(Logged("end 129"));
  ASSERT_TRUE(session_->WaitForExit().has_value());
  EXPECT_FALSE(session_->CursorState().alternateScreen);
}

TEST_F(TerminalTmuxTest, ShellRunsInTheDirectoryAndComesBack) {
  VELM_REQUIRE_TMUX();
  Start();
  session_->SendKeys({"s"});
  // Keys sent before the prompt appears might still be read by the driver instead of the shell.
  ASSERT_TRUE(session_->WaitForText("demo-shell$")) << session_->Capture();
  EXPECT_FALSE(session_->CursorState().alternateScreen);
  session_->SendText("pwd > where; echo written");
  session_->SendKeys({"Enter"});
  // The typed command line contains "written" too. The leading newline matches only the output,
  // which stands at the start of a line.
  ASSERT_TRUE(session_->WaitForText("\nwritten")) << session_->Capture();
  // Ctrl+C belongs to the shell while it runs.
  session_->SendKeys({"C-c"});
  session_->SendText("exit");
  session_->SendKeys({"Enter"});
  ASSERT_TRUE(Logged("shell done")) << session_->Capture();
  ASSERT_TRUE(session_->WaitForText("Bottom row")) << session_->Capture();
  EXPECT_TRUE(session_->CursorState().alternateScreen);
  // The shell wrote "where" by a relative name, so finding it here already shows the directory it
  // ran in.
  std::ifstream where(dir_ + "/where");
  std::string shellDir;
  std::getline(where, shellDir);
  EXPECT_EQ(shellDir, std::filesystem::canonical(dir_).string());
  // The whole screen is back, and keys work again.
  EXPECT_EQ(session_->Lines()[2], "Box " + Cp437ToUtf8(BoxRow()));
  session_->SendKeys({"Down"});
  // 73 is the s that opened the shell. What was typed in the shell is not in the log, so none of
  // it reached the driver.
  EXPECT_EQ(Keys(2), (std::vector<std::string>{"73", "00 50"}));
}

TEST_F(TerminalTmuxTest, ResizeWhileInTheShell) {
  VELM_REQUIRE_TMUX();
  Start();
  session_->SendKeys({"s"});
  ASSERT_TRUE(session_->WaitForText("demo-shell$")) << session_->Capture();
  // The console does not hold the terminal at this point, so it must notice the new size when it
  // takes the terminal back.
  session_->Resize(24, 80);
  session_->SendText("exit");
  session_->SendKeys({"Enter"});
  ASSERT_TRUE(Logged("shell done"));
  ASSERT_TRUE(session_->WaitForText("Bottom row")) << session_->Capture();
  std::vector<std::string> lines = session_->Lines();
  ASSERT_EQ(lines.size(), 24u);
  // The old picture had 25 rows; the new one must be planned for 24 and leave out the top border.
  EXPECT_EQ(lines[0].rfind("Glyphs ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[23], "Bottom row" + std::string(69, ' ') + "#");
}

TEST_F(TerminalTmuxTest, ASmallChangeSendsFewBytes) {
  VELM_REQUIRE_TMUX();
  Start();
  std::string recording = dir_ + "/output";
  // Recording starts after the first full picture, so only the small updates are counted.
  session_->RecordOutput(recording);
  session_->SendKeys({"Down"});
  // Waiting after each key makes sure there are two separate updates and that both have reached
  // the terminal.
  ASSERT_TRUE(session_->WaitForText("Keys: 1"));
  session_->SendKeys({"Up"});
  ASSERT_TRUE(session_->WaitForText("Keys: 2"));
  session_->StopRecording();
  std::uintmax_t bytes = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The copy is written by a helper process: wait for it to catch up.
  while ((bytes = std::filesystem::exists(recording) ? std::filesystem::file_size(recording) : 0) ==
             0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Two keys, each changing about twenty cells of two rows: a repaint of the
  // whole screen would be several thousand bytes.
  EXPECT_GT(bytes, 0u);
  EXPECT_LT(bytes, 300u);
}

TEST_F(TerminalTmuxTest, HidesTheCursor) {
  VELM_REQUIRE_TMUX();
  Start();
  EXPECT_TRUE(session_->CursorState().visible);
  session_->SendKeys({"h"});
  ASSERT_EQ(Keys(1), std::vector<std::string>{"68"});
  // The key is logged before the next Show, which is what hides the cursor. The changed count on
  // the screen tells that this Show has run.
  ASSERT_TRUE(session_->WaitForText("Keys: 1"));
  EXPECT_FALSE(session_->CursorState().visible);
}

}  // namespace
}  // namespace velm
