#pragma once
// The Search command: its pop-up menu and the choice of fields to search.
namespace velm {

// Start Search, Setup Search, Abort Search. Does not open for an empty data
// file; loads SearchFlags from VELM.CFG each time it opens.
void SearchMenu();

// Five check boxes over SearchFlags. Space toggles at once in memory; Enter
// stores the byte as record 3 of VELM.CFG, Esc leaves the file as it was.
void SearchSetup();

}  // namespace velm
