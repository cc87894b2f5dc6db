// SIGTERM and SIGHUP while the built program waits at a question or in a
// dialogue: it ends with the status 128 + the signal, gives the terminal back
// (the alternate screen left, line mode and echo on again) and leaves every
// file as it was. A dropped terminal line ends it the same way as SIGHUP.
// (The main menu itself is covered by the shell's real-terminal tests.)
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "soak/ProgramRun.h"
#include "support/Pty.h"
#include "support/Session.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using test::kTimeout;
using test::ProgramRun;

// The state of the directory: every file with its bytes.
std::map<std::string, std::string> Snapshot(const ProgramRun& run) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(run.dir->Path())) {
    std::string name = e.path().filename().string();
    if (name != "velm" && name != ".velm.lock") files[name] = test::ReadHostFile(e.path().string());
  }
  return files;
}

std::string Names(const std::map<std::string, std::string>& files) {
  std::string out;
  for (const auto& [name, bytes] : files) out += name + " (" + std::to_string(bytes.size()) + ") ";
  return out;
}

// What follows the end of the alternate screen once the sequences of a
// terminal's reset (title stack, keypad mode, cursor, attributes, carriage
// returns) are taken away: nothing, when the program drew nothing after it.
std::string AfterLeaving(std::string rest) {
  for (const char* seq : {"\x1b[?1049l", "\x1b[23;0;0t", "\x1b[?1l", "\x1b>", "\x1b[?12l",
                          "\x1b[?25h", "\x1b(B", "\x1b[m", "\x1b[39;49m", "\r", "\n"}) {
    for (std::size_t at; (at = rest.find(seq)) != std::string::npos;)
      rest.erase(at, std::strlen(seq));
  }
  return rest;
}

struct Prompt {
  const char* name;
  // From the main menu (item 1 highlighted) to the waiting prompt.
  std::function<void(ProgramRun&)> reach;
};

const std::vector<Prompt>& Prompts() {
  static const std::vector<Prompt> prompts = {
      {"quit question",
       [](ProgramRun& r) { ASSERT_NO_FATAL_FAILURE(r.Key("\x1b", "End program? (Y/N)")); }},
      {"record editor with typed text",
       [](ProgramRun& r) {
         ASSERT_NO_FATAL_FAILURE(r.Key("\r", "Record Entry"));
         r.program->Send("Zed");
         ASSERT_TRUE(r.program->WaitForText("Zed", kTimeout)) << r.Screen();
       }},
      {"save question of the editor",
       [](ProgramRun& r) {
         ASSERT_NO_FATAL_FAILURE(r.Key("\r", "Record Entry"));
         r.program->Send("Zed");
         ASSERT_TRUE(r.program->WaitForText("Zed", kTimeout)) << r.Screen();
         ASSERT_NO_FATAL_FAILURE(r.Key("\x1b", "Save This Entry? (Y/N)"));
       }},
      {"record editor of Edit",
       [](ProgramRun& r) {
         ASSERT_NO_FATAL_FAILURE(r.MenuTo(3));
         ASSERT_NO_FATAL_FAILURE(r.Key("\r", "Pick List"));
         ASSERT_NO_FATAL_FAILURE(r.Key("\r", "Record Editing"));
         r.program->Send("Qx");
         ASSERT_TRUE(r.program->WaitForText("Qx", kTimeout)) << r.Screen();
       }},
      {"pick list",
       [](ProgramRun& r) {
         ASSERT_NO_FATAL_FAILURE(r.MenuTo(4));
         ASSERT_NO_FATAL_FAILURE(r.Key("\r", "Pick List"));
       }},
      {"delete confirmation",
       [](ProgramRun& r) { ASSERT_NO_FATAL_FAILURE(r.UpToDeleteConfirmation()); }},
      {"search phrase",
       [](ProgramRun& r) {
         ASSERT_NO_FATAL_FAILURE(r.MenuTo(6));
         ASSERT_NO_FATAL_FAILURE(r.Key("\r", "Start Search"));
         ASSERT_NO_FATAL_FAILURE(r.Key("\r", "Enter phrase to search, Nothing to abort"));
         r.program->Send("moon");
         ASSERT_TRUE(r.program->WaitForText("moon", kTimeout)) << r.Screen();
       }},
      {"backup question after a delete",
       [](ProgramRun& r) {
         ASSERT_NO_FATAL_FAILURE(r.DeleteFirst());
         ASSERT_NO_FATAL_FAILURE(r.UpToBackupAnswer());
       }},
      {"sort confirmation",
       [](ProgramRun& r) { ASSERT_NO_FATAL_FAILURE(r.UpToSortConfirmation()); }},
      {"sort field menu",
       [](ProgramRun& r) {
         ASSERT_NO_FATAL_FAILURE(r.MenuTo(7));
         // The menu's items show one after another: wait for the one to move to.
         ASSERT_NO_FATAL_FAILURE(r.Key("\r", "Sort Field Setup"));
         ASSERT_NO_FATAL_FAILURE(r.KeyToHighlight("\x1b[B", "Sort Field Setup"));
         ASSERT_NO_FATAL_FAILURE(r.Key("\r", "Artist First Name"));
       }},
      {"new data file name",
       [](ProgramRun& r) {
         ASSERT_NO_FATAL_FAILURE(r.MenuTo(8));
         ASSERT_NO_FATAL_FAILURE(r.Key("\r", "Enter new filename or DIR for existing files."));
         r.program->Send("rock");
         ASSERT_TRUE(r.program->WaitForText("rock", kTimeout)) << r.Screen();
       }},
      {"output menu",
       [](ProgramRun& r) {
         ASSERT_NO_FATAL_FAILURE(r.MenuTo(5));
         ASSERT_NO_FATAL_FAILURE(r.Key("\r", "Output To Printer"));
       }},
  };
  return prompts;
}

// Three discs and every search field set: the program started and brought
// to the prompt.
void StartAtPrompt(ProgramRun& run, const Prompt& prompt) {
  std::string data;
  for (const char* first : {"Ann", "Bob", "Cy"})
    data += test::RecordBytes(test::MakeRecord(first, "Moon", "Blue", "rock", {"moon song"}));
  test::WriteHostFile(run.Path("VELM.DAT"), data);
  test::WriteHostFile(run.Path("VELM.CFG"), std::string("\x01\x01\x1f", 3));
  ASSERT_NO_FATAL_FAILURE(run.Start());
  ASSERT_NO_FATAL_FAILURE(prompt.reach(run));
}

struct Case {
  std::size_t prompt;
  int signal;  // 0: the terminal is hung up instead
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << Prompts()[c.prompt].name << " / " << (c.signal > 0 ? strsignal(c.signal) : "hang-up");
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = Prompts()[info.param.prompt].name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  const char* how = info.param.signal == SIGTERM  ? "SIGTERM"
                    : info.param.signal == SIGHUP ? "SIGHUP"
                    : info.param.signal == SIGINT ? "SIGINT"
                                                  : "hang_up";
  return name + "_" + how;
}

class SignalPromptTest : public ::testing::TestWithParam<Case> {};

TEST_P(SignalPromptTest, EndsInOrderAndLeavesTheFiles) {
  const Prompt& prompt = Prompts()[GetParam().prompt];
  const int sig = GetParam().signal;
  ProgramRun run;
  ASSERT_NO_FATAL_FAILURE(StartAtPrompt(run, prompt));
  // What the files are at the prompt (a delete before it has changed them).
  const auto before = Snapshot(run);
  const std::size_t outputBefore = run.program->Output().size();

  if (sig > 0) {
    run.program->Signal(sig);
  } else {
    run.program->HangUp();
  }
  auto end = run.program->WaitForExit(kTimeout);
  ASSERT_TRUE(end.has_value()) << prompt.name << ": the program did not end" << run.Screen();
  const int expected = 128 + (sig > 0 ? sig : SIGHUP);
  EXPECT_TRUE(end->exited) << prompt.name << ": killed by signal " << end->signal;
  EXPECT_EQ(end->status, expected) << prompt.name;
  EXPECT_EQ(Snapshot(run), before)
      << prompt.name << ": the files changed: " << Names(before) << "-> " << Names(Snapshot(run));

  if (sig != 0) {
    // The terminal is given back: curses' reset and the end of the alternate
    // screen come after the signal, and the modes are a shell's again.
    const std::string tail = run.program->Output().substr(outputBefore);
    const std::size_t left = tail.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos)
        << prompt.name << ": the alternate screen was not left: " << test::VisibleBytes(tail);
    // Nothing is drawn after that: only the keypad's reset may follow.
    EXPECT_EQ(tail.find("\x1b[?1049h", left), std::string::npos) << test::VisibleBytes(tail);
    EXPECT_EQ(AfterLeaving(tail.substr(left)), "") << test::VisibleBytes(tail);
    EXPECT_FALSE(run.program->Screen().AlternateScreen()) << prompt.name;
    EXPECT_TRUE(run.program->LineMode()) << prompt.name << ": the terminal is still raw";
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (std::size_t p = 0; p < Prompts().size(); ++p)
    for (int sig : {SIGTERM, SIGHUP}) cases.push_back({p, sig});
  // A hang-up and SIGINT at prompts that hold a change not yet written.
  for (int sig : {0, SIGINT})
    for (std::size_t p : {1, 2, 3, 5}) cases.push_back({p, sig});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Prompts, SignalPromptTest, ::testing::ValuesIn(AllCases()), CaseName);

// Ctrl+C is Esc: where Esc means something it acts so (the editor asks
// whether to save, a menu or the delete question closes); a question that
// takes only Y or N refuses it.
// The program goes on and no file changes.
TEST(CtrlCAtThePrompts, ActsAsEsc) {
  struct After {
    std::size_t prompt;
    const char* text;
    bool shown;  // the text shows afterwards (else it has gone)
  } cases[] = {
      {1, "Save This Entry? (Y/N)", true},
      {3, "Save This Entry? (Y/N)", true},
      {2, "Save This Entry? (Y/N)", true},
      {0, "End program? (Y/N)", true},
      {5, "DELETE A COMPACT DISC FROM DATA BASE", true},
      {9, "Artist First Name", false},
  };
  for (const After& c : cases) {
    const Prompt& prompt = Prompts()[c.prompt];
    SCOPED_TRACE(prompt.name);
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(StartAtPrompt(run, prompt));
    const auto before = Snapshot(run);
    run.program->Send("\x03");
    if (c.shown) {
      EXPECT_TRUE(run.program->WaitForText(c.text, kTimeout)) << run.Screen();
    } else {
      EXPECT_TRUE(run.program->WaitForTextGone(c.text, kTimeout)) << run.Screen();
    }
    EXPECT_FALSE(run.program->WaitForExit(0.3).has_value()) << "Ctrl+C ended the program";
    EXPECT_EQ(Snapshot(run), before);
  }
}

}  // namespace
}  // namespace velm
