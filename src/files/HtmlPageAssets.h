#pragma once
// The style sheet and the script of the catalogue's web page, as the page
// carries them inline.

namespace velm {

// Screen, phone width, dark scheme and print; the widths of the category
// chart's bars (w0 to w100) are added by the page writer.
extern const char* const kHtmlPageStyle;

// Search as one types, the phrase in the address, sorting by a heading, the
// table filled in chunks, and every disc and track opened for print.
extern const char* const kHtmlPageScript;

}  // namespace velm
