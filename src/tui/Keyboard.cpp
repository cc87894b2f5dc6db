#include "tui/Keyboard.h"

#include <deque>
#include <map>

#include "platform/PcKeys.h"
#include "platform/Video.h"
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

void WaitForAnyPress(double timeoutSeconds) {
  // A hot key ends this wait too; its handler runs at the next look.
  ++gDeferHotKeys;
  try {
    WaitUntil(timeoutSeconds, [] { return !gBuffer.empty() || !gPendingHot.empty(); });
  } catch (...) {
    --gDeferHotKeys;
    throw;
  }
  --gDeferHotKeys;
}

std::string GetKey() {
  while (!ReadKey().empty()) {
  }
  while (true) {
    WaitForKeyOrTimeout(-1);
    std::string key = ReadKey();
    if (!key.empty()) return key;
  }
}

std::string GetValidKey(const std::string& allowed) {
  std::string set = allowed == "ALL" ? CharacterRange(32, 126) : UpCase(allowed);
  while (true) {
    WaitForKeyOrTimeout(-1);
    std::string key = ReadKey();
    if (key.empty()) continue;
    key = UpCaseKey(key);
    if (set.find(key) != std::string::npos) return key;
    Beep();
  }
}

void WaitKey() {
  ++gDeferHotKeys;
  try {
    WaitUntil(-1, [] { return !gBuffer.empty(); });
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
}

}  // namespace velm
