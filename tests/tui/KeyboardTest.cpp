/*
 * Checks how the keyboard readers differ in what they do with keys typed ahead, hot keys and
 * events that are not keys. Scripted input is queued on the fixture's console and then read back;
 * a tilde marks a key as already waiting. Beep counts add up through a test, so later expectations
 * include earlier beeps.
 */
#include "tui/Keyboard.h"

#include <gtest/gtest.h>

#include "support/TuiFixture.h"
#include "tui/Text.h"

namespace velm {
namespace {

using Keyboard = test::TuiFixture;

TEST_F(Keyboard, GetKeyDiscardsTypeAhead) {
  console.Type("~a ~b ~c x");
  EXPECT_EQ(GetKey(), "x");
}

TEST_F(Keyboard, WaitKeyTakesAKeyAlreadyWaiting) {
  console.Type("~a b");
  WaitKey();
  EXPECT_EQ(GetKey(), "b");
}

TEST_F(Keyboard, GetValidKeyUpCasesAndRefusesWithABeepEvenWithSoundOff) {
  SoundOn = 0;
  // x is outside the set and Up is no character in it, so each costs a beep before y is returned
  // as "Y".
  console.Type("x Up y");
  EXPECT_EQ(GetValidKey("YN"), "Y");
  EXPECT_EQ(console.beeps, 2);
  console.Type("a");
  // With no acceptable key the reader goes on asking until the script runs out, and the console's
  // exception ends the call.
  EXPECT_THROW(GetValidKey(""), ScriptExhausted);  // an empty set refuses every key
  EXPECT_EQ(console.beeps, 3);
}

// Unlike GetKey, this reader accepts an answer typed before the question.
TEST_F(Keyboard, GetValidKeyKeepsTypeAhead) {
  console.Type("~n");
  EXPECT_EQ(GetValidKey("YN"), "N");
}

TEST_F(Keyboard, HotKeyIsConsumedAndRunsWhileGetKeyWaits) {
  int runs = 0;
  DefineKeyTrap(59, [&] { ++runs; });
  EnableKeyTrap(59);
  console.Type("F1 q");
  EXPECT_EQ(GetKey(), "q");
  EXPECT_EQ(runs, 1);
}

// Defining a trap does not switch it on, so the first F10 is returned as a key. Shift+F10 has its
// own code, 93, and does not match the trap on 68.
TEST_F(Keyboard, DisabledOrModifiedHotKeyIsAnOrdinaryKey) {
  int runs = 0;
  DefineKeyTrap(68, [&] { ++runs; });
  console.Type("F10 ShiftF10");
  EXPECT_EQ(GetKey(), kKeyF10);
  EnableKeyTrap(68);
  EXPECT_EQ(GetKey(), ExtendedKey(93));
  EXPECT_EQ(runs, 0);
}

TEST_F(Keyboard, WaitKeyDefersTheHotKeyUntilTheWaitEndsWithAnOrdinaryKey) {
  int runs = 0;
  bool ordinaryKeyPressedFirst = false;
  DefineKeyTrap(68, [&] {
    ++runs;
    // The script is finished just when z has been taken, so this records whether the handler ran
    // after that key.
    ordinaryKeyPressedFirst = console.ScriptDone();
  });
  EnableKeyTrap(68);
  console.Type("F10 z");
  WaitKey();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(ordinaryKeyPressedFirst);
  EXPECT_FALSE(KeyWaiting());  // z was the key WaitKey took
}

TEST_F(Keyboard, FlushThrowsAwayTypeAhead) {
  console.Type("~a ~b c");
  FlushKeyboard();
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(GetKey(), "c");
}

// The press ends the wait but stays unread: the hot key's handler runs in the ReadKey that
// follows, which returns an empty string.
TEST_F(Keyboard, WaitForAnyPressEndsOnAHotKeyOrTheTimeout) {
  int runs = 0;
  DefineKeyTrap(59, [&] { ++runs; });
  EnableKeyTrap(59);
  console.Type("Wait:10 F1");
  double start = MonotonicTime();
  WaitForAnyPress(60);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(runs, 1);
  EXPECT_NEAR(MonotonicTime() - start, 10, 0.01);
  // The scripted pause outlasts the limit, so the wait ends at 60 seconds without a press.
  console.Type("Wait:100");
  start = MonotonicTime();
  WaitForAnyPress(60);
  EXPECT_NEAR(MonotonicTime() - start, 60, 0.01);
}

TEST_F(Keyboard, KeyReadersTakeKeysAloneAndRefuseAPasteOrAnUntypableWithABeep) {
  // Each reader in turn meets a paste, an untypable character, a click, the
  // wheel and a resize before its key: the first two beep, the rest pass.
  const auto others = [this] {
    // The pasted text is itself a valid answer for GetValidKey("YN") below, yet it must be refused
    // and the typed y taken.
    console.PressEvent(InputEvent::Paste({false, "Y"}));
    console.Type("Untypable Click:3,3 WheelDown Resize");
  };
  others();
  console.Type("x");
  EXPECT_EQ(GetKey(), "x");
  EXPECT_EQ(console.beeps, 2);
  others();
  console.Type("y");
  EXPECT_EQ(GetValidKey("YN"), "Y");
  EXPECT_EQ(console.beeps, 4);
  others();
  console.Type("z");
  WaitKey();
  EXPECT_EQ(console.beeps, 6);
  EXPECT_TRUE(console.ScriptDone());
  // Waiting, unread: the non-blocking readers pass them by in silence.
  console.PressEvent(InputEvent::Paste({false, "Y"}), true);
  console.Type("~Untypable ~Click:3,3 ~Resize ~q");
  // The q behind the other events is what counts as waiting; once it is read, nothing is.
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKey(), "q");
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(console.beeps, 6);
}

TEST_F(Keyboard, TheMenusReaderTakesTheMouseAndKeys) {
  console.PressEvent(InputEvent::Paste({false, "a"}));
  console.Type("Untypable Resize Click:4,7");
  InputEvent click = GetKeyOrMouse();
  EXPECT_EQ(click.kind, InputKind::kMouse);
  // The click is on row 4, column 7; with the items starting on row 3, that is the second one.
  EXPECT_EQ(ClickedItem(click, 3, 2, 5, 10), 2);
  EXPECT_EQ(ClickedItem(click, 3, 1, 5, 10), 0);  // below the items
  EXPECT_EQ(ClickedItem(click, 3, 2, 8, 10), 0);  // left of them
  EXPECT_EQ(console.beeps, 2);
  console.Type("~Click:1,1 WheelUp");
  EXPECT_EQ(WheelAsArrow(GetKeyOrMouse()), kKeyUp);  // the click typed ahead is gone
  console.Type("Down");
  EXPECT_EQ(WheelAsArrow(GetKeyOrMouse()), kKeyDown);
}

}  // namespace
}  // namespace velm
