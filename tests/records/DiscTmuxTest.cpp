// F3 and Alt+3 in a real terminal: the disc is an image the test makes, the
// lookup goes to a MusicBrainz stand-in on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/media/DiscId.h"
#include "platform/media/DiscToc.h"
#include "records/Record.h"
#include "support/DiscImages.h"
#include "support/Discs.h"
#include "support/LoopbackHttp.h"
#include "support/TempDir.h"
#include "support/Tmux.h"

namespace velm {
namespace {

std::string DiscIdOf(const std::string& image) {
  DiscReading r = ReadDisc(image);
  AudioSession s;
  if (!AudioSessionOf(r.tracks, r.leadout, s)) return "";
  return MusicBrainzDiscId(s).id;
}

// One release of the disc: a person's credit with a sort name.
std::string Answer(const std::string& discId) {
  // The ID appears twice: for the disc as a whole and in the medium, where it marks the release as
  // an exact hit. The jazz genre has the higher count, 9 against 3, and so becomes the category.
  return R"({"id":")" + discId +
         R"(","releases":[{"id":"rel-1","title":"Kind of Blue","country":"US","date":"1959",)"
         R"("artist-credit":[{"name":"Miles Davis","joinphrase":"","artist":{"id":"md",)"
         R"("name":"Miles Davis","sort-name":"Davis, Miles","type":"Person"}}],)"
         R"("genres":[{"name":"jazz","count":9},{"name":"modal jazz","count":3}],)"
         R"("media":[{"position":1,"format":"CD","discs":[{"id":")" +
         discId + R"("}],"tracks":[{"title":"So What"},{"title":"Freddie Freeloader"}]}]}]})";
}

TEST(DiscTmuxTest, F3FillsTheFormFromTheChosenReleaseAndEscLeavesItAsItWas) {
  VELM_REQUIRE_TMUX();
  // The program runs in dir and keeps its data file there, while the image and the cache stay in a
  // directory of their own.
  test::TempDir dir, disc;
  test::ImageText text{"KOB", "MD", "", {"t1", "t2"}, {}};
  const std::string image = test::WriteTocImage(disc.Path(), "disc", 2, &text);
  const std::string discId = DiscIdOf(image);
  test::LoopbackHttp server(
      [&](const std::string&) { return test::HttpReply(200, Answer(discId)); });
  test::TmuxOptions options;
  // The program is a separate process, so the settings are handed to the terminal session and not
  // set in the test's own environment.
  options.env = {{"LANG", "C.UTF-8"},
                 {"VELM_CDROM", image},
                 {"VELM_LOOKUP", "1"},
                 {"VELM_MUSICBRAINZ_URL", server.Url()},
                 {"XDG_CACHE_HOME", disc.Join("cache")}};
  test::TmuxSession t = test::StartProgramInTmux(dir, options);
  // A fatal check inside the helper returns only from the helper. This wrapper makes the test stop
  // too, before it sends keys to the wrong screen.
  ASSERT_NO_FATAL_FAILURE(test::PassWelcomeScreen(t));
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForText("V E L M  -  Record Entry Screen")) << t.Capture();
  t.SendText("Typed");
  // The program handles keys in its own time. The test waits for the effect of each step before it
  // sends the next one, or a capture could show the screen of the step before.
  ASSERT_TRUE(t.WaitForText("Typed")) << t.Capture();

  // Esc in the list: the form as it was.
  t.SendKeys({"F3"});
  ASSERT_TRUE(t.WaitForText("Miles Davis - Kind of Blue (US, 1959, CD)")) << t.Capture();
  EXPECT_TRUE(t.WaitForText("MD - KOB (CD-TEXT)")) << t.Capture();
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitForTextGone("Kind of Blue")) << t.Capture();
  EXPECT_NE(t.Capture().find("Typed"), std::string::npos) << t.Capture();

  // Alt+3, as a terminal without F3 of its own sends it: the list again, and
  // Enter fills the form from MusicBrainz's release (from the cache now).
  t.SendKeys({"M-3"});
  ASSERT_TRUE(t.WaitForText("Miles Davis - Kind of Blue")) << t.Capture();
  t.SendKeys({"Enter"});
  // The list line shows the album title as well, so only a track title proves that the form has
  // been filled.
  ASSERT_TRUE(t.WaitForText("Freddie Freeloader")) << t.Capture();
  EXPECT_NE(t.Capture().find("Kind of Blue"), std::string::npos);
  // Two searches were made with F3 and Alt+3, but the server saw one request, so the second list
  // came from the cache.
  EXPECT_EQ(server.Requests().size(), 1u);
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitForText("Save This Entry? (Y/N)")) << t.Capture();
  t.SendKeys({"y"});
  ASSERT_TRUE(t.WaitForText("ADD A COMPACT DISC TO DATA BASE")) << t.Capture();
  // "Typed" was in the first name before; choosing the release replaces it with the name split by
  // its sort form.
  const CdRecord expected =
      test::MakeRecord("Miles", "Davis", "Kind of Blue", "Jazz", {"So What", "Freddie Freeloader"});
  const std::string saved = test::ReadHostFile(dir.Join("VELM.DAT"));
  // The data file is nothing but records, so one saved entry has exactly the size of the struct.
  // This check must stop the test first, because memcmp would otherwise read past a shorter file.
  ASSERT_EQ(saved.size(), sizeof expected);
  EXPECT_EQ(std::memcmp(saved.data(), &expected, sizeof expected), 0);
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitForText("(Y/N)")) << t.Capture();
  t.SendKeys({"y"});
  ASSERT_TRUE(t.WaitForText("(Y/N)")) << t.Capture();  // the backup offer
  t.SendKeys({"n"});
  EXPECT_EQ(t.WaitForExit(), 0);
}

TEST(DiscTmuxTest, EscStopsALookupThatGetsNoAnswer) {
  VELM_REQUIRE_TMUX();
  test::TempDir dir, disc;
  test::ImageText text{"KOB", "MD", "", {"t1"}, {}};
  const std::string image = test::WriteTocImage(disc.Path(), "disc", 1, &text);
  // The server takes the request and never replies, so the search can end only by Esc or by its
  // time limit.
  test::LoopbackHttp silent([](const std::string&) { return test::HttpReply::Never(); });
  test::TmuxOptions options;
  options.env = {{"LANG", "C.UTF-8"},
                 {"VELM_CDROM", image},
                 {"VELM_LOOKUP", "1"},
                 {"VELM_MUSICBRAINZ_URL", silent.Url()},
                 {"XDG_CACHE_HOME", disc.Join("cache")}};
  test::TmuxSession t = test::StartProgramInTmux(dir, options);
  ASSERT_NO_FATAL_FAILURE(test::PassWelcomeScreen(t));
  t.SendKeys({"Enter"});
  ASSERT_TRUE(t.WaitForText("V E L M  -  Record Entry Screen")) << t.Capture();
  t.SendKeys({"F3"});
  ASSERT_TRUE(t.WaitForText("Looking the disc up at MusicBrainz...")) << t.Capture();
  EXPECT_NE(t.Capture().find("Esc stops"), std::string::npos) << t.Capture();
  t.SendKeys({"Escape"});
  // Well within the answer's own time limit: Esc, not the limit, ended it.
  ASSERT_TRUE(t.WaitForTextGone("Looking the disc up", 3)) << t.Capture();
  // The image has CD-TEXT and could offer a candidate, but a search stopped by Esc must not open
  // the list at all.
  EXPECT_EQ(t.Capture().find("<Disc>"), std::string::npos) << t.Capture();
  // The form goes on as it was.
  t.SendText("Still here");
  ASSERT_TRUE(t.WaitForText("Still here")) << t.Capture();
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitForText("Save This Entry? (Y/N)")) << t.Capture();
  // The entry is thrown away, so no data has changed and the program ends after a single question,
  // without the backup offer that follows a saved entry.
  t.SendKeys({"n"});
  ASSERT_TRUE(t.WaitForText("ADD A COMPACT DISC TO DATA BASE")) << t.Capture();
  t.SendKeys({"Escape"});
  ASSERT_TRUE(t.WaitForText("(Y/N)")) << t.Capture();
  t.SendKeys({"y"});
  EXPECT_EQ(t.WaitForExit(), 0);
}

}  // namespace
}  // namespace velm
