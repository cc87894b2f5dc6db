#pragma once
// Compilations: discs whose tracks are by many artists keep each track's
// artist with its title, since the record has one artist for the disc.
#include <string>
#include <vector>

#include "files/Import.h"

namespace velm {

// The rule for a disc from any source (tags, cue sheets, a disc read in the
// drive): the disc is a compilation when its artist is Various Artists (in
// any case), or when it has no disc artist and no one artist is named on more
// than half of its tracks. On a compilation each track's text becomes
// "ARTIST - TITLE" (the plan cuts it to the field, with a note) and a disc
// without an artist gets Various Artists; any other disc is left as it is.
// `trackArtists` goes beside item.tracks ("" for a track without one).
// True when the disc is a compilation.
bool ApplyCompilationRule(ImportItem& item, const std::string& discArtist,
                          const std::vector<std::string>& trackArtists);

}  // namespace velm
