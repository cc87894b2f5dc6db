#pragma once
// The MusicBrainz disc ID of a table of contents, with libdiscid. Nothing of
// libdiscid is seen above this file.
#include <string>
#include <vector>

#include "platform/media/DiscToc.h"

namespace velm {

// The audio session MusicBrainz identifies: the disc's audio tracks, and
// the lead-out that ends them. On an enhanced CD the data track at the end
// is left out, and the audio ends 11400 sectors before it starts.
struct AudioSession {
  int first = 0, last = 0;
  int leadout = 0;
  std::vector<int> offsets;  // offsets[0] is track `first`'s
};
// False when the table holds no audio track.
bool AudioSessionOf(const std::vector<DiscTrackEntry>& tracks, int leadout, AudioSession& out);

struct DiscIdentity {
  std::string id;       // the 28-character disc ID; empty on a problem
  std::string toc;      // "1 22 303602 150 9700 ...": first, last, lead-out, offsets
  std::string freedb;   // the eight hex digits of the freedb ID
  std::string problem;  // libdiscid's complaint
};
DiscIdentity MusicBrainzDiscId(const AudioSession& session);

}  // namespace velm
