// The disc lookup against a MusicBrainz stand-in on 127.0.0.1: the
// candidates, the filling rules, the service's rules and the cache.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/pc/FixedText.h"
#include "records/DiscFill.h"
#include "records/DiscLookup.h"
#include "support/DiscImages.h"
#include "support/LoopbackHttp.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using Json = nlohmann::json;
using test::HttpReply;
using test::LoopbackHttp;
using test::ScopedEnv;

const char kVarious[] = "89ad4ac3-39f7-470e-963a-56509c546377";

// Builds one entry of an artist credit. The join text follows this name and leads to the next one,
// so " & " on the first of two entries gives "A & B".
Json Credit(const std::string& name, const std::string& type, const std::string& sort,
            const std::string& id = "a1", const std::string& join = "") {
  return {{"name", name},
          {"joinphrase", join},
          {"artist", {{"id", id}, {"name", name}, {"sort-name", sort}, {"type", type}}}};
}

// An empty discId gives a medium that names no disc, which leaves only its track count to match
// by. Where artists is shorter than titles, the remaining tracks carry no credit of their own.
Json Medium(int position, const std::string& discId, std::vector<std::string> titles,
            std::vector<std::string> artists = {}) {
  Json tracks = Json::array();
  for (std::size_t i = 0; i < titles.size(); ++i) {
    Json t = {{"position", i + 1}, {"title", titles[i]}};
    if (i < artists.size())
      t["artist-credit"] = Json::array({Credit(artists[i], "Person", artists[i], "p")});
    tracks.push_back(t);
  }
  Json discs = Json::array();
  if (!discId.empty()) discs.push_back({{"id", discId}});
  return {{"position", position},
          {"format", "CD"},
          {"discs", discs},
          {"track-count", titles.size()},
          {"tracks", tracks}};
}

// Callers spell out Json::array for the lists, because nested braces alone can be read as an
// object or as an extra level, depending on what they hold.
Json Release(const std::string& id, const std::string& title, Json credit, Json media,
             const std::string& country = "", const std::string& date = "",
             Json genres = Json::array()) {
  return {{"id", id},           {"title", title}, {"artist-credit", credit}, {"media", media},
          {"country", country}, {"date", date},   {"genres", genres}};
}

std::vector<std::string> Titles(int n, const std::string& stem = "Song ") {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back(stem + std::to_string(i));
  return v;
}

// A disc image of `tracks` tracks, its disc ID, and the environment of a
// lookup at the server: a fresh cache, the lookup on.
struct LookupFixture {
  // The members are set up in the order they are declared: the directory, the image in it, then
  // the environment. Only after that does the body search, as the search finds the image through
  // VELM_CDROM.
  explicit LookupFixture(int tracks, const std::string& url, const test::ImageText* text = nullptr)
      : image(test::WriteTocImage(dir.Path(), "disc", tracks, text)),
        cache("XDG_CACHE_HOME", dir.Join("cache")),
        lookup("VELM_LOOKUP", "1"),
        service("VELM_MUSICBRAINZ_URL", url),
        cdrom("VELM_CDROM", image) {
    DiscFindings f = FindDiscOffline();
    discId = f.discId;
  }
  DiscFindings FindDiscOffline() {
    DiscSearch s;
    // Offline overrides VELM_LOOKUP, so the fixture learns the disc ID without a request. The
    // tests count requests and rely on the server having seen none at this point.
    s.offline = true;
    return FindDisc(s);
  }
  test::TempDir dir;
  std::string image;
  ScopedEnv cache, lookup, service, cdrom;
  std::string discId;
};

TEST(DiscLookup, AnExactHitOffersTheReleasesWhoseMediumHoldsTheDisc) {
  // The server has to exist before the fixture, which needs its address, yet its answers need the
  // ID that the fixture works out. The handler therefore holds a reference to this string, and it
  // must be filled in before the first online search.
  std::string discId;
  LoopbackHttp server([&](const std::string& target) -> HttpReply {
    if (target.find("/ws/2/discid/" + discId) != 0) return {404, "{\"error\":\"Not Found\"}"};
    Json releases = Json::array();
    releases.push_back(Release("r-uk", "Blue",
                               Json::array({Credit("The Band", "Group", "Band, The")}),
                               Json::array({Medium(1, discId, Titles(3))}), "GB", "1998",
                               Json::array({{{"name", "rock"}, {"count", 2}},
                                            {{"name", "progressive rock"}, {"count", 5}}})));
    // Both media of this release are returned, but only the second names the disc. The candidate
    // must take its titles from there and say "(disc 2)".
    releases.push_back(Release("r-set", "Blue",
                               Json::array({Credit("The Band", "Group", "Band, The")}),
                               Json::array({Medium(1, "other-disc-id-0000000000000", Titles(9)),
                                            Medium(2, discId, Titles(3, "Live "))}),
                               "US", "2004"));
    // A release the lookup brings along whose media hold another disc.
    releases.push_back(Release("r-none", "Other", Json::array({Credit("X", "Group", "X")}),
                               Json::array({Medium(1, "other-disc-id-0000000000000", Titles(3))})));
    return {200, Json({{"id", discId}, {"releases", releases}}).dump()};
  });
  LookupFixture fx(3, server.Url());
  discId = fx.discId;
  // A MusicBrainz disc ID is a 20-byte hash written in 28 characters. With an empty ID the handler
  // would accept any disc ID request, and the test would prove little.
  ASSERT_EQ(discId.size(), 28u);

  DiscFindings f = FindDisc({});
  ASSERT_EQ(f.problem, "");
  EXPECT_EQ(f.lookupNote, "");
  // Three releases are sent and two remain: the one whose only medium names another disc is left
  // out.
  ASSERT_EQ(f.candidates.size(), 2u);
  const DiscCandidate& uk = f.candidates[0];
  EXPECT_EQ(uk.releaseId, "r-uk");
  EXPECT_FALSE(uk.approximate);
  EXPECT_EQ(uk.lastName, "The Band");  // a group goes whole into the last name
  EXPECT_EQ(uk.firstName, "");
  EXPECT_EQ(uk.recordTitle, "Blue");
  EXPECT_EQ(uk.category, "Progressive Rock");  // the genre with the highest count
  EXPECT_EQ(CandidateLine(uk), "The Band - Blue (GB, 1998, CD)");
  const DiscCandidate& set = f.candidates[1];
  EXPECT_EQ(set.recordTitle, "Blue (disc 2)");
  EXPECT_EQ(set.tracks, Titles(3, "Live "));  // the medium of this disc, not disc 1
  EXPECT_EQ(CandidateLine(set), "The Band - Blue (disc 2) (US, 2004, CD, 2 discs)");

  // The service's rules: the User-Agent, the includes, JSON.
  auto seen = server.Requests();
  // One request is enough for an exact hit; the search by table is not tried after it.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].userAgent.rfind("Velmora/2.0a", 0), 0u) << seen[0].userAgent;
  EXPECT_NE(seen[0].target.find("inc=artist-credits+recordings+genres"), std::string::npos);
  EXPECT_NE(seen[0].target.find("fmt=json"), std::string::npos);

  // Found again with the server gone: the same list, from the cache.
  server.Stop();
  DiscFindings again = FindDisc({});
  ASSERT_EQ(again.candidates.size(), 2u);
  EXPECT_EQ(CandidateLine(again.candidates[1]), CandidateLine(set));
  EXPECT_EQ(again.lookupNote, "");
}

TEST(DiscLookup, TheFillingRulesOfCreditsTracksAndText) {
  std::string discId;
  // Four releases answer for one disc, each for a different rule of filling. The last two list
  // just two titles for a disc of 24 tracks and are still accepted, because their medium names the
  // disc ID.
  LoopbackHttp server([&](const std::string&) -> HttpReply {
    Json releases = Json::array();
    releases.push_back(
        Release("person", "La maison o\u00f9 j'ai grandi",
                Json::array({Credit("Fran\u00e7oise Hardy", "Person", "Hardy, Fran\u00e7oise")}),
                Json::array({Medium(1, discId, Titles(24))})));
    releases.push_back(
        Release("duo", "Duets",
                Json::array({Credit("Ella Fitzgerald", "Person", "Fitzgerald, Ella", "e", " & "),
                             Credit("Louis Armstrong", "Person", "Armstrong, Louis", "l")}),
                Json::array({Medium(1, discId, Titles(24))})));
    releases.push_back(
        Release("va", "Hits",
                Json::array({Credit("Various Artists", "Other", "Various Artists", kVarious)}),
                Json::array({Medium(1, discId, {"A very long title of a song indeed", "Short"},
                                    {"Somebody", "Else"})})));
    releases.push_back(Release("jp", "\u307f\u306a\u3068",
                               Json::array({Credit("\u30a6\u30bf\u30c0", "Person", "")}),
                               Json::array({Medium(1, discId, {"\u3055\u304f\u3089", "Fine"})})));
    return {200, Json({{"id", discId}, {"releases", releases}}).dump()};
  });
  LookupFixture fx(24, server.Url());
  discId = fx.discId;
  DiscFindings f = FindDisc({});
  ASSERT_EQ(f.candidates.size(), 4u) << f.lookupNote;

  // One record is filled four times on purpose: each fill has to clear what the one before left,
  // such as the first name of candidate 0 or its songs after the second.
  CdRecord rec;
  std::vector<std::string> notes = FillFromCandidate(f.candidates[0], rec);
  EXPECT_EQ(Text(rec.FirstName), "Fran\x87oise");  // ç in code page 437
  EXPECT_EQ(Text(rec.LastName), "Hardy");
  EXPECT_EQ(Text(rec.Title), "La maison o\x97 j'ai grandi");
  EXPECT_EQ(Text(rec.Song[19]), "Song 20");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "The disc has 24 tracks: the first 20 are filled");

  FillFromCandidate(f.candidates[1], rec);
  // With two people credited there is no single name to split, so the joined credit goes whole
  // into the last name.
  EXPECT_EQ(Text(rec.FirstName), "");
  EXPECT_EQ(Text(rec.LastName), "Ella Fitzgerald & Louis Armstrong");

  notes = FillFromCandidate(f.candidates[2], rec);
  EXPECT_EQ(Text(rec.LastName), "Various Artists");
  // The tracks have artists of their own here, so each title is preceded by its artist. A song
  // holds 25 characters: "Somebody - " takes 11, which leaves 14 for the title.
  EXPECT_EQ(Text(rec.Song[0]), "Somebody - A very long ti");
  EXPECT_EQ(Text(rec.Song[1]), "Else - Short");
  EXPECT_EQ(Text(rec.Song[2]), "");
  // The note about 24 tracks is absent, since it goes by the two tracks of the candidate and not
  // by the length of the disc.
  EXPECT_EQ(notes, (std::vector<std::string>{"Cut to fit: track 1"}));

  notes = FillFromCandidate(f.candidates[3], rec);
  // The artist is a person, but the empty sort name gives no place to split, so the name is not
  // divided. Kana is written out in Latin letters, and "Fine", which needs no change, is not named
  // in the note below.
  EXPECT_EQ(Text(rec.LastName), "utada");  // no sort name to split by: whole
  EXPECT_EQ(Text(rec.Title), "minato");
  EXPECT_EQ(Text(rec.Song[0]), "sakura");
  EXPECT_EQ(
      notes,
      (std::vector<std::string>{"Letters changed to fit the screen: last name, title, track 1"}));
}

TEST(DiscLookup, AnUnknownDiscIsLookedUpByItsTableAsApproximate) {
  LoopbackHttp server([&](const std::string& target) -> HttpReply {
    // Only the search by table is answered; "1+2+" is its start, the first and last track number
    // of a two-track disc. The search by ID gets a 404 first, so two requests are expected at the
    // end.
    if (target.find("/ws/2/discid/-?toc=1+2+") != 0) return {404, "{\"error\":\"Not Found\"}"};
    Json releases = Json::array();
    // Neither medium names a disc, so the choice falls to the track count: the first has five, the
    // second has two like the disc, and the second is taken.
    releases.push_back(Release("fuzzy", "Near",
                               Json::array({Credit("Someone", "Person", "One, Some")}),
                               Json::array({Medium(1, "", Titles(5)), Medium(2, "", Titles(2))})));
    return {200, Json({{"release-count", 1}, {"releases", releases}}).dump()};
  });
  test::ImageText text{"Mine", "Me", "Jazz", {"A", "B"}, {}};
  LookupFixture fx(2, server.Url(), &text);
  DiscFindings f = FindDisc({});
  ASSERT_EQ(f.candidates.size(), 2u) << f.lookupNote;
  EXPECT_TRUE(f.candidates[0].approximate);
  EXPECT_EQ(f.candidates[0].recordTitle, "Near (disc 2)");  // the medium of two tracks
  EXPECT_EQ(f.candidates[0].firstName, "Some");
  EXPECT_EQ(f.candidates[0].lastName, "One");
  EXPECT_NE(CandidateLine(f.candidates[0]).find("approximate"), std::string::npos);
  EXPECT_EQ(f.candidates[0].category, "Jazz");  // no genre of its own: the CD-TEXT's
  EXPECT_TRUE(f.candidates[1].fromCdText);
  EXPECT_EQ(f.candidates[1].category, "Jazz");
  ASSERT_EQ(server.Requests().size(), 2u);
  // The gap between the two requests must be about a second. The limit sits just below 1 to leave
  // room for how it is measured.
  EXPECT_GE(server.ShortestGap(), 0.99);  // at most one request a second
}

TEST(DiscLookup, WhenTheServiceFailsTheCdTextIsStillOffered) {
  test::ImageText text{"Mine", "Me", "", {"A", "B"}, {}};
  // A failure of the service is no failure of the search: each case expects its note and, beside
  // it, the candidate read from the disc.
  struct Case {
    const char* what;
    HttpReply reply;
    const char* note;
  };
  const std::vector<Case> cases = {
      {"busy", {503, "", {"Retry-After: 30"}}, "MusicBrainz is busy: try again in 30 seconds"},
      {"garbage", {200, "{\"releases\": [ broken"}, "MusicBrainz's answer cannot be read"},
      {"an error page", {500, "<html>"}, "MusicBrainz answered with status 500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own server and cache directory. The wait that the busy answer asks for
    // must not reach the next case, which expects its own request to go out.
    LoopbackHttp server([&](const std::string&) { return c.reply; });
    LookupFixture fx(2, server.Url(), &text);
    DiscFindings f = FindDisc({});
    EXPECT_EQ(f.lookupNote, c.note);
    ASSERT_EQ(f.candidates.size(), 1u);
    EXPECT_TRUE(f.candidates[0].fromCdText);
    EXPECT_EQ(f.candidates[0].tracks, (std::vector<std::string>{"A", "B"}));
    if (std::string(c.what) == "busy") {
      // The Retry-After is respected: no request until it has passed.
      DiscFindings again = FindDisc({});
      // The count is still 1 after two searches, so the second gave up before sending anything and
      // says in its note that it has to wait.
      EXPECT_EQ(server.Requests().size(), 1u);
      EXPECT_NE(again.lookupNote.find("wait"), std::string::npos) << again.lookupNote;
    }
  }
}

TEST(DiscLookup, NoServerAndAServerThatNeverAnswers) {
  test::ImageText text{"Mine", "Me", "", {"A"}, {}};
  {
    // A port nobody listens on: the server started and stopped at once.
    std::string url;
    {
      LoopbackHttp gone([](const std::string&) { return HttpReply{}; });
      // The address is copied out while the server lives; leaving the block closes its port, so
      // that a connection is refused.
      url = gone.Url();
    }
    LookupFixture fx(1, url, &text);
    DiscFindings f = FindDisc({});
    // Only the start of the note is compared, as what follows may depend on the error the system
    // reports.
    EXPECT_EQ(f.lookupNote.rfind("MusicBrainz cannot be reached", 0), 0u) << f.lookupNote;
    ASSERT_EQ(f.candidates.size(), 1u);
  }
  {
    LoopbackHttp silent([](const std::string&) { return HttpReply::Never(); });
    LookupFixture fx(1, silent.Url(), &text);
    // The stop function stands for Esc: it ends the wait once the request is out.
    DiscSearch s;
    // The search calls this function again and again while it waits. It turns true only when the
    // server has the request, so the stop is tested during the wait for an answer and not before
    // it.
    s.stop = [&] { return !silent.Requests().empty(); };
    const auto start = std::chrono::steady_clock::now();
    DiscFindings f = FindDisc(s);
    EXPECT_TRUE(f.stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST(DiscLookup, EscStopsAReadingThatTakesLong) {
  // A named pipe stands for a drive that takes long: opening it waits for a
  // writer that does not come.
  test::TempDir dir;
  const std::string slow = dir.Join("slow.cue");
  ASSERT_EQ(::mkfifo(slow.c_str(), 0600), 0);
  // A second name for the same pipe. The rename at the end takes slow.cue away from it, and the
  // pipe must still be reachable to release the reader blocked on it.
  ASSERT_EQ(::link(slow.c_str(), dir.Join("slow.fifo").c_str()), 0);
  ScopedEnv cdrom("VELM_CDROM", slow);
  DiscSearch s;
  const auto start = std::chrono::steady_clock::now();
  // The stop comes after 200 milliseconds, when the search is already stuck in opening the pipe.
  // FindDisc must return although that open has not.
  s.stop = [&] {
    return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(200);
  };
  DiscFindings f = FindDisc(s);
  EXPECT_TRUE(f.stopped);
  EXPECT_TRUE(f.candidates.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The reading left behind comes to its end: the name holds a plain file
  // from now on, and the pipe gets its writer.
  test::WriteHostFile(dir.Join("plain"), "");
  // The rename comes before the writer: once released, a reader that opens slow.cue again gets an
  // empty plain file and not the pipe, where it would block once more.
  ASSERT_EQ(::rename(dir.Join("plain").c_str(), slow.c_str()), 0);
  // With O_NONBLOCK, opening a pipe for writing fails at once if nobody is reading it, so the test
  // cannot hang here. That is why a negative descriptor is accepted.
  const int fd = ::open(dir.Join("slow.fifo").c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
}

TEST(DiscLookup, NoRequestAtAllWithTheLookupOff) {
  int requests = 0;
  LoopbackHttp server([&](const std::string&) {
    ++requests;
    return HttpReply{404, "{}"};
  });
  test::ImageText text{"Mine", "Me", "", {"A"}, {}};
  LookupFixture fx(1, server.Url(), &text);
  // The fixture turns the lookup on, so this has to be declared after it to take effect. It is
  // undone first, which brings back the fixture's value before the fixture restores the original
  // one.
  ScopedEnv off("VELM_LOOKUP", "0");
  DiscFindings f = FindDisc({});
  EXPECT_EQ(server.Requests().size(), 0u);
  ASSERT_EQ(f.candidates.size(), 1u);
  EXPECT_TRUE(f.candidates[0].fromCdText);
}

TEST(DiscLookup, ADiscThatCannotBeReadIsAProblem) {
  test::TempDir dir;
  ScopedEnv cdrom("VELM_CDROM", dir.Join("nothing.cue"));
  DiscFindings f = FindDisc({});
  // An unreadable disc is reported in problem, which ends the search without candidates. Trouble
  // with the service goes into lookupNote instead and leaves the CD-TEXT usable.
  EXPECT_NE(f.problem, "");
  EXPECT_TRUE(f.candidates.empty());
}

}  // namespace
}  // namespace velm
