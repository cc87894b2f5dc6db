#pragma once
// What the console delivers: a key of the PC keyboard, or what a terminal
// sends besides keys (a paste, a mouse report, a character the PC cannot
// type, a change of the terminal's size). Each is an event of its own kind,
// so a key string only ever holds a key (PcKeys.h). The readers that act on
// pastes and the mouse (the field editor, the menus, the pick list) take
// events; the key readers of the toolkit take keys alone.
#include <string>

#include "platform/pc/PcKeys.h"

namespace velm {

// A paste: its text in code page 437, line ends as 13 and tabs as 9, with
// the characters that code page 437 does not have (nor a plain-Latin form
// of) left out; `skipped` tells that some were: the paste owes the user one
// beep.
struct PasteText {
  bool skipped = false;
  std::string text;

  bool operator==(const PasteText&) const = default;
};

// A mouse report, at a screen row (1-25) and column (1-80).
enum class MouseAction {
  kClick,      // the left button went down
  kWheelUp,    // the wheel turned away from the user
  kWheelDown,  // the wheel turned towards the user
};

struct MouseEvent {
  MouseAction action = MouseAction::kClick;
  int row = 0;
  int col = 0;

  bool operator==(const MouseEvent&) const = default;
};

enum class InputKind {
  kKey,        // `key`: a key of the PC keyboard
  kPaste,      // `paste`
  kMouse,      // `mouse`
  kUntypable,  // a typed character the PC cannot type, nor any plain form of it
  kResize,     // the terminal changed its size (the console has drawn the screen again)
};

struct InputEvent {
  InputKind kind = InputKind::kKey;
  std::string key;
  PasteText paste;
  MouseEvent mouse;

  static InputEvent Key(std::string k) { return {InputKind::kKey, std::move(k), {}, {}}; }
  static InputEvent Paste(PasteText p) { return {InputKind::kPaste, {}, std::move(p), {}}; }
  static InputEvent Mouse(MouseEvent m) { return {InputKind::kMouse, {}, {}, m}; }
  static InputEvent Untypable() { return {InputKind::kUntypable, {}, {}, {}}; }
  static InputEvent Resize() { return {InputKind::kResize, {}, {}, {}}; }

  bool IsKey() const { return kind == InputKind::kKey; }
  bool operator==(const InputEvent&) const = default;
};

}  // namespace velm
