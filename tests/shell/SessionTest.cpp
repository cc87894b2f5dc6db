// Whole sessions of the program shell: start, the main menu, hot keys and the end.
#include <gtest/gtest.h>

#include "platform/pc/InputEvents.h"
#include "platform/pc/Video.h"
#include "shell/Shell.h"
#include "support/Session.h"
#include "tui/State.h"

namespace velm {
namespace {

using test::kStillWaiting;
using test::Session;

// The text must fill the whole 80-column row, because it is compared with all of row 25: 33
// characters on the left, 35 spaces and 12 characters on the right.
const std::string kStatusLine =
    " <F1> Sound  <F2> DOS  <Esc> Quit" + std::string(35, ' ') + "<F10> About ";

TEST(Start, EscOnTheWelcomeScreenEndsAtOnce) {
  Session s;
  EXPECT_EQ(s.Run("Esc"), 0);
  EXPECT_EQ(s.console.giveBacks, 1);
  EXPECT_FALSE(s.ScreenHas("<F1> Sound"));  // the main screen never appeared
  EXPECT_FALSE(s.Exists("VELM.DAT"));
}

TEST(Start, WelcomeScreenTitleAndColours) {
  Session s;
  // With no keys to read, the program stops at its first wait. Run then gives kStillWaiting
  // instead of an exit status, and the screen can be examined as it stands.
  EXPECT_EQ(s.Run(""), kStillWaiting);
  std::string bar = s.Row(3, 2, 78);
  // The row is read from column 2, so offset 24 is screen column 26. The title has 29 characters,
  // which leaves 24 blanks before it and 25 after it in the 78.
  EXPECT_EQ(bar.find("Welcome to VELM, Velmora 2.0a"), 24u);
  EXPECT_EQ(bar.size(), 78u);
  // The high four bits of an attribute are the background and the low four the foreground, so 0x74
  // is 4 on 7.
  EXPECT_EQ(s.Attr(3, 2), 0x74);   // red on light grey
  EXPECT_EQ(s.Attr(2, 40), 0x4F);  // bright white on red
  EXPECT_EQ(s.Char(1, 1), 201);
  EXPECT_EQ(s.Row(23, 29, 25), "Press any key to continue");
  EXPECT_EQ(s.Attr(23, 29), 0x4E);
}

TEST(Start, SixtySecondsWithoutAKeyReachTheMainScreen) {
  Session s;
  EXPECT_EQ(s.Run("Wait:59"), kStillWaiting);
  EXPECT_FALSE(s.ScreenHas("<F1> Sound"));
  // A new session starts the wait from zero; 59 and 61 seconds lie on either side of the limit.
  Session t;
  EXPECT_EQ(t.Run("Wait:61"), kStillWaiting);
  EXPECT_EQ(t.Row(25), kStatusLine);
}

TEST(Start, HotKeyOnTheWelcomeScreenRunsAndGoesOn) {
  Session s;
  // F1 must both switch the sound and leave the welcome screen. If it only switched the sound, Esc
  // would still meet the welcome screen and end the run with 0.
  EXPECT_EQ(s.Run("F1 Esc"), kStillWaiting);  // Esc opens the quit question
  EXPECT_EQ(SoundOn, 0);
  EXPECT_TRUE(s.ScreenHas("End program? (Y/N)"));
  EXPECT_EQ(s.console.beeps, 0);  // sound is off
}

TEST(Start, RefusedOutsideItsOwnDirectory) {
  Session s;
  test::Session other;
  s.console.Type("Enter");
  // This test calls RunProgram directly instead of Session::Run, so it has to queue the key and
  // install the console itself first.
  InstallConsole(&s.console);
  int status = RunProgram(ProgramSetup{"", s.dir, other.dir});
  EXPECT_EQ(status, 1);
  // The message is matched letter for letter, spelling included, but other output may stand before
  // or after it.
  EXPECT_NE(s.console.echoed.find(
                "VELM must run in resident dirctory. VELM.EXE not found in this directory.\n"
                "Start velm in its own directory, or name the catalogue with --dir DIR."),
            std::string::npos)
      << s.console.echoed;
  EXPECT_EQ(s.console.beeps, 1);
  EXPECT_EQ(s.console.shows, 0);
  EXPECT_TRUE(s.Files().empty());
}

// Too small at the start: the notice the terminal shows, a wait for it to
// grow, and then the program as always; Esc gives up with status 0.
TEST(Start, TooSmallWaitsForTheTerminalToGrow) {
  // Each size falls short in one direction only: the first has enough rows but 79 columns, the
  // second enough columns but 23 rows.
  for (TerminalSize small : {TerminalSize{25, 79}, TerminalSize{23, 100}}) {
    SCOPED_TRACE(std::to_string(small.rows) + " x " + std::to_string(small.cols));
    Session given;
    given.console.size = small;
    EXPECT_EQ(given.Run("x Esc"), 0);
    EXPECT_EQ(given.console.roomWaits, 1);
    EXPECT_EQ(given.console.beeps, 1);  // for the x
    EXPECT_EQ(given.console.shows, 0);
    EXPECT_TRUE(given.Files().empty());  // not even the lock

    Session grown;
    grown.console.size = small;
    EXPECT_EQ(grown.Run("x Size:25,80 Enter"), kStillWaiting);
    EXPECT_EQ(grown.console.beeps, 1);
    // The Enter after the growth leaves the welcome screen.
    EXPECT_EQ(grown.Row(25), kStatusLine);
  }
}

TEST(MainScreen, GoldenCells) {
  Session s;
  ASSERT_EQ(s.Run("Enter"), kStillWaiting);
  // The grid background.
  EXPECT_EQ(s.Char(1, 1), 218);
  EXPECT_EQ(s.Char(1, 2), 194);
  EXPECT_EQ(s.Char(2, 1), 195);
  EXPECT_EQ(s.Char(2, 2), 197);
  EXPECT_EQ(s.Char(24, 80), 180);
  EXPECT_EQ(s.Attr(2, 2), 0x3F);
  EXPECT_EQ(s.Char(10, 79), 197);
  // Status line.
  EXPECT_EQ(s.Row(25), kStatusLine);
  EXPECT_EQ(s.Attr(25, 1), 0x70);
  EXPECT_EQ(s.Attr(25, 80), 0x70);
  // Title box with its shadow.
  EXPECT_EQ(s.Char(3, 15), 201);
  EXPECT_EQ(s.Char(5, 65), 188);
  EXPECT_EQ(s.Row(4, 35, 13), "Velmora  2.0a");
  EXPECT_EQ(s.Attr(4, 35), 0x1F);
  // The shadow falls to the right of the box and below it. The box ends at row 5, column 65, so
  // column 66 and row 6 are already in shadow.
  EXPECT_EQ(s.Attr(4, 66), 0x08);
  EXPECT_EQ(s.Attr(6, 17), 0x08);
  // The grid character is still there under the shadow: only the attribute changes.
  EXPECT_EQ(s.Char(6, 17), 197);
  // The menu: frame, hint, title, items, highlight and the help box.
  EXPECT_EQ(s.Char(8, 4), 201);
  // The frame runs from column 4 to 16 and from row 8 to 18, which leaves 11 columns for the text
  // and rows 9 to 17 for the nine items.
  EXPECT_EQ(s.Char(18, 16), 188);
  EXPECT_EQ(s.Row(8, 5, 6), "<Menu>");
  EXPECT_EQ(s.Row(18, 5, 10), std::string("<\x18\x19 Enter>"));
  EXPECT_EQ(s.Row(9, 5, 11), " Add       ");
  EXPECT_EQ(s.Attr(9, 5), 0x0F);
  EXPECT_EQ(s.Row(10, 5, 11), " Delete    ");
  EXPECT_EQ(s.Attr(10, 5), 0x6E);
  EXPECT_EQ(s.Row(13, 5, 11), std::string(" Print \xC4\x1A  "));
  EXPECT_EQ(s.Row(14, 5, 11), std::string(" Search \xC4\x1A "));
  EXPECT_EQ(s.Char(8, 21), 201);
  EXPECT_EQ(s.Char(18, 76), 188);
  EXPECT_EQ(s.Attr(8, 22), 0x2F);
  // Help lines are 52 wide, here 10 + 31 + 11, and start at column 23, one column inside the
  // frame.
  EXPECT_EQ(s.Row(9, 23, 52), "          ADD A COMPACT DISC TO DATA BASE" + std::string(11, ' '));
  EXPECT_EQ(s.Attr(9, 23), 0x20);  // black on green
  EXPECT_EQ(s.Attr(19, 78), 0x08);
}

TEST(MainScreen, HelpPagesFollowTheHighlightAndFillAllNineLines) {
  for (int item = 1; item <= 9; ++item) {
    Session s;
    std::string keys = "Enter";
    // The highlight starts on item 1, so item n takes n - 1 presses of Down.
    for (int i = 1; i < item; ++i) keys += " Down";
    ASSERT_EQ(s.Run(keys), kStillWaiting);
    std::vector<std::string> page = HelpPage(item);
    for (int row = 9; row <= 17; ++row) EXPECT_EQ(s.Row(row, 23, 52), page[row - 9]) << item;
    EXPECT_EQ(s.Attr(8 + item, 5), 0x0F);
  }
  // The loop compares the screen with HelpPage itself and would miss a change to the text, so two
  // lines are also checked against literals. Both are padded to 52: 42 + 10 here, 27 + 25 below.
  EXPECT_EQ(HelpPage(9)[6], "the hands of time. This decision is final!" + std::string(10, ' '));
  EXPECT_EQ(HelpPage(6)[5], "such as artist or catagory." + std::string(25, ' '));
}

TEST(MainMenu, WrapsAroundAndIgnoresOtherKeys) {
  Session s;
  ASSERT_EQ(s.Run("Enter Up"), kStillWaiting);
  // MenuPos belongs to no session and holds what the latest run left, so it must be read before
  // the next session runs.
  EXPECT_EQ(MenuPos, 9);
  Session t;
  ASSERT_EQ(t.Run("Enter Up Down a Home PgDn End F5"), kStillWaiting);
  EXPECT_EQ(MenuPos, 1);
  EXPECT_EQ(t.Attr(9, 5), 0x0F);
}

TEST(MainMenu, MonochromeHighlightIsReverse) {
  Session s;
  ASSERT_EQ(s.Run("Enter Down", "/m"), kStillWaiting);
  EXPECT_EQ(IsColor, 0);
  EXPECT_EQ(s.Attr(10, 5), 0x70);
  EXPECT_EQ(s.Attr(9, 5), 0x07);
  EXPECT_EQ(s.Attr(25, 1), 0x07);
  // Monochrome is reached in two ways: by the /m option above, and here by a console without
  // colours and no option.
  Session t;
  t.console.colors = false;
  ASSERT_EQ(t.Run("Enter"), kStillWaiting);
  EXPECT_EQ(IsColor, 0);
  EXPECT_EQ(t.Attr(9, 5), 0x70);
}

TEST(Quit, EscThenNLeavesTheScreenExactlyAsBefore) {
  Session s;
  ASSERT_EQ(s.Run("Enter Down Down"), kStillWaiting);
  // ReadScreenImage takes no session and reads the current screen, so the image must be kept
  // before the second run draws over it.
  ScreenImage before = ReadScreenImage();
  Session t;
  ASSERT_EQ(t.Run("Enter Down Down Esc N"), kStillWaiting);
  EXPECT_EQ(ReadScreenImage(), before);
  EXPECT_EQ(MenuPos, 3);
}

TEST(Quit, QuestionBeepsAndOnlyYorNAnswers) {
  Session s;
  ASSERT_EQ(s.Run("Enter Esc x"), kStillWaiting);
  EXPECT_EQ(s.Row(12, 9, 65), "Program termination selected by ESC key press. End program? (Y/N)");
  EXPECT_EQ(s.Attr(12, 9), 0x1E);
  EXPECT_EQ(s.console.beeps, 2);  // the question, then the refused x
  Session t;
  EXPECT_EQ(t.Run("Enter Esc y"), 0);
}

TEST(Quit, QuitEndsWithTheStartScreenBack) {
  Session s;
  // Up from item 1 wraps to item 9, and Enter there ends the program without the question that Esc
  // brings.
  EXPECT_EQ(s.Run("Enter Up Enter"), 0);
  EXPECT_EQ(s.console.giveBacks, 1);
  // Row 5 held the bottom of the title box, so a blank row shows that the main screen is gone.
  EXPECT_EQ(s.Row(5), std::string(80, ' '));
}

TEST(HotKeys, F1TwiceRestoresTheSound) {
  Session s;
  ASSERT_EQ(s.Run("Enter F1 F1 Esc"), kStillWaiting);
  EXPECT_EQ(SoundOn, 1);
  // The one beep comes from the quit question; with F1 pressed only once, the same question is
  // silent.
  EXPECT_EQ(s.console.beeps, 1);
  Session t;
  ASSERT_EQ(t.Run("Enter F1 Esc"), kStillWaiting);
  EXPECT_EQ(t.console.beeps, 0);
}

TEST(HotKeys, AboutBoxIgnoresF10ClosesOnF2AndLetsF1Toggle) {
  Session s;
  ASSERT_EQ(s.Run("Enter"), kStillWaiting);
  ScreenImage menu = ReadScreenImage();
  Session t;
  ASSERT_EQ(t.Run("Enter F10 F10 F1"), kStillWaiting);
  EXPECT_EQ(t.Row(10, 31, 21), "VELM - Velmora  v2.0a");
  EXPECT_EQ(t.Attr(10, 25), 0x17);
  EXPECT_EQ(t.Char(8, 15), 201);
  EXPECT_EQ(SoundOn, 0);
  Session u;
  ASSERT_EQ(u.Run("Enter F10 F2"), kStillWaiting);
  EXPECT_EQ(ReadScreenImage(), menu);
  EXPECT_EQ(u.console.shells, 0);  // F2 only closed the box
}

TEST(HotKeys, ShellGivesTheTerminalBackAndRestoresTheScreen) {
  Session s;
  ASSERT_EQ(s.Run("Enter Down"), kStillWaiting);
  ScreenImage menu = ReadScreenImage();
  Session t;
  t.console.shell = [&t] { t.WriteFile("~QNTEMP.SWP", "x"); };
  ASSERT_EQ(t.Run("Enter Down F2"), kStillWaiting);
  EXPECT_EQ(t.console.shells, 1);
  EXPECT_EQ(t.console.lastShellDirectory, t.dir);
  EXPECT_NE(t.console.echoed.find("Type EXIT to resume VELM"), std::string::npos);
  // The program is still waiting, so this is the shell's hand-over and not the one at the end.
  EXPECT_EQ(t.console.giveBacks, 1);
  EXPECT_EQ(t.console.takeBacks, 2);  // at start and after the shell
  EXPECT_FALSE(t.Exists("~QNTEMP.SWP"));
  EXPECT_EQ(ReadScreenImage(), menu);
}

TEST(MainMenuMouse, AClickChoosesTheItemAndTheWheelMoves) {
  {
    // Items from row 9, columns 5 on: a click on " Add" opens the form.
    Session s;
    EXPECT_EQ(s.Run("Enter Click:9,6"), kStillWaiting);
    EXPECT_TRUE(s.ScreenHas("Record Entry")) << s.ScreenDump();
  }
  {
    Session s;
    // From item 1 the steps lead to 2, 3, 2 and 3.
    EXPECT_EQ(s.Run("Enter WheelDown WheelDown WheelUp WheelDown"), kStillWaiting);
    EXPECT_EQ(MenuPos, 3);
  }
  {
    // A click beside the items, on the help panel or the frame does nothing.
    Session s;
    // Down comes first so that a click wrongly taken for item 1 would show in MenuPos. The first
    // click is level with item 4 but on the help panel, the next two hit the top and bottom frame,
    // and the last is left of the frame.
    EXPECT_EQ(s.Run("Enter Down Click:12,30 Click:8,6 Click:18,6 Click:9,2"), kStillWaiting);
    EXPECT_EQ(MenuPos, 2);
    EXPECT_TRUE(s.ScreenHas("<F1> Sound"));
    EXPECT_FALSE(s.ScreenHas("Record Entry"));
  }
}

TEST(QuitPromptPaste, APasteNeitherAnswersNorEnds) {
  Session s;
  s.console.Type("Enter Esc");
  // The paste is queued between Esc and N, so it arrives while the question is open. Taken as a
  // typed key, its Y would end the program before N is read.
  s.console.PressEvent(InputEvent::Paste({false, "Y"}));
  EXPECT_EQ(s.Run("N"), kStillWaiting);
  EXPECT_TRUE(s.ScreenHas("<F1> Sound"));
  EXPECT_FALSE(s.ScreenHas("End program?"));
  EXPECT_EQ(s.console.beeps, 2);  // the question's alert, and the refused paste
}

}  // namespace
}  // namespace velm
