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
std::deque<InputEvent> gBuffer;       // ordinary events waiting for a reader
std::deque<int> gPendingHot;          // trapped keys whose handlers have not run
int gDeferHotKeys = 0;                // inside WaitKey's wait
std::optional<PasteText> gPasteRest;  // ContinuePaste

// Moves every event the console has into the buffer, diverting trapped keys.
void PullEvents() {
  while (std::optional<InputEvent> event = ConsoleReadEvent()) {
    if (event->IsKey() && IsExtendedKey(event->key)) {
      auto it = gTraps.find(ScanCodeOf(event->key));
      if (it != gTraps.end() && it->second.enabled) {
        gPendingHot.push_back(it->first);
        continue;
      }
    }
    gBuffer.push_back(std::move(*event));
  }
}

void Look() {
  RunPendingHotKeys();
  if (ConsoleKeyWaiting()) PullEvents();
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
    if (ConsoleWaitForKey(left)) PullEvents();
  }
}

// The events a waiting key reader refuses with a beep: a paste and an
// untypable character. A mouse report and a resize pass by in silence.
bool RefusedWithABeep(const InputEvent& event) {
  return event.kind == InputKind::kPaste || event.kind == InputKind::kUntypable;
}

// Drops the events at the front of the buffer that are no key (a mouse
// report too, unless `mouse`), with a beep for each refused one when
// `refuse`. True when a key (or a mouse report) is left in front.
bool KeyFirst(bool refuse, bool mouse = false) {
  while (!gBuffer.empty()) {
    const InputEvent& e = gBuffer.front();
    if (e.IsKey() || (mouse && e.kind == InputKind::kMouse)) return true;
    if (refuse && RefusedWithABeep(e)) Beep();
    gBuffer.pop_front();
  }
  return false;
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
    // Removed before its handler runs, so a handler that reads keys and comes back here does not
    // start the same hot key again.
    gPendingHot.pop_front();
    auto it = gTraps.find(scan);
    if (it != gTraps.end() && it->second.handler) it->second.handler();
  }
}

bool KeyWaiting() {
  Look();
  return KeyFirst(false);
}

std::string ReadKey() {
  Look();
  if (!KeyFirst(false)) return "";
  std::string key = std::move(gBuffer.front().key);
  gBuffer.pop_front();
  return key;
}

std::optional<InputEvent> ReadEvent() {
  Look();
  if (gBuffer.empty()) return std::nullopt;
  InputEvent event = std::move(gBuffer.front());
  gBuffer.pop_front();
  return event;
}

bool WaitForInput(double timeoutSeconds) {
  return WaitUntil(timeoutSeconds, [] { return !gBuffer.empty(); });
}

void WaitForAnyPress(double timeoutSeconds) {
  gPasteRest.reset();
  // A hot key ends this wait too; its handler runs at the next look.
  ++gDeferHotKeys;
  try {
    WaitUntil(timeoutSeconds, [] { return KeyFirst(true) || !gPendingHot.empty(); });
  } catch (...) {
    --gDeferHotKeys;
    throw;
  }
  --gDeferHotKeys;
}

namespace {

// Discards what was typed ahead, then waits for a key (or, with `mouse`, a
// mouse report) and takes it.
InputEvent NextPress(bool mouse) {
  gPasteRest.reset();
  Look();
  gBuffer.clear();
  WaitUntil(-1, [mouse] { return KeyFirst(true, mouse); });
  InputEvent event = std::move(gBuffer.front());
  gBuffer.pop_front();
  return event;
}

}  // namespace

std::string GetKey() {
  return NextPress(false).key;
}

InputEvent GetKeyOrMouse() {
  return NextPress(true);
}

std::string GetValidKey(const std::string& allowed) {
  gPasteRest.reset();
  std::string set = allowed == "ALL" ? CharacterRange(32, 126) : UpCase(allowed);
  while (true) {
    WaitUntil(-1, [] { return KeyFirst(true); });
    std::string key = UpCaseKey(gBuffer.front().key);
    gBuffer.pop_front();
    if (set.find(key) != std::string::npos) return key;
    Beep();
  }
}

void WaitKey() {
  gPasteRest.reset();
  ++gDeferHotKeys;
  try {
    WaitUntil(-1, [] { return KeyFirst(true); });
  } catch (...) {
    --gDeferHotKeys;
    throw;
  }
  gBuffer.pop_front();
  --gDeferHotKeys;
  RunPendingHotKeys();
}

void FlushKeyboard() {
  if (ConsoleKeyWaiting()) PullEvents();
  gBuffer.clear();
}

void ResetKeyboard() {
  gTraps.clear();
  gBuffer.clear();
  gPendingHot.clear();
  gDeferHotKeys = 0;
  gPasteRest.reset();
}

int ClickedItem(const InputEvent& event, int firstRow, int count, int left, int right) {
  if (event.kind != InputKind::kMouse || event.mouse.action != MouseAction::kClick) return 0;
  const MouseEvent& m = event.mouse;
  if (m.col < left || m.col > right || m.row < firstRow || m.row >= firstRow + count) return 0;
  return m.row - firstRow + 1;
}

std::string WheelAsArrow(const InputEvent& event) {
  if (event.IsKey()) return event.key;
  if (event.kind != InputKind::kMouse) return {};
  if (event.mouse.action == MouseAction::kWheelUp) return kKeyUp;
  if (event.mouse.action == MouseAction::kWheelDown) return kKeyDown;
  return {};
}

void ContinuePaste(PasteText rest) {
  gPasteRest = std::move(rest);
}

std::optional<PasteText> TakePasteContinuation() {
  return std::exchange(gPasteRest, std::nullopt);
}

}  // namespace velm
