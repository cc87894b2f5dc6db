/*
 * Reads a disc, computes its ID and gathers candidates for it from a cached answer, the
 * MusicBrainz service and the disc's own CD-TEXT. FindDisc runs the steps in that order;
 * ReadStoppable and Ask poll the caller's stop function while they wait. Cached and fresh answers
 * take the same path, through CandidatesFromAnswer to CandidateOf. The pace of requests is kept in
 * gNotBefore for this process and in a cache file for other runs, and Ask must consult and renew
 * it around each request. Failures come back as text in the findings.
 */
#include "records/DiscLookup.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/media/CacheFiles.h"
#include "platform/media/DiscId.h"
#include "platform/media/DiscToc.h"
#include "platform/media/HttpGet.h"

#ifndef VELM_VERSION
#define VELM_VERSION "0"
#endif

namespace velm {
namespace {

using Json = nlohmann::json;

const char kVariousArtists[] = "89ad4ac3-39f7-470e-963a-56509c546377";
const char kDefaultService[] = "https://musicbrainz.org";
const char kIncludes[] = "inc=artist-credits+recordings+genres";

// A missing key, a null and a value of another type all give an empty string, so callers can read
// optional fields without checking them first.
std::string Str(const Json& j, const char* key) {
  if (!j.is_object()) return "";
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A credit as written: each name followed by its join phrase.
std::string CreditText(const Json& credit) {
  std::string out;
  if (!credit.is_array()) return out;
  for (const Json& part : credit) {
    std::string name = Str(part, "name");
    // The name as credited comes first; the artist's own name stands in only when the credit has
    // none.
    if (name.empty() && part.contains("artist")) name = Str(part["artist"], "name");
    out += name + Str(part, "joinphrase");
  }
  return out;
}

bool IsVariousArtists(const Json& credit) {
  // The marker artist must stand alone: a credit of two or more names is treated as an ordinary
  // one, whoever is in it.
  if (!credit.is_array() || credit.size() != 1) return false;
  const Json& artist = credit[0].contains("artist") ? credit[0]["artist"] : Json();
  return Str(artist, "id") == kVariousArtists || Str(artist, "name") == "Various Artists";
}

// A genre as a category: "progressive rock" is "Progressive Rock".
std::string GenreCategory(std::string name) {
  bool start = true;
  for (char& c : name) {
    if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // The character just handled decides about the next one: "hip-hop/rap" becomes "Hip-Hop/Rap".
    start = c == ' ' || c == '-' || c == '/';
  }
  return name;
}

// The genre with the highest count (the first of equal ones).
std::string TopGenre(const Json& release) {
  auto it = release.find("genres");
  if (it == release.end() || !it->is_array()) return "";
  std::string best;
  // Starting below zero lets a genre with count 0, or with no count at all, still win over having
  // none.
  long bestCount = -1;
  for (const Json& g : *it) {
    long count = g.contains("count") && g["count"].is_number() ? g["count"].get<long>() : 0;
    if (Str(g, "name").empty()) continue;
    if (count > bestCount) {
      bestCount = count;
      best = Str(g, "name");
    }
  }
  return GenreCategory(best);
}

bool MediumHolds(const Json& medium, const std::string& discId) {
  auto it = medium.find("discs");
  if (it == medium.end() || !it->is_array()) return false;
  for (const Json& d : *it)
    if (Str(d, "id") == discId) return true;
  return false;
}

int TrackCountOf(const Json& medium) {
  // The track list itself is preferred; the stated number serves only when the medium comes
  // without a list.
  if (medium.contains("tracks") && medium["tracks"].is_array())
    return static_cast<int>(medium["tracks"].size());
  if (medium.contains("track-count") && medium["track-count"].is_number())
    return medium["track-count"].get<int>();
  return 0;
}

DiscCandidate CandidateOf(const Json& release, const Json& medium, bool approximate) {
  DiscCandidate c;
  c.approximate = approximate;
  c.releaseId = Str(release, "id");
  // On a constant Json, operator[] must not be given an absent key, so each lookup here is
  // preceded by contains() or goes through Str.
  const Json credit = release.contains("artist-credit") ? release["artist-credit"] : Json::array();
  c.artist = CreditText(credit);
  c.country = Str(release, "country");
  c.date = Str(release, "date");
  c.format = Str(medium, "format");
  const Json media =
      release.contains("media") && release["media"].is_array() ? release["media"] : Json::array();
  c.discCount = static_cast<int>(media.size());
  c.title = Str(release, "title");
  c.recordTitle = c.title;
  // In a set of several discs the medium's position tells them apart: "Title (disc 2)". A single
  // disc keeps the bare title.
  if (c.discCount > 1 && medium.contains("position") && medium["position"].is_number())
    c.recordTitle += " (disc " + std::to_string(medium["position"].get<int>()) + ")";
  c.title = c.recordTitle;

  const bool single = credit.is_array() && credit.size() == 1;
  // Only a credit of exactly one artist can be split into first and last name; otherwise this
  // stays null, its fields read as empty and the whole credit goes into the last name.
  const Json artist = single && credit[0].contains("artist") ? credit[0]["artist"] : Json();
  SplitArtist(c.artist, single && Str(artist, "type") == "Person", Str(artist, "sort-name"),
              c.firstName, c.lastName);
  c.category = TopGenre(release);

  const bool compilation = IsVariousArtists(credit);
  if (medium.contains("tracks") && medium["tracks"].is_array()) {
    for (const Json& t : medium["tracks"]) {
      std::string title = Str(t, "title");
      if (title.empty() && t.contains("recording")) title = Str(t["recording"], "title");
      // On a compilation the record's artist says nothing about a track, so the track's own credit
      // goes before its title, or the recording's credit when the track has none.
      if (compilation) {
        std::string by = CreditText(t.contains("artist-credit") ? t["artist-credit"] : Json());
        if (by.empty() && t.contains("recording") && t["recording"].contains("artist-credit"))
          by = CreditText(t["recording"]["artist-credit"]);
        if (!by.empty()) title = by + " - " + title;
      }
      c.tracks.push_back(title);
    }
  }
  return c;
}

std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as unset and gives the fallback.
  return v && v[0] != '\0' ? std::string(v) : std::string(fallback);
}

// A disc ID is 28 characters of [A-Za-z0-9._-]: safe as a file name.
bool SafeDiscId(const std::string& id) {
  if (id.size() != 28) return false;
  return std::all_of(id.begin(), id.end(), [](char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == '.' || ch == '_' || ch == '-';
  });
}

// Each service's pace: no request before this moment (the steady clock), a
// second after the last request or a 503's Retry-After. Other runs of the
// program on this machine leave the same moment, as wall-clock time, in the
// cache directory, a file for each service.
std::map<std::string, std::chrono::steady_clock::time_point> gNotBefore;

std::string PaceFile(const std::string& service) {
  const std::string dir = ProgramCacheDirectory();
  // Without a cache directory there is no file, and the pace is kept within this process only.
  if (dir.empty()) return "";
  std::uint32_t hash = 2166136261u;  // FNV-1a: the same name in every run
  for (unsigned char c : service) hash = (hash ^ c) * 16777619u;
  char name[32];
  std::snprintf(name, sizeof name, "next-request-%08x", static_cast<unsigned>(hash));
  return dir + "/" + name;
}

double WallNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void NoteNotBefore(const std::string& service, double secondsFromNow) {
  auto& at = gNotBefore[service];
  // The moment in memory only ever moves later: after a Retry-After of 30 seconds, a further note
  // of 1 second does not shorten the wait.
  at = std::max(at, std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(secondsFromNow * 1000)));
  const std::string file = PaceFile(service);
  if (file.empty()) return;
  WriteCacheFile(file, std::to_string(WallNow() + secondsFromNow) + "\n");
}

// Seconds to wait before the next request to the service may go.
double SecondsToWait(const std::string& service) {
  // Zero or less means the request may go at once. A service not asked yet gets a default entry at
  // the clock's epoch.
  double wait =
      std::chrono::duration<double>(gNotBefore[service] - std::chrono::steady_clock::now()).count();
  const std::string file = PaceFile(service);
  if (!file.empty()) {
    if (auto text = ReadCacheFile(file)) {
      // strtod leaves `end` at the start when the file holds no number; such a file is ignored.
      // Otherwise the longer wait counts: 0.4 seconds in memory and 2 in the file give 2.
      char* end = nullptr;
      double at = std::strtod(text->c_str(), &end);
      // A moment far ahead is a clock that was put back: not waited for.
      if (end != text->c_str() && at - WallNow() < 3600) wait = std::max(wait, at - WallNow());
    }
  }
  return wait;
}

// The longest wait for the service's turn; a longer one gives up at once.
constexpr double kLongestWait = 10.0;

// How a request ended: kAnswer comes with a body and kFailed with a note for the user. kNotFound
// and kStopped set neither, so the caller words those itself.
enum class Asked { kAnswer, kNotFound, kFailed, kStopped };

Asked Ask(const std::string& service, const std::string& url, const DiscSearch& search,
          std::string& body, std::string& note) {
  double wait = SecondsToWait(service);
  if (wait > kLongestWait) {
    // Adding a half before the cast rounds to the nearest second: 12.6 is told as 13.
    note = "MusicBrainz asked to wait " + std::to_string(static_cast<int>(wait + 0.5)) +
           " seconds more";
    return Asked::kFailed;
  }
  if (wait > 0) {
    if (search.progress) search.progress("Waiting for MusicBrainz's turn...");
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long>(wait * 1000));
    // The wait is slept in slices of 50 milliseconds so that the stop function is asked often
    // enough for Esc to feel immediate.
    while (std::chrono::steady_clock::now() < until) {
      if (search.stop && search.stop()) return Asked::kStopped;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  if (search.progress) search.progress("Looking the disc up at MusicBrainz...");
  HttpRequest request;
  request.url = url;
  request.userAgent = LookupUserAgent();
  request.stop = search.stop;
  // Noted before the request goes out, so another run that looks at the file while this one is
  // waiting for its answer already holds back.
  NoteNotBefore(service, 1.0);
  HttpAnswer answer = HttpGet(request);
  NoteNotBefore(service, 1.0);  // a second after the answer, too
  if (answer.stopped) return Asked::kStopped;
  if (!answer.failure.empty()) {
    note = "MusicBrainz cannot be reached: " + answer.failure;
    return Asked::kFailed;
  }
  if (answer.status == 200) {
    body = std::move(answer.body);
    return Asked::kAnswer;
  }
  if (answer.status == 404) return Asked::kNotFound;
  if (answer.status == 503) {
    // A negative value means that no usable delay was given; one second is taken then.
    const int after = answer.retryAfter >= 0 ? answer.retryAfter : 1;
    NoteNotBefore(service, after);
    note = "MusicBrainz is busy: try again in " + std::to_string(after) +
           (after == 1 ? " second" : " seconds");
    return Asked::kFailed;
  }
  note = "MusicBrainz answered with status " + std::to_string(answer.status);
  return Asked::kFailed;
}

// Reads the disc while `stop` may end the wait: a drive can take seconds to
// spin up. A reading that was stopped runs on to its end by itself and is
// thrown away.
DiscReading ReadStoppable(const std::string& source, const std::function<bool()>& stop,
                          bool& stopped) {
  stopped = false;
  // With nothing to ask about stopping, the disc is read on the calling thread.
  if (!stop) return ReadDisc(source);
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    DiscReading reading;
  };
  // The thread holds its own reference to the shared state. After a stop this function returns
  // first, and the state must live on until the detached thread has stored its result.
  auto shared = std::make_shared<Shared>();
  std::thread([shared, source] {
    DiscReading r = ReadDisc(source);
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->reading = std::move(r);
    shared->finished = true;
    shared->done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(shared->mutex);
  while (!shared->done.wait_for(lock, std::chrono::milliseconds(50),
                                [&] { return shared->finished; })) {
    // The lock is released while the callback runs: it belongs to the caller and may take its
    // time, and the reading thread needs the mutex to deliver its result.
    lock.unlock();
    const bool stopNow = stop();
    lock.lock();
    // A reading that finished while the callback ran is kept even if a stop was asked for; the
    // next wait then returns at once with it.
    if (stopNow && !shared->finished) {
      stopped = true;
      return {};
    }
  }
  return std::move(shared->reading);
}

std::string TocQuery(const std::string& toc) {
  // A plus sign stands for a space in a query: "1 12 150" is sent as "1+12+150".
  std::string q = toc;
  std::replace(q.begin(), q.end(), ' ', '+');
  return q;
}

}  // namespace

std::string LookupUserAgent() {
  return std::string("Velmora/") + VELM_VERSION + " (music CD catalogue)";
}

// Splits a single person's sort name at its first comma: "Doe, Jane" gives last name "Doe" and
// first name "Jane". Groups, joint credits and sort names with nothing on one side of the comma
// keep the whole credit as the last name.
void SplitArtist(const std::string& credit, bool singlePerson, const std::string& sortName,
                 std::string& firstName, std::string& lastName) {
  firstName.clear();
  lastName = credit;
  if (!singlePerson) return;
  const std::size_t comma = sortName.find(", ");
  if (comma == std::string::npos || comma == 0 || comma + 2 >= sortName.size()) return;
  lastName = sortName.substr(0, comma);
  firstName = sortName.substr(comma + 2);
}

std::string CandidateLine(const DiscCandidate& c) {
  std::string line = c.artist.empty() ? c.title : c.artist + " - " + c.title;
  // Only details that are known become marks, so missing ones leave no stray commas: "Artist -
  // Title (DE, 1999, CD, 2 discs)", or just "Artist - Title" when there are none.
  std::vector<std::string> marks;
  if (c.fromCdText) marks.push_back("CD-TEXT");
  if (!c.country.empty()) marks.push_back(c.country);
  if (!c.date.empty()) marks.push_back(c.date);
  if (!c.format.empty()) marks.push_back(c.format);
  if (c.discCount > 1) marks.push_back(std::to_string(c.discCount) + " discs");
  if (c.approximate) marks.push_back("approximate");
  if (!marks.empty()) {
    line += " (";
    for (std::size_t i = 0; i < marks.size(); ++i) line += (i ? ", " : "") + marks[i];
    line += ")";
  }
  return line;
}

// The result tells whether the text is a readable answer, not whether it held a match: true with
// nothing added to `out` means the disc is unknown to the service.
bool CandidatesFromAnswer(const std::string& text, const std::string& discId, int trackCount,
                          bool approximate, std::vector<DiscCandidate>& out) {
  // With exceptions switched off, broken JSON comes back as a discarded value, which the next
  // check turns into false.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  auto releases = j.find("releases");
  // An answer without a release list is still valid when it has one of these keys; it just offers
  // no candidates.
  if (releases == j.end()) return j.contains("id") || j.contains("release-count");
  if (!releases->is_array()) return false;
  for (const Json& release : *releases) {
    if (!release.is_object() || !release.contains("media") || !release["media"].is_array())
      continue;
    // Each release gives at most one candidate. An exact answer takes the medium that lists the
    // disc ID; an approximate one, where that ID is not listed, takes the first medium with the
    // same number of tracks.
    const Json* chosen = nullptr;
    for (const Json& medium : release["media"]) {
      if (!medium.is_object()) continue;
      if (!approximate) {
        if (MediumHolds(medium, discId)) {
          chosen = &medium;
          break;
        }
      } else if (TrackCountOf(medium) == trackCount) {
        chosen = &medium;
        break;
      }
    }
    if (chosen) out.push_back(CandidateOf(release, *chosen, approximate));
  }
  return true;
}

bool CandidateFromCdText(const DiscTextValues& text, DiscCandidate& out) {
  // Cleared first, so nothing of an earlier value is left in `out` even when the result is false.
  out = {};
  out.fromCdText = true;
  // At least one title is needed, the disc's or a track's; a performer or genre alone makes no
  // candidate.
  bool any = !text.title.empty();
  for (const std::string& t : text.trackTitles) any = any || !t.empty();
  if (!any) return false;
  out.artist = text.performer;
  out.title = text.title;
  out.recordTitle = text.title;
  // CD-TEXT has no sort name and does not say whether the performer is a person, so the whole name
  // goes into the last name.
  SplitArtist(text.performer, false, "", out.firstName, out.lastName);
  out.category = text.genre;
  // A disc with a performer for each track that differs from the disc's is
  // a compilation: its tracks say who plays them.
  bool various = false;
  for (const std::string& p : text.trackPerformers)
    various = various || (!p.empty() && p != text.performer);
  for (std::size_t i = 0; i < text.trackTitles.size(); ++i) {
    std::string title = text.trackTitles[i];
    // The list of performers may be shorter than that of titles; a track past its end has no
    // performer and keeps its plain title.
    const std::string& by = i < text.trackPerformers.size() ? text.trackPerformers[i] : "";
    if (various && !by.empty()) title = by + " - " + title;
    out.tracks.push_back(title);
  }
  return true;
}

DiscFindings FindDisc(const DiscSearch& search) {
  DiscFindings f;
  if (search.progress) search.progress("Reading the disc...");
  // A source given by the caller wins over the environment. When both are empty, ReadDisc gets an
  // empty string.
  const std::string source = search.source.empty() ? EnvOr("VELM_CDROM", "") : search.source;
  DiscReading disc = ReadStoppable(source, search.stop, f.stopped);
  if (f.stopped) return f;
  if (!disc.problem.empty()) {
    f.problem = disc.problem;
    return f;
  }
  AudioSession session;
  if (!AudioSessionOf(disc.tracks, disc.leadout, session)) {
    f.problem = "the disc holds no audio tracks";
    return f;
  }
  DiscIdentity identity = MusicBrainzDiscId(session);
  f.discId = identity.id;

  DiscCandidate fromText;
  const bool hasText =
      disc.hasText && CandidateFromCdText({disc.text.title, disc.text.performer, disc.text.genre,
                                           disc.text.trackTitles, disc.text.trackPerformers},
                                          fromText);
  if (hasText && !disc.text.trackTitles.empty()) {
    // The CD-TEXT's tracks are the audio tracks of the disc.
    fromText.tracks.resize(std::min(fromText.tracks.size(), session.offsets.size()));
  }

  const int trackCount = static_cast<int>(session.offsets.size());
  const std::string cacheDir = ProgramCacheDirectory();
  // An empty disc ID fails the length test, so without an ID nothing is read from the cache or
  // written to it.
  const bool cacheable = !cacheDir.empty() && SafeDiscId(f.discId);
  const std::string cacheFile = cacheable ? cacheDir + "/" + f.discId + ".json" : "";
  bool found = false;
  if (cacheable) {
    if (auto text = ReadCacheFile(cacheFile)) {
      Json kept = Json::parse(*text, nullptr, false);
      // The file keeps the kind of match beside the answer, because the same answer must be
      // searched by the same rule as when it came: by disc ID or by track count.
      if (kept.is_object() && kept.contains("answer") && kept.contains("approximate") &&
          kept["approximate"].is_boolean()) {
        // A file that cannot be used leaves `found` false, and the service is asked as if nothing
        // had been kept.
        found = CandidatesFromAnswer(kept["answer"].dump(), f.discId, trackCount,
                                     kept["approximate"].get<bool>(), f.candidates);
      }
    }
  }
  // Switching the lookup off stops only the requests; a cached answer has been used by this point
  // and still counts.
  const bool lookup = EnvOr("VELM_LOOKUP", "1") != "0" && !search.offline;
  if (!found && !f.discId.empty() && lookup) {
    std::string base = EnvOr("VELM_MUSICBRAINZ_URL", kDefaultService);
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string body, note;
    bool approximate = false;
    Asked asked =
        Ask(base, base + "/ws/2/discid/" + UrlEncode(f.discId) + "?" + kIncludes + "&fmt=json",
            search, body, note);
    // The service does not know the exact ID, so it is asked once more by the table of contents
    // for discs laid out alike. This second request goes through Ask too and waits for its turn.
    if (asked == Asked::kNotFound) {
      approximate = true;
      asked = Ask(base,
                  base + "/ws/2/discid/-?toc=" + TocQuery(identity.toc) + "&cdstubs=no&" +
                      kIncludes + "&fmt=json",
                  search, body, note);
      if (asked == Asked::kNotFound) note = "MusicBrainz does not know the disc";
    }
    if (asked == Asked::kStopped) {
      f.stopped = true;
      f.lookupNote = "The lookup was stopped";
    } else if (asked == Asked::kAnswer) {
      // Filled apart from the findings and moved in only after the whole answer has been read.
      std::vector<DiscCandidate> got;
      if (CandidatesFromAnswer(body, f.discId, trackCount, approximate, got)) {
        f.candidates = std::move(got);
        if (f.candidates.empty()) f.lookupNote = "MusicBrainz does not know the disc";
        // An unknown disc is asked again next time: it may be known by then.
        if (cacheable && !f.candidates.empty()) {
          Json kept = {{"approximate", approximate}, {"answer", Json::parse(body, nullptr, false)}};
          WriteCacheFile(cacheFile, kept.dump() + "\n");
        }
      } else {
        f.lookupNote = "MusicBrainz's answer cannot be read";
      }
    } else {
      f.lookupNote = note;
    }
  }
  if (f.discId.empty() && !identity.problem.empty())
    f.lookupNote = "The disc ID cannot be computed: " + identity.problem;
  // A release without genres takes the CD-TEXT's genre as its category.
  for (DiscCandidate& c : f.candidates)
    if (c.category.empty() && disc.hasText) c.category = disc.text.genre;
  // The disc's own text is offered beside the service's releases, and alone when there are none.
  // It is added after the genre step above, which is meant for releases.
  if (hasText) f.candidates.push_back(fromText);
  // Asked not to look up, only an empty result needs to say so.
  if (!lookup && f.candidates.empty() && !search.offline)
    f.lookupNote = "The lookup is off (VELM_LOOKUP=0)";
  // Exact releases come first and the rest keep their order. As the CD-TEXT was added last, it
  // stands after approximate matches too: exact, then approximate, then CD-TEXT.
  std::stable_partition(f.candidates.begin(), f.candidates.end(),
                        [](const DiscCandidate& c) { return !c.fromCdText && !c.approximate; });
  return f;
}

}  // namespace velm
