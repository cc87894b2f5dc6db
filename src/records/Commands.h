#pragma once
// The main menu's List, Delete and Edit: one disc chosen from the pick list.
#include <string>

namespace velm {

// Shows the chosen disc in the form until a key; the screen returns as found.
void ListCommand();
// Removes the chosen disc after a confirming D; later records move down.
void DeleteCommand();
// Opens the chosen disc in the record editor.
void EditCommand();

// Where the rewritten data file is made while a record is deleted: next to
// the data file, so that putting it in the data file's place is one rename.
std::string DeleteTempName(const std::string& dataFileName);

}  // namespace velm
