/*
 * Plays a script to the program as if it were a user at a terminal. Type and the Press and Pass
 * methods append keys, waits and sizes to items_; PollEvent and WaitForKey move the events that
 * are due into pending_, from which PollEvent hands them out. The virtual clock monotonic_
 * advances as waits are consumed, not with real time. Once items_ is empty, a wait that needs more
 * of the script throws ScriptExhausted, which is how a test gets control back.
 */
#include "support/ScriptedConsole.h"

#include <cmath>
#include <map>

#include "platform/pc/InputEvents.h"
#include "platform/pc/PcKeys.h"
#include "platform/terminal/ScreenDiff.h"

namespace velm {

namespace {

const std::map<std::string, std::string>& Names() {
  static const std::map<std::string, std::string> names = [] {
    const std::string enter(1, kEnter), esc(1, kEsc), tab(1, kTab), backspace(1, kBackspace);
    std::map<std::string, std::string> m = {
        {"Enter", enter},           {"Esc", esc},         {"Tab", tab},
        {"Backspace", backspace},   {"BS", backspace},    {"Space", " "},
        {"ShiftTab", kKeyShiftTab}, {"Up", kKeyUp},       {"Down", kKeyDown},
        {"Left", kKeyLeft},         {"Right", kKeyRight}, {"Home", kKeyHome},
        {"End", kKeyEnd},           {"PgUp", kKeyPgUp},   {"PgDn", kKeyPgDn},
        {"Ins", kKeyIns},           {"Del", kKeyDel},
    };
    // The bases lie one below the first key's scan code, so F1 is base + 1.
    for (int f = 1; f <= 10; ++f) {
      m["F" + std::to_string(f)] = ExtendedKey(kScanFBase + f);
      m["ShiftF" + std::to_string(f)] = ExtendedKey(kScanShiftFBase + f);
      m["CtrlF" + std::to_string(f)] = ExtendedKey(kScanCtrlFBase + f);
      m["AltF" + std::to_string(f)] = ExtendedKey(kScanAltFBase + f);
    }
    return m;
  }();
  return names;
}

}  // namespace

InputEvent EventFromName(const std::string& name) {
  // Tested before the name table, so any single character stands for itself, digits and
  // punctuation included.
  if (name.size() == 1) return InputEvent::Key(name);
  if (name.rfind("Click:", 0) == 0) {
    std::size_t comma = name.find(',');
    // In "Click:9,6" the comma is at index 7: substr(6, 1) gives row 9 and substr(8) column 6.
    if (comma == std::string::npos) throw std::invalid_argument("click without a column: " + name);
    return InputEvent::Mouse({MouseAction::kClick, std::stoi(name.substr(6, comma - 6)),
                              std::stoi(name.substr(comma + 1))});
  }
  if (name == "WheelUp") return InputEvent::Mouse({MouseAction::kWheelUp, 1, 1});
  if (name == "WheelDown") return InputEvent::Mouse({MouseAction::kWheelDown, 1, 1});
  if (name == "Untypable") return InputEvent::Untypable();
  if (name == "Resize") return InputEvent::Resize();
  auto it = Names().find(name);
  if (it == Names().end()) throw std::invalid_argument("unknown key name: " + name);
  return InputEvent::Key(it->second);
}

ScriptedConsole::ScriptedConsole() {
  lastShown.cells = BlankImage();
}

// Words are queued as they are parsed, so when a bad word throws, those before it stay in items_.
// New items go behind whatever an earlier script left unread.
void ScriptedConsole::Type(const std::string& script) {
  std::size_t i = 0;
  while (i < script.size()) {
    if (script[i] == ' ') {
      ++i;
      continue;
    }
    bool ahead = false;
    // The mark applies to the next word or to every character of a quoted text; Wait and Size
    // ignore it.
    if (script[i] == '~') {
      ahead = true;
      ++i;
    }
    if (i < script.size() && script[i] == '"') {
      // There is no escape inside quotes: the next quote character ends the text. Spaces in it are
      // keys, unlike those between words.
      std::size_t end = script.find('"', i + 1);
      if (end == std::string::npos) throw std::invalid_argument("unclosed quote in script");
      for (std::size_t k = i + 1; k < end; ++k) PressKey(std::string(1, script[k]), ahead);
      i = end + 1;
      continue;
    }
    std::size_t end = script.find(' ', i);
    if (end == std::string::npos) end = script.size();
    std::string word = script.substr(i, end - i);
    i = end;
    if (word.rfind("Wait:", 0) == 0) {
      PassTime(std::stod(word.substr(5)));
    } else if (word.rfind("Size:", 0) == 0) {
      std::size_t comma = word.find(',');
      if (comma == std::string::npos) throw std::invalid_argument("size without columns: " + word);
      Item item{Item::kSize, {}, 0, false};
      item.newSize = {std::stoi(word.substr(5, comma - 5)), std::stoi(word.substr(comma + 1))};
      items_.push_back(item);
    } else {
      PressEvent(EventFromName(word), ahead);
    }
  }
}

void ScriptedConsole::PressKey(const std::string& key, bool typedAhead) {
  PressEvent(InputEvent::Key(key), typedAhead);
}

void ScriptedConsole::PressEvent(InputEvent event, bool typedAhead) {
  items_.push_back(Item{Item::kKey, std::move(event), 0, typedAhead});
}

void ScriptedConsole::PassTime(double seconds) {
  items_.push_back(Item{Item::kWait, {}, seconds, false});
}

void ScriptedConsole::Show(const ScreenMemory& screen) {
  ++shows;
  // Stored before the hook runs, so onShow can already read lastShown and the new count.
  lastShown = screen;
  if (onShow) onShow(screen);
}

void ScriptedConsole::TakeSizes() {
  // Stops at the first key or wait, so a size takes effect only when the script has got that far.
  while (!items_.empty() && items_.front().kind == Item::kSize) {
    size = items_.front().newSize;
    items_.pop_front();
  }
}

bool ScriptedConsole::WaitForRoom() {
  if (TerminalFits(size)) return true;
  ++roomWaits;
  // Consumes the script until a size fits. Esc gives up, waits only move the clock, and a Resize
  // passes silently because the size itself comes from the Size item. Typed-ahead marks play no
  // part here.
  while (!TerminalFits(size)) {
    if (items_.empty()) throw ScriptExhausted{};
    Item next = items_.front();
    items_.pop_front();
    if (next.kind == Item::kSize) {
      size = next.newSize;
    } else if (next.kind == Item::kWait) {
      monotonic_ += next.seconds;
    } else if (next.event.IsKey() && next.event.key == std::string(1, kEsc)) {
      return false;
    } else if (next.event.kind != InputKind::kResize) {
      ++beeps;  // thrown away, as the terminal does
    }
  }
  return true;
}

void ScriptedConsole::ReleaseTypedAhead() {
  TakeSizes();
  // Only an unbroken run of marked keys is released; a plain key, a wait or a size ends it and
  // holds back the marked keys after it.
  while (!items_.empty() && items_.front().kind == Item::kKey && items_.front().typedAhead) {
    pending_.push_back(std::move(items_.front().event));
    items_.pop_front();
  }
}

// Never takes a plain key from the script: that needs a WaitForKey first, so a program that only
// polls sees just the typed-ahead ones.
std::optional<InputEvent> ScriptedConsole::PollEvent() {
  ReleaseTypedAhead();
  if (pending_.empty()) return std::nullopt;
  InputEvent event = std::move(pending_.front());
  pending_.pop_front();
  return event;
}

// The event stays in pending_ for PollEvent to fetch. A timeout of 0 only looks, and a negative
// one waits without limit, through every Wait in the script.
bool ScriptedConsole::WaitForKey(double timeoutSeconds) {
  ReleaseTypedAhead();
  if (!pending_.empty()) return true;
  if (timeoutSeconds == 0.0) return false;
  double left = timeoutSeconds;
  while (true) {
    TakeSizes();
    if (items_.empty()) throw ScriptExhausted{};
    Item& next = items_.front();
    if (next.kind == Item::kKey) {
      pending_.push_back(std::move(next.event));
      items_.pop_front();
      // Marked keys right behind this one count as typed by now, so they become readable together
      // with it.
      ReleaseTypedAhead();
      return true;
    }
    // A longer wait is split: with a timeout of 60, Wait:90 moves the clock by 60, keeps 30 for
    // the next call and returns false. A wait equal to the timeout is used up instead, so a key
    // right after it still arrives in time.
    if (timeoutSeconds > 0 && next.seconds > left) {
      next.seconds -= left;
      monotonic_ += left;
      return false;
    }
    monotonic_ += next.seconds;
    left -= next.seconds;
    items_.pop_front();
  }
}

double ScriptedConsole::WallSeconds() {
  // 1000 is the starting value of monotonic_, so the day begins at wallStart_, noon (43200). After
  // Wait:60 this gives 43260; the remainder wraps it to 0 at midnight.
  return std::fmod(wallStart_ + (monotonic_ - 1000.0), 86400.0);
}

void ScriptedConsole::Sleep(double seconds) {
  // Moves the clock without using up any Wait of the script; zero or negative values are ignored,
  // so time doesn't run backwards.
  if (seconds > 0) monotonic_ += seconds;
}

void ScriptedConsole::RunShell(const std::string& hostDirectory) {
  ++shells;
  lastShellDirectory = hostDirectory;
  if (shell) shell();
}

}  // namespace velm
