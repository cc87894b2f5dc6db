#pragma once
// The program's key reader. Hot keys are trapped here: a trapped key is
// consumed the moment it is read from the console and its handler runs before
// the next step of whatever the program is doing (during WaitKey only after
// that wait has ended with an ordinary key).
#include <functional>
#include <optional>
#include <string>

#include "platform/pc/InputEvents.h"

namespace velm {

// Key traps by scan code (kScanF1, kScanF2, kScanF10 of PcKeys.h).
void DefineKeyTrap(int scanCode, std::function<void()> handler);
void EnableKeyTrap(int scanCode);
void DisableKeyTrap(int scanCode);

// True when at least one key is waiting.
bool KeyWaiting();
// The next waiting key, or "" at once when none is waiting.
std::string ReadKey();
// Blocks until any key is pressed, a hot key included, or the timeout passes.
void WaitForAnyPress(double timeoutSeconds);

// Discards keys typed ahead, then waits for a new key and returns it.
std::string GetKey();
// Waits for a key in the allowed set (exactly "ALL": codes 32-126) and returns
// it upper-cased; every other key beeps (whatever SoundOn says).
std::string GetValidKey(const std::string& allowed);
// Waits for one key and discards it; a key already waiting satisfies it.
void WaitKey();
// Discards every key waiting; does not wait.
void FlushKeyboard();

// Runs the handlers of hot keys already pressed (between two steps).
void RunPendingHotKeys();

// The console delivers events (InputEvents.h); the key readers above take
// keys alone. A paste is text for a field (EditField takes it) and a
// character the PC cannot type is typed nowhere: GetKey, GetValidKey,
// WaitKey and WaitForAnyPress refuse either with a beep and go on waiting,
// so a paste never answers a question or closes a dialogue. Mouse reports
// and resizes pass them by. KeyWaiting and ReadKey pass every event that is
// no key by, silently.
//
// The readers of events: the field editor (ReadEvent and WaitForInput), the
// menus and the pick list (GetKeyOrMouse).

// The next waiting event of any kind, or none at once.
std::optional<InputEvent> ReadEvent();
// Blocks until an event of any kind waits or the timeout (seconds) passes;
// negative: no limit.
bool WaitForInput(double timeoutSeconds);
// GetKey for the readers that take the mouse too: discards what was typed
// ahead, then waits for a key or a mouse report. Pastes and untypable
// characters are refused with a beep, resizes passed by.
InputEvent GetKeyOrMouse();

// For a column of `count` items on the rows from firstRow, between the
// columns left and right: the item (1-count) a click landed on, else 0.
int ClickedItem(const InputEvent& event, int firstRow, int count, int left, int right);
// The key of an event, with the wheel as Up and Down; empty for any other
// event.
std::string WheelAsArrow(const InputEvent& event);

// The rest of a paste that goes on in the next field of a form. Only the
// next field editor takes it: the flush between two fields leaves it, and
// any other key reader drops it.
void ContinuePaste(PasteText rest);
std::optional<PasteText> TakePasteContinuation();

// Start state: no traps, nothing waiting.
void ResetKeyboard();

}  // namespace velm
