#include "tui/Keyboard.h"

#include <deque>
#include <map>
#include <optional>
#include <utility>

#include "platform/pc/InputEvents.h"
#include "platform/pc/PcKeys.h"
#include "platform/pc/Video.h"
#include "tui/Text.h"

namespace velm {

namespace {

struct Trap {
  bool enabled = false;
  std::function<void()> handler;
};

std::map<int, Trap> gTraps;
std::deque<std::string> gBuffer;  // ordinary keys waiting for a reader
std::deque<int> gPendingHot;      // trapped keys whose handlers have not run
int gDeferHotKeys = 0;            // inside WaitKey's wait
int gMouseWanted = 0;             // MouseKeys alive
std::string gPasteRest;           // ContinuePaste

// Moves every key the console has into the buffer, diverting trapped keys.
void PullKeys() {
  while (true) {
    std::string key = ConsoleReadKey();
    if (key.empty()) return;
    if (IsExtendedKey(key)) {
      auto it = gTraps.find(ScanCodeOf(key));
      if (it != gTraps.end() && it->second.enabled) {
        gPendingHot.push_back(it->first);
        continue;
      }
    }
    if (gMouseWanted == 0 && MouseOf(key)) continue;
    gBuffer.push_back(key);
  }
}

void Look() {
  RunPendingHotKeys();
  if (ConsoleKeyWaiting()) PullKeys();
  RunPendingHotKeys();
}

// Waits until `done` holds or the timeout passes, sleeping in the console.
template <typename Done>
bool WaitUntil(double timeoutSeconds, Done done) {
  double deadline = timeoutSeconds < 0 ? -1 : MonotonicTime() + timeoutSeconds;
  while (true) {
    Look();
    if (done()) return true;
    double left = -1;
    if (deadline >= 0) {
      left = deadline - MonotonicTime();
      if (left <= 0) return false;
    }
    if (ConsoleWaitForKey(left)) PullKeys();
  }
}

}  // namespace

void DefineKeyTrap(int scanCode, std::function<void()> handler) {
  gTraps[scanCode].handler = std::move(handler);
}
void EnableKeyTrap(int scanCode) {
  gTraps[scanCode].enabled = true;
}
void DisableKeyTrap(int scanCode) {
  gTraps[scanCode].enabled = false;
}

void RunPendingHotKeys() {
  if (gDeferHotKeys > 0) return;
  while (!gPendingHot.empty()) {
    int scan = gPendingHot.front();
    gPendingHot.pop_front();
    auto it = gTraps.find(scan);
    if (it != gTraps.end() && it->second.handler) it->second.handler();
  }
}

bool KeyWaiting() {
  Look();
  return !gBuffer.empty();
}

std::string ReadKey() {
  Look();
  if (gBuffer.empty()) return "";
  std::string key = gBuffer.front();
  gBuffer.pop_front();
  return key;
}

bool WaitForKeyOrTimeout(double timeoutSeconds) {
  return WaitUntil(timeoutSeconds, [] { return !gBuffer.empty(); });
}

namespace {

// A paste where a key is wanted: refused with a beep.
bool RefusedPaste(const std::string& key) {
  if (!PasteOf(key)) return false;
  Beep();
  return true;
}

// Refuses the pastes at the front of the buffer.
bool NoPasteFirst() {
  while (!gBuffer.empty() && RefusedPaste(gBuffer.front())) gBuffer.pop_front();
  return !gBuffer.empty();
}

}  // namespace

void WaitForAnyPress(double timeoutSeconds) {
  gPasteRest.clear();
  // A hot key ends this wait too; its handler runs at the next look.
  ++gDeferHotKeys;
  try {
    WaitUntil(timeoutSeconds, [] { return NoPasteFirst() || !gPendingHot.empty(); });
  } catch (...) {
    --gDeferHotKeys;
    throw;
  }
  --gDeferHotKeys;
}

std::string GetKey() {
  gPasteRest.clear();
  while (!ReadKey().empty()) {
  }
  while (true) {
    WaitForKeyOrTimeout(-1);
    std::string key = ReadKey();
    if (!key.empty() && !RefusedPaste(key)) return key;
  }
}

std::string GetValidKey(const std::string& allowed) {
  gPasteRest.clear();
  std::string set = allowed == "ALL" ? CharacterRange(32, 126) : UpCase(allowed);
  while (true) {
    WaitForKeyOrTimeout(-1);
    std::string key = ReadKey();
    if (key.empty()) continue;
    if (RefusedPaste(key)) continue;
    key = UpCaseKey(key);
    if (set.find(key) != std::string::npos) return key;
    Beep();
  }
}

void WaitKey() {
  gPasteRest.clear();
  ++gDeferHotKeys;
  try {
    WaitUntil(-1, [] { return NoPasteFirst(); });
  } catch (...) {
    --gDeferHotKeys;
    throw;
  }
  gBuffer.pop_front();
  --gDeferHotKeys;
  RunPendingHotKeys();
}

void FlushKeyboard() {
  if (ConsoleKeyWaiting()) PullKeys();
  gBuffer.clear();
}

void ResetKeyboard() {
  gTraps.clear();
  gBuffer.clear();
  gPendingHot.clear();
  gDeferHotKeys = 0;
  gMouseWanted = 0;
  gPasteRest.clear();
}

MouseKeys::MouseKeys() {
  ++gMouseWanted;
}
MouseKeys::~MouseKeys() {
  --gMouseWanted;
}

int ClickedItem(const std::string& key, int firstRow, int count, int left, int right) {
  std::optional<MouseEvent> m = MouseOf(key);
  if (!m || m->action != MouseAction::kClick) return 0;
  if (m->col < left || m->col > right || m->row < firstRow || m->row >= firstRow + count) return 0;
  return m->row - firstRow + 1;
}

std::string WheelAsArrow(const std::string& key) {
  std::optional<MouseEvent> m = MouseOf(key);
  if (m && m->action == MouseAction::kWheelUp) return kKeyUp;
  if (m && m->action == MouseAction::kWheelDown) return kKeyDown;
  return key;
}

void ContinuePaste(std::string key) {
  gPasteRest = std::move(key);
}

std::string TakePasteContinuation() {
  return std::exchange(gPasteRest, {});
}

}  // namespace velm
