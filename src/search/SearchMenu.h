#pragma once
// The Search command: its pop-up menu and the choice of fields to search.
#include "search/SearchFlags.h"

namespace velm {

// Start Search, Setup Search, Abort Search. Does not open for an empty data
// file; reads the search settings from VELM.CFG each time it opens.
void SearchMenu();

// Five check boxes over the settings, read afresh from VELM.CFG. Space
// toggles at once in `settings`, which the menu's next search uses; Enter
// stores the byte as record 3 of VELM.CFG, Esc leaves the file as it was.
void SearchSetup(SearchSettings& settings);

}  // namespace velm
