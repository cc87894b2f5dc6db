// velm import --disc, the built program on disc images the test makes, the
// lookup at a MusicBrainz stand-in on 127.0.0.1 (or off).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/media/DiscId.h"
#include "platform/media/DiscToc.h"
#include "records/Record.h"
#include "support/CommandRun.h"
#include "support/DiscImages.h"
#include "support/Discs.h"
#include "support/LoopbackHttp.h"
#include "support/TempDir.h"

namespace velm::test {
namespace {

using Json = nlohmann::json;

// Works the ID out from the image itself, so the releases a test serves name the very disc the
// program will read. An image without an audio session gives an empty string.
std::string DiscIdOf(const std::string& image) {
  DiscReading r = ReadDisc(image);
  AudioSession s;
  if (!AudioSessionOf(r.tracks, r.leadout, s)) return "";
  return MusicBrainzDiscId(s).id;
}

// Lays the records end to end as they are in memory. The tests compare this with the whole of
// VELM.DAT, which checks the number of records, their order and every byte at once.
std::string Bytes(const std::vector<CdRecord>& records) {
  std::string out;
  for (const auto& r : records) out.append(reinterpret_cast<const char*>(&r), sizeof r);
  return out;
}

// A catalogue, a disc image with CD-TEXT and the environment of a run.
struct DiscCatalogue {
  explicit DiscCatalogue(const ImageText& text, int tracks = 2)
      : image(WriteTocImage(disc.Path(), "disc", tracks, &text)) {}
  // Puts the common arguments ahead of the test's own, since --dir and the import command come
  // before the options of the import. An empty service turns the lookup off; any other turns it on
  // and sends it to that address.
  CommandResult Run(std::vector<std::string> args, const std::string& service = "") const {
    args.insert(args.begin(), {"--dir", dir.Path(), "import"});
    CommandOptions o;
    // The cache lies in this object's own directory: runs of one catalogue share what was looked
    // up, and another test starts with none of it.
    o.env = {{"VELM_CDROM", image}, {"XDG_CACHE_HOME", disc.Join("cache")}};
    if (service.empty()) {
      o.env.push_back({"VELM_LOOKUP", "0"});
    } else {
      o.env.push_back({"VELM_LOOKUP", "1"});
      o.env.push_back({"VELM_MUSICBRAINZ_URL", service});
    }
    return RunVelm(args, o);
  }
  std::string Data() const { return ReadHostFile(dir.Join("VELM.DAT")); }
  // Members are initialised in the order they are declared, and image is made from disc.Path(), so
  // disc has to stay above image.
  TempDir dir, disc;
  std::string image;
};

// These bytes are Latin-1: \xe9 is é, \xe0 is à and \xe7 is ç.
const ImageText kText{"Comme d\xe9j\xe0", "Fran\xe7oise Hardy", "Pop", {"Un", "Deux"}, {}};
// The same text in code page 437, where é is \x82, à is \x85 and ç is \x87. The artist from the
// CD-TEXT stays whole in the last name, with the first name empty.
const CdRecord kFromText =
    MakeRecord("", "Fran\x87oise Hardy", "Comme d\x82j\x85", "Pop", {"Un", "Deux"});

// One release as the lookup service gives it, in UTF-8. The tracks are One and Two where the
// CD-TEXT has Un and Deux, so a record shows which source it came from. The records expected from
// it have the artist split into first and last name, as in the sort name.
Json Release(const std::string& id, const std::string& title, const std::string& discId) {
  return {{"id", id},
          {"title", title},
          {"country", "FR"},
          {"artist-credit", Json::array({{{"name", "Fran\u00e7oise Hardy"},
                                          {"joinphrase", ""},
                                          {"artist",
                                           {{"id", "fh"},
                                            {"name", "Fran\u00e7oise Hardy"},
                                            {"sort-name", "Hardy, Fran\u00e7oise"},
                                            {"type", "Person"}}}}})},
          {"media",
           Json::array({{{"position", 1},
                         {"format", "CD"},
                         {"discs", Json::array({{{"id", discId}}})},
                         {"tracks", Json::array({{{"title", "One"}}, {{"title", "Two"}}})}}})}};
}

TEST(DiscImport, TheCdTextAloneIsAddedWithTheImportsRules) {
  DiscCatalogue c(kText);
  CommandResult dry = c.Run({"--disc", "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.err.find("1 record added"), std::string::npos) << dry.err;
  // A dry run reports the record it would add but must not even create the data file.
  EXPECT_FALSE(HostExists(c.dir.Join("VELM.DAT")));

  CommandResult added = c.Run({"--disc"});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(c.Data(), Bytes({kFromText}));
  // The same disc again is a duplicate: skipped.
  CommandResult again = c.Run({"--disc", c.image});
  // Skipping a duplicate is no failure, so the status stays 0.
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("skipped"), std::string::npos) << again.err;
  EXPECT_EQ(c.Data(), Bytes({kFromText}));
}

TEST(DiscImport, TracksPastTheTwentiethAreToldAndLeftOut) {
  ImageText text{"Long", "Band", "", {}, {}};
  std::vector<std::string> tracks;
  for (int k = 1; k <= 22; ++k) text.trackTitles.push_back("T" + std::to_string(k));
  for (int k = 1; k <= 20; ++k) tracks.push_back("T" + std::to_string(k));
  DiscCatalogue c(text, 22);
  CommandResult r = c.Run({"--disc"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The plan's one note for the twenty-track rule.
  EXPECT_NE(r.err.find(": 22 tracks: the first 20 kept"), std::string::npos) << r.err;
  // T21 and T22 are on the disc but not in the record.
  EXPECT_EQ(c.Data(), Bytes({MakeRecord("", "Band", "Long", "", tracks)}));
}

TEST(DiscImport, ACharacterTheCodePageLacksNeedsTransliterate) {
  DiscCatalogue c({"\xdeing", "Someone", "", {"A"}, {}}, 1);  // Þ
  CommandResult refused = c.Run({"--disc"});
  // The byte \xde is Þ in Latin-1. Code page 437 has no such character, so the import stops, names
  // it by its code point and writes nothing.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("U+00DE"), std::string::npos) << refused.err;
  EXPECT_FALSE(HostExists(c.dir.Join("VELM.DAT")));
  CommandResult done = c.Run({"--disc", "--transliterate"});
  EXPECT_EQ(done.status, 0) << done.err;
  // Þ becomes the two capitals TH, and the rest of the title follows unchanged.
  EXPECT_EQ(c.Data(), Bytes({MakeRecord("", "Someone", "THing", "", {"A"})}));
}

TEST(DiscImport, SeveralReleasesAreListedAndReleaseChooses) {
  DiscCatalogue c(kText);
  const std::string discId = DiscIdOf(c.image);
  // The answer is the same whatever is asked. The lambda holds discId by reference, so discId is
  // declared before the server and outlives it.
  LoopbackHttp server([&](const std::string&) {
    Json releases = Json::array(
        {Release("rel-fr", "Le Premier", discId), Release("rel-jp", "Le Premier (JP)", discId)});
    return HttpReply(200, Json({{"id", discId}, {"releases", releases}}).dump());
  });
  CommandResult listed = c.Run({"--disc"}, server.Url());
  // With two releases for the disc and none chosen, the run fails: the choices go to standard
  // output, the hint about --release to standard error.
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(listed.out,
            "rel-fr  Fran\u00e7oise Hardy - Le Premier (FR, CD)\n"
            "rel-jp  Fran\u00e7oise Hardy - Le Premier (JP) (FR, CD)\n");
  EXPECT_NE(listed.err.find("--release"), std::string::npos) << listed.err;
  EXPECT_FALSE(HostExists(c.dir.Join("VELM.DAT")));

  // From the cache now: the server need not answer again.
  server.Stop();
  // The release has no genres: the CD-TEXT's is its category.
  CommandResult chosen = c.Run({"--disc", "--release", "rel-jp"}, server.Url());
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  // Tracks and title are those of the release, while Pop can only be the CD-TEXT's, as Release()
  // gives no genre.
  EXPECT_EQ(c.Data(),
            Bytes({MakeRecord("Fran\x87oise", "Hardy", "Le Premier (JP)", "Pop", {"One", "Two"})}));
  // The word cd-text stands where a release ID would and picks the disc's own text. The catalogue
  // already holds this disc from the run before, hence --replace.
  CommandResult text = c.Run({"--disc", "--release", "cd-text", "--replace"}, server.Url());
  EXPECT_EQ(text.status, 0) << text.err;
}

TEST(DiscImport, OneExactReleaseIsAddedAndOfflineAsksNoOne) {
  DiscCatalogue c(kText);
  const std::string discId = DiscIdOf(c.image);
  LoopbackHttp server([&](const std::string&) {
    return HttpReply(
        200,
        Json({{"id", discId}, {"releases", Json::array({Release("r", "Only", discId)})}}).dump());
  });
  // The dry run leaves no record behind, so the next run adds the disc instead of finding a
  // duplicate. The request list has to be checked before that run, which does ask the server.
  CommandResult offline = c.Run({"--disc", "--offline", "--dry-run"}, server.Url());
  EXPECT_EQ(offline.status, 0) << offline.err;
  EXPECT_TRUE(server.Requests().empty());
  CommandResult added = c.Run({"--disc"}, server.Url());
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(c.Data(), Bytes({MakeRecord("Fran\x87oise", "Hardy", "Only", "Pop", {"One", "Two"})}));
  // A release found by the disc ID needs no second question. The count is asserted because the
  // next line reads the first request.
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_NE(server.Requests()[0].userAgent.find("Velmora"), std::string::npos);
}

TEST(DiscImport, RunsAfterEachOtherKeepToOneRequestASecond) {
  DiscCatalogue c(kText);
  // An unknown disc: the disc ID is not found, nor the table of contents, so
  // each run asks twice and keeps nothing.
  LoopbackHttp server([&](const std::string& target) {
    // The two questions of a run are told apart by their address: the one with toc= gets an empty
    // list, the other a 404.
    if (target.find("toc=") != std::string::npos)
      return HttpReply(200, "{\"release-count\":0,\"releases\":[]}");
    return HttpReply(404, "{\"error\":\"Not Found\"}");
  });
  for (int run = 0; run < 2; ++run) {
    CommandResult r = c.Run({"--disc", "--replace"}, server.Url());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("MusicBrainz does not know the disc"), std::string::npos) << r.err;
  }
  EXPECT_EQ(c.Data(), Bytes({kFromText}));  // the CD-TEXT, once
  // Two runs of two questions each. Had the first run cached its failure, the second would have
  // asked less.
  ASSERT_EQ(server.Requests().size(), 4u);
  // The shortest gap covers all four requests, including the one between the two processes, so the
  // pace has to be kept from run to run. The hundredth below a second is slack for timing.
  EXPECT_GE(server.ShortestGap(), 0.99);  // the second run waited for its turn
}

TEST(DiscImport, AMissingDeviceIsAnErrorAndBadOptionsAreRefused) {
  DiscCatalogue c(kText);
  CommandResult missing = c.Run({"--disc", c.disc.Join("sr9")});
  // Status 1 is a run that failed at its work; the refused command lines below give 2.
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("sr9: no such drive or disc image"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("nothing imported"), std::string::npos) << missing.err;
  // The first two options are given without --disc, and in the third --release has no value.
  for (std::vector<std::string> bad :
       {std::vector<std::string>{"--offline"}, std::vector<std::string>{"--release", "x"},
        std::vector<std::string>{"--disc", "--release"}}) {
    CommandResult r = c.Run(bad);
    EXPECT_EQ(r.status, 2) << r.err;
  }
}

}  // namespace
}  // namespace velm::test
