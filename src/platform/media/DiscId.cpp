#include "platform/media/DiscId.h"

#include <discid/discid.h>

#include <memory>

namespace velm {
namespace {

// An enhanced CD's data session starts this far after the audio's lead-out:
// the lead-out and lead-in between the two sessions.
constexpr int kSessionGap = 11400;

struct DiscIdFree {
  void operator()(DiscId* d) const { discid_free(d); }
};

}  // namespace

bool AudioSessionOf(const std::vector<DiscTrackEntry>& tracks, int leadout, AudioSession& out) {
  out = {};
  std::size_t n = tracks.size();
  int end = leadout;
  // Data tracks at the end are a later session: the audio ends before them.
  while (n > 0 && !tracks[n - 1].audio) {
    const int dataStart = tracks[n - 1].offset;
    --n;
    if (n == 0) break;
    // A single-session disc has no gap: its audio ends where the data begins.
    end = dataStart - kSessionGap > tracks[n - 1].offset ? dataStart - kSessionGap : dataStart;
  }
  if (n == 0) return false;
  out.first = tracks[0].number;
  out.last = tracks[n - 1].number;
  out.leadout = end;
  for (std::size_t i = 0; i < n; ++i) out.offsets.push_back(tracks[i].offset);
  return true;
}

DiscIdentity MusicBrainzDiscId(const AudioSession& session) {
  DiscIdentity result;
  std::unique_ptr<DiscId, DiscIdFree> d(discid_new());
  if (!d) {
    result.problem = "out of memory";
    return result;
  }
  // libdiscid's table: [0] the lead-out, [1]... the offsets of tracks 1 to 99.
  int offsets[100] = {};
  offsets[0] = session.leadout;
  for (std::size_t i = 0; i < session.offsets.size(); ++i) {
    const int number = session.first + static_cast<int>(i);
    if (number < 1 || number > 99) {
      result.problem = "a track number out of range";
      return result;
    }
    offsets[number] = session.offsets[i];
  }
  if (!discid_put(d.get(), session.first, session.last, offsets)) {
    result.problem = discid_get_error_msg(d.get());
    return result;
  }
  result.id = discid_get_id(d.get());
  result.toc = discid_get_toc_string(d.get());
  result.freedb = discid_get_freedb_id(d.get());
  return result;
}

}  // namespace velm
