#pragma once
// The program's alerts and questions as data. Every one follows the same
// sequence: save the screen in a slot, take the dialogue's colours, open its
// window, centre its texts, sound the alert beep, read the answer and put the
// screen back.
#include <optional>
#include <string>
#include <vector>

#include "tui/Colors.h"
#include "tui/Draw.h"
#include "tui/ScreenStore.h"

namespace velm {

enum class Opening {
  Explode,  // grows from the centre (ExplodeWindow)
  Draw,     // appears at once (DrawBox)
};

// A dialogue's window on the screen.
struct Window {
  Box box;
  FrameStyle style;
  Opening opening = Opening::Explode;
  Shadow shadow = Shadow::Cast;
};

// One text of a dialogue. A line with a role of its own switches to it, and
// the lines after it keep it. Column 0 centres the text on its row.
struct Line {
  int row;
  std::string text;
  std::optional<Role> role = std::nullopt;
  int col = 0;
};

// What becomes of the dialogue's slot once the answer is in.
enum class AfterAnswer {
  Restore,            // the screen under the dialogue comes back
  RestoreAndRelease,  // the same, the slot marked unused
  Keep,               // the dialogue stays: the caller restores a screen itself
};

struct Alert {
  std::optional<Slot> slot = std::nullopt;  // saved before the window opens; none: nothing saved
  Role role;
  Window window;
  std::vector<Line> lines;
  bool beep = true;  // the alert beep, which sounds only with SoundOn
  AfterAnswer after = AfterAnswer::Restore;
};

// Opens the window in the current colours.
void OpenWindow(const Window& window);
// Writes the lines in order, each in its role when it names one.
void WriteLines(const std::vector<Line>& lines);
// The alert beep: sounds only when SoundOn is 1.
void AlertBeep();

// The sequence up to the answer: the slot saved, the colours, the window,
// the lines and the beep.
void ShowAlert(const Alert& alert);
// Shows the alert, waits for a key in `keys` (GetValidKey) and deals with the
// slot as the alert says. Returns the key, upper-cased.
std::string AskKey(const Alert& alert, const std::string& keys);
// A yes/no question: only Y proceeds.
bool AskYesNo(const Alert& alert);
// Shows the alert and waits for any key (WaitKey) before dealing with the slot.
void ShowMessage(const Alert& alert);

}  // namespace velm
