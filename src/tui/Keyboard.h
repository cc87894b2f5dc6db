#pragma once
// The program's key reader. Hot keys are trapped here: a trapped key is
// consumed the moment it is read from the console and its handler runs before
// the next step of whatever the program is doing (during WaitKey only after
// that wait has ended with an ordinary key).
#include <functional>
#include <string>

namespace velm {

// Key traps by scan code (kScanF1, kScanF2, kScanF10 of PcKeys.h).
void DefineKeyTrap(int scanCode, std::function<void()> handler);
void EnableKeyTrap(int scanCode);
void DisableKeyTrap(int scanCode);

// True when at least one key is waiting.
bool KeyWaiting();
// The next waiting key, or "" at once when none is waiting.
std::string ReadKey();
// Blocks until a key waits or the timeout (seconds) passes; negative: no limit.
bool WaitForKeyOrTimeout(double timeoutSeconds);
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

// Start state: no traps, nothing waiting.
void ResetKeyboard();

}  // namespace velm
