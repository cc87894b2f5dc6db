#pragma once
// The Print command: where the listing of the whole collection goes.

namespace velm {

// Asks for the printer, a report file or nothing, and runs the choice.
// Nothing is shown when the data file holds no record.
void OutputMenu();

}  // namespace velm
