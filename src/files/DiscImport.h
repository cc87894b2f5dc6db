#pragma once
// `velm import --disc`: the disc in the drive (or an image) as a disc of the
// import, with the same sources and filling rules as the record form's F3.
// On the command line only MusicBrainz's exact releases count, unless there
// is none: then the approximate ones and the CD-TEXT do.
#include <string>
#include <vector>

#include "files/Import.h"

namespace velm {

struct DiscImportRequest {
  std::string source;     // a device or an image; empty: VELM_CDROM, else the default drive
  std::string releaseId;  // --release: the candidate to take ("cd-text" for the CD-TEXT)
  bool offline = false;   // --offline: the CD-TEXT and the cache only
};

struct DiscImportChoice {
  ImportSource source;                  // the disc chosen (at most one), problems, warnings
  std::vector<std::string> candidates;  // when there is no one choice: "ID  line", one each
};

DiscImportChoice ReadDiscForImport(const DiscImportRequest& request);

}  // namespace velm
