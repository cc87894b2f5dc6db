#pragma once
// The main menu's List, Delete and Edit: one disc chosen from the pick list.
namespace velm {

// Shows the chosen disc in the form until a key; the screen returns as found.
void ListCommand();
// Removes the chosen disc after a confirming D; later records move down.
void DeleteCommand();
// Opens the chosen disc in the record editor.
void EditCommand();

}  // namespace velm
