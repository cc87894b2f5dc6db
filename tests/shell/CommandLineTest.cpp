// The command line as the program reads it; the built program's answers
// without a terminal are in ProgramTmuxTest.
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

using Action = CommandLine::Action;

// The rows pin down precedence as well as spelling: --version wins over the unknown option after
// it, while --print-dir still lets a later -h or -z decide the outcome. A lone "-" counts as a
// word, and words are joined by one space with their case kept, so x and /m give "x /m".
TEST(CommandLineTest, OptionsAndTheProgramsOwnWords) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string words;
  } cases[] = {
      {{}, Action::kRun, ""},
      {{"/M"}, Action::kRun, "/M"},
      {{"x", "/m"}, Action::kRun, "x /m"},
      {{"-h"}, Action::kHelp, ""},
      {{"--help"}, Action::kHelp, ""},
      {{"/M", "-V"}, Action::kVersion, ""},
      {{"--version", "--bogus"}, Action::kVersion, ""},
      {{"-x"}, Action::kUsageError, ""},
      {{"/M", "--colour"}, Action::kUsageError, ""},
      {{"-"}, Action::kRun, "-"},
      {{"--print-dir"}, Action::kPrintDirectory, ""},
      {{"--print-dir", "-h"}, Action::kHelp, ""},
      {{"--print-dir", "-z"}, Action::kUsageError, ""},
  };
  for (const auto& c : cases) {
    CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << testing::PrintToString(c.args);
    // Rows with another action hold "" only as filler; {"/M", "-V"} says nothing about what
    // programWords contains.
    if (c.action == Action::kRun) {
      EXPECT_EQ(line.programWords, c.words);
    }
  }
  EXPECT_EQ(ParseCommandLine({"-q"}).error, "unknown option -q");
}

TEST(CommandLineTest, TheHelpNamesEveryKeyAndSetting) {
  std::string help = UsageText();
  // The search is literal, so case and spacing count.
  for (const char* word :
       {"-h, --help", "-V, --version", "/M", "EXIT", "Ctrl+C", "Ctrl+L", "Ctrl+Z", "keypad",
        "Paste", "Mouse", "Shift-drag", "VELM_COLORS", "VELM_MOUSE", "VELM_SHELL=1", "VELM_PRINTER",
        "ESCDELAY", "SSH_CONNECTION", "NO_COLOR", "must be a terminal"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  // With a signed plain char, bytes from 0x80 up would be negative and pass the comparison.
  for (unsigned char c : help) EXPECT_LT(c, 0x80) << "the help is plain ASCII";
}

}  // namespace
}  // namespace velm
