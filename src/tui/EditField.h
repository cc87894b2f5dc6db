#pragma once
// The single-line field editor: the only text input of the program.
#include <string>

namespace velm {

// Edits text in a field of the given width at (row, col), accepting only the
// allowed characters. The result is the text followed by a code for the key
// that ended the editing: nothing for Enter, 27 Esc, 9 Tab, 15 Shift+Tab,
// 255 F5; a lone 13 for Enter on an empty text.
std::string EditField(const std::string& initial, int row, int col, int width,
                      const std::string& allowed);

// How a caller reads an EditField result.
struct FieldResult {
  std::string text;
  char code;  // 0 Enter, 13 Enter on an empty text, 27, 9, 15 or 255
};
FieldResult SplitFieldResult(const std::string& result);

// What a line end (or a tab) inside a paste does. A paste goes in as if
// typed, character by character; one that is refused (not allowed, the field
// full, or without a code page 437 form) is left out, with one beep for the
// whole paste, and nothing else of the paste is thrown away.
enum class PasteLines {
  kEndPaste,   // a one-line field: the paste stops at its first line end
  kNextField,  // a form: the editing ends as with Tab, the rest goes on in the next field
};

// The same editor with the text and the ending key kept apart. A stored text
// may hold any code page 437 byte, also one of the end codes (13 is a note,
// 255 a blank), so a caller that must keep stored bytes exactly uses this.
// F3 ends the editing too (code kF3Code) where the caller reads the disc
// with it; elsewhere it is refused like any key without a use.
enum class DiscKey { kRefused, kEnds };
FieldResult EditFieldText(const std::string& initial, int row, int col, int width,
                          const std::string& allowed, PasteLines pasteLines = PasteLines::kEndPaste,
                          DiscKey discKey = DiscKey::kRefused);

}  // namespace velm
