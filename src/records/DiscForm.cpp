/*
 * Runs the disc search over the record form, lets the user pick a candidate and fills Rec from it.
 * FillFormFromDisc hands EscPressed and ShowWorking to FindDisc as callbacks, so the search can be
 * stopped and can report what it is doing. The second screen slot holds the form while windows
 * cover it, and each save is matched by a restore before the next window uses the slot.
 */
#include "records/DiscForm.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/pc/PcKeys.h"
#include "platform/pc/Video.h"
#include "platform/process/Signals.h"
#include "records/DiscFill.h"
#include "records/DiscLookup.h"
#include "records/Record.h"
#include "records/RecordForm.h"
#include "tui/Dialog.h"
#include "tui/Keyboard.h"
#include "tui/PopupMenu.h"
#include "tui/ScreenStore.h"

namespace velm {
namespace {

constexpr int kWidest = 70;  // the longest line of the list

std::string ScreenText(const std::string& utf8, std::size_t width) {
  bool changed = false;
  std::string text = DiscTextToCp437(utf8, changed);
  // The three points count towards the width: at 70, a longer text keeps 67 characters. The width
  // must be at least 3, or the subtraction wraps round.
  if (text.size() > width) text = text.substr(0, width - 3) + "...";
  return text;
}

// Lines of at most `width` characters, broken at spaces.
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string rest = text;
  while (rest.size() > width) {
    // The search includes index `width`, so a word that ends exactly at the limit stays on its
    // line. Without a usable space the text is cut at `width`, which also keeps the loop going
    // forward.
    std::size_t cut = rest.rfind(' ', width);
    if (cut == std::string::npos || cut == 0) cut = width;
    lines.push_back(rest.substr(0, cut));
    rest = rest.substr(cut);
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  }
  if (!rest.empty()) lines.push_back(rest);
  return lines;
}

// A message over the form that waits for a key; the form comes back. (The
// F2 shell keeps its screen in the third slot, so this one keeps the second.)
void Tell(const std::vector<std::string>& texts, Role role) {
  std::vector<std::string> lines;
  for (const std::string& t : texts)
    for (std::string& l : Wrap(ScreenText(t, 400), 56)) lines.push_back(std::move(l));
  if (lines.size() > 14) lines.resize(14);
  lines.push_back("Press any key");
  const int n = static_cast<int>(lines.size());
  // Three lines give top 9 and bottom 14: the texts stand on rows 10 and 11, and the key prompt on
  // 13 after a blank row.
  const int top = std::max(2, (25 - (n + 3)) / 2);
  std::vector<Line> shown;
  for (int i = 0; i < n; ++i) shown.push_back({top + 1 + i + (i == n - 1 ? 1 : 0), lines[i]});
  ShowMessage({.slot = Slot::Second,
               .role = role,
               .window = {top, top + n + 2, 10, 71, FrameStyle::Double, Opening::Draw},
               .lines = shown});
}

// The working window: what is happening, and that Esc stops it.
void ShowWorking(const std::string& what) {
  ShowAlert({.role = Role::Info,
             .window = {10, 14, 18, 63, FrameStyle::Double, Opening::Draw},
             .lines = {{11, what}, {13, "Esc stops"}},
             .beep = false});
  Present();
}

// Esc, or a signal that ends the program, stops the reading.
bool EscPressed() {
  // The signal is only noticed here; the caller acts on it after the screen is restored.
  if (PendingSignal() != 0) return true;
  // Keys other than Esc are read and dropped, so they do not pile up in front of a later Esc.
  while (KeyWaiting()) {
    if (ReadKey() == std::string(1, kEsc)) return true;
  }
  return false;
}

}  // namespace

void FillFormFromDisc() {
  ScreenStore(Slot::Second, SlotOp::Save);
  DiscSearch search;
  search.stop = EscPressed;
  search.progress = ShowWorking;
  DiscFindings found = FindDisc(search);
  // Restored before the result is looked at, so the working window is gone on every path that
  // follows.
  ScreenStore(Slot::Second, SlotOp::Restore);
  if (found.stopped) {
    ActOnPendingSignal();
    FlushKeyboard();
    return;
  }
  if (!found.problem.empty()) {
    Tell({"The disc cannot be read:", found.problem}, Role::Alert);
    return;
  }
  if (found.candidates.empty()) {
    Tell({"Nothing found for this disc.",
          found.lookupNote.empty() ? "It has no CD-TEXT." : found.lookupNote + "."},
         Role::Alert);
    return;
  }
  if (!found.lookupNote.empty())
    Tell({found.lookupNote + ".", "Only the CD-TEXT is offered."}, Role::Warning);

  std::vector<std::string> items;
  for (const DiscCandidate& c : found.candidates) {
    // Twenty-one items and the two frame rows make 23 of the 25 rows; further candidates are left
    // out of the list.
    if (items.size() == 21) break;
    items.push_back(" " + ScreenText(CandidateLine(c), kWidest) + " ");
  }
  const int n = static_cast<int>(items.size());
  const int width = static_cast<int>(MenuWidth(items));
  ScreenStore(Slot::Second, SlotOp::Save);
  const int choice = PopupMenu(items, {FrameStyle::Double,
                                       std::max(1, (25 - (n + 2)) / 2),
                                       std::max(1, (80 - (width + 2)) / 2 + 1),
                                       {Role::Panel, Role::MenuBar},
                                       "Disc"});
  ScreenStore(Slot::Second, SlotOp::Restore);
  // The menu counts from 1, and the items stand in the order of the candidates, hence choice - 1
  // below. A smaller answer leaves Rec as it was.
  if (choice < 1) return;
  std::vector<std::string> notes = FillFromCandidate(found.candidates[choice - 1], Rec);
  ShowFormValues();
  if (!notes.empty()) Tell(notes, Role::Info);
}

}  // namespace velm
