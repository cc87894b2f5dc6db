/*
 * Plays a dialogue described by an Alert: ShowAlert saves the slot and draws, AskKey or
 * ShowMessage waits for a key, and AfterTheAnswer then settles the slot. A caller that uses
 * ShowAlert directly must put the screen back itself.
 */
#include "tui/Dialog.h"

#include "platform/pc/Video.h"
#include "tui/Keyboard.h"
#include "tui/State.h"

namespace velm {

namespace {

void AfterTheAnswer(const Alert& alert) {
  // Without a slot nothing was saved, so the alert's after value has no effect.
  if (!alert.slot) return;
  switch (alert.after) {
    case AfterAnswer::Restore:
      ScreenStore(*alert.slot, SlotOp::Restore);
      break;
    case AfterAnswer::RestoreAndRelease:
      ScreenStore(*alert.slot, SlotOp::RestoreAndRelease);
      break;
    case AfterAnswer::Keep:
      break;
  }
}

}  // namespace

void OpenWindow(const Window& w) {
  if (w.opening == Opening::Explode) {
    ExplodeWindow(w.top, w.bottom, w.left, w.right, w.style, w.shadow);
  } else {
    DrawBox(w.top, w.bottom, w.left, w.right, w.style, w.shadow);
  }
}

void WriteLines(const std::vector<Line>& lines) {
  for (const Line& line : lines) {
    if (line.role) UseColors(*line.role);
    if (line.col == 0) {
      CenterText(line.row, line.text);
    } else {
      PrintAt(line.row, line.col, line.text);
    }
  }
}

void AlertBeep() {
  if (SoundOn == 1) Beep();
}

void ShowAlert(const Alert& alert) {
  if (alert.slot) ScreenStore(*alert.slot, SlotOp::Save);
  UseColors(alert.role);
  OpenWindow(alert.window);
  // DrawBox ends a shadow by taking up the colours of the frame's corner again, so lines without a
  // role match the window.
  WriteLines(alert.lines);
  if (alert.beep) AlertBeep();
}

std::string AskKey(const Alert& alert, const std::string& keys) {
  ShowAlert(alert);
  std::string answer = GetValidKey(keys);
  AfterTheAnswer(alert);
  return answer;
}

bool AskYesNo(const Alert& alert) {
  return AskKey(alert, "YN") == "Y";
}

void ShowMessage(const Alert& alert) {
  ShowAlert(alert);
  WaitKey();
  AfterTheAnswer(alert);
}

}  // namespace velm
