#pragma once
// A disc candidate's values put into a record as the form holds them: code
// page 437 through the screen's table, a character the code page lacks as
// its nearest plain-Latin form, each value cut to its field.
#include <string>
#include <vector>

#include "records/DiscLookup.h"
#include "records/Record.h"

namespace velm {

// UTF-8 as code page 437; a character without a form becomes its nearest
// plain-Latin form, else "?". `changed` tells whether any did.
std::string DiscTextToCp437(const std::string& utf8, bool& changed);

// Fills the artist, title, category and the first twenty tracks of `rec`
// (the other tracks emptied) and returns the notes for the user: the fields
// whose letters were changed, the fields cut, tracks past the twentieth.
std::vector<std::string> FillFromCandidate(const DiscCandidate& candidate, CdRecord& rec);

}  // namespace velm
