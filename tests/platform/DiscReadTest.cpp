// The disc reader's adapters on disc images the tests make, the disc ID
// against the published MusicBrainz and libdiscid test vectors, and the
// lookup's query encoding.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/media/DiscId.h"
#include "platform/media/DiscToc.h"
#include "platform/media/HttpGet.h"
#include "support/DiscImages.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using test::ImageOffsets;
using test::ImageText;
using test::TempDir;

// The last track number follows from the count: 22 offsets from track 1 give last = 1 + 22 - 1 =
// 22. The size has to be read before the vector is moved from.
AudioSession Session(int first, int leadout, std::vector<int> offsets) {
  AudioSession s;
  s.first = first;
  s.last = first + static_cast<int>(offsets.size()) - 1;
  s.leadout = leadout;
  s.offsets = std::move(offsets);
  return s;
}

TEST(DiscId, MatchesThePublishedVectors) {
  struct Vector {
    const char* what;
    AudioSession session;
    const char* id;
    const char* freedb;  // "" when the source gives none
  };
  const std::vector<Vector> vectors = {
      // libdiscid's own test of discid_put.
      {"libdiscid, 22 tracks",
       Session(1, 303602, {150,    9700,   25887,  39297,  53795,  63735,  77517,  94877,
                           107270, 123552, 135522, 148422, 161197, 174790, 192022, 205545,
                           218010, 228700, 239590, 255470, 266932, 288750}),
       "xUp1F2NkfP8s8jaeFn_Av3jNEI4-", "370fce16"},
      // The example of MusicBrainz's description of the disc ID.
      {"MusicBrainz, 6 tracks", Session(1, 95462, {150, 15363, 32314, 46592, 63414, 80489}),
       "49HHV7Eb8UKF3aQiNmu1GR8vKTY-", ""},
      // ARver's test of a disc from its track lengths.
      {"ARver, 3 tracks", Session(1, 336103, {150, 75408, 130223}), "dUmct3Sk4dAt1a98qUKYKC0ZjYU-",
       ""},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.what);
    DiscIdentity id = MusicBrainzDiscId(v.session);
    EXPECT_EQ(id.problem, "");
    EXPECT_EQ(id.id, v.id);
    // The comparison is skipped for a vector without a published freedb ID, as the empty string
    // there stands for no value.
    if (v.freedb[0]) {
      EXPECT_EQ(id.freedb, v.freedb);
    }
  }
  DiscIdentity id = MusicBrainzDiscId(vectors[0].session);
  // The table of contents is first track, last track, lead-out and then the offsets, parted by
  // spaces. The 24 characters compared end inside the third offset, 25887.
  EXPECT_EQ(id.toc.substr(0, 24), "1 22 303602 150 9700 258");
}

TEST(DiscId, RefusesATableThatCannotBe) {
  // The lead-out before the last track's start.
  EXPECT_NE(MusicBrainzDiscId(Session(1, 200, {150, 450})).problem, "");
  // A refused table gives a reason and leaves the ID empty, so a caller cannot look up an ID made
  // from it.
  EXPECT_EQ(MusicBrainzDiscId(Session(1, 200, {150, 450})).id, "");
}

TEST(DiscId, AnEnhancedCdsDataTrackIsLeftOut) {
  // Track 3 is the data track, so the audio session has to end with track 2.
  const std::vector<DiscTrackEntry> enhanced = {{1, 150, true}, {2, 9700, true}, {3, 50000, false}};
  AudioSession s;
  ASSERT_TRUE(AudioSessionOf(enhanced, 60000, s));
  EXPECT_EQ(s.last, 2);
  // The audio ends before the gap between the two sessions, not at the data track's start: 50000 -
  // 11400 = 38600.
  EXPECT_EQ(s.leadout, 50000 - 11400);
  EXPECT_EQ(s.offsets, (std::vector<int>{150, 9700}));
  // A data track right after the audio, without a second session's gap.
  ASSERT_TRUE(AudioSessionOf({{1, 150, true}, {2, 450, false}}, 600, s));
  // Taking the gap off here would give 450 - 11400, a lead-out below zero, so the data track's own
  // start is used.
  EXPECT_EQ(s.leadout, 450);
  // With no audio track there is no session to describe, and the call returns false.
  EXPECT_FALSE(AudioSessionOf({{1, 150, false}}, 600, s));
  // A data track first (a mixed-mode CD) stays: MusicBrainz counts it.
  ASSERT_TRUE(AudioSessionOf({{1, 150, false}, {2, 450, true}}, 900, s));
  EXPECT_EQ(s.first, 1);
  EXPECT_EQ(s.leadout, 900);
}

// cdrdao itself takes the .toc files the tests write.
bool CdrdaoAccepts(const std::string& toc) {
  // The quotes keep a path with spaces in one piece. The shell also returns a nonzero status when
  // cdrdao is not installed, so the test that calls this needs the program on the path.
  const std::string command = "cdrdao show-toc '" + toc + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

TEST(DiscToc, ReadsACdrdaoImagesTableAndCdText) {
  TempDir dir;
  ImageText text{"Comme d\xe9j\xe0",
                 "Fran\xe7oise Hardy",
                 "Pop",
                 {"Premi\xe8re", "Deux", "Trois"},
                 {"Fran\xe7oise Hardy", "", ""}};
  const std::string toc = test::WriteTocImage(dir.Path(), "latin", 3, &text);
  EXPECT_TRUE(CdrdaoAccepts(toc));
  DiscReading r = ReadDisc(toc);
  // This has to stop the test on failure, since the checks further down index into the tracks.
  ASSERT_EQ(r.problem, "");
  EXPECT_EQ(r.firstTrack, 1);
  EXPECT_EQ(r.lastTrack, 3);
  ASSERT_EQ(r.tracks.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r.tracks[i].offset, ImageOffsets(3)[i]);
    EXPECT_TRUE(r.tracks[i].audio);
  }
  // Disc addresses count the two seconds before track 1, 2 x 75 = 150 sectors, so the lead-out
  // lies that far beyond the sum of the three track lengths.
  EXPECT_EQ(r.leadout, 150 + 3 * test::kImageTrackSectors);
  ASSERT_TRUE(r.hasText);
  EXPECT_EQ(r.text.title, "Comme d\u00e9j\u00e0");
  EXPECT_EQ(r.text.performer, "Fran\u00e7oise Hardy");
  EXPECT_EQ(r.text.genre, "Pop");
  EXPECT_EQ(r.text.trackTitles, (std::vector<std::string>{"Premi\u00e8re", "Deux", "Trois"}));
  EXPECT_EQ(r.text.trackPerformers[0], "Fran\u00e7oise Hardy");
}

TEST(DiscToc, ReadsCueSheetsInUtf8AndInLatin1) {
  TempDir dir;
  ImageText utf8{"Caf\u00e9 \u6771\u4eac", "Hardy", "", {"Un \u00e9t\u00e9", "\u685c"}, {}};
  DiscReading r = ReadDisc(test::WriteCueImage(dir.Path(), "utf8", 2, &utf8));
  ASSERT_EQ(r.problem, "");
  ASSERT_TRUE(r.hasText);
  EXPECT_EQ(r.text.title, "Caf\u00e9 \u6771\u4eac");
  EXPECT_EQ(r.text.trackTitles, (std::vector<std::string>{"Un \u00e9t\u00e9", "\u685c"}));
  EXPECT_EQ(r.leadout, 150 + 2 * test::kImageTrackSectors);

  // These bytes are not valid UTF-8: 0xE9 opens a three-byte sequence but ends the title, and 0xC9
  // is followed by a plain t. The reader has to take them as Latin-1.
  ImageText latin{"Caf\xe9", "Hardy", "", {"\xc9t\xe9", "Deux"}, {}};
  r = ReadDisc(test::WriteCueImage(dir.Path(), "latin", 2, &latin));
  ASSERT_EQ(r.problem, "");
  EXPECT_EQ(r.text.title, "Caf\u00e9");
  EXPECT_EQ(r.text.trackTitles[0], "\u00c9t\u00e9");
}

TEST(DiscToc, DecodesADrivesCdTextInMsJisAndLatin1) {
  // One object serves both decodes, so the later checks also show that the first disc's title list
  // is replaced and not added to: it holds one entry, then two.
  DiscText t;
  // 東京 by ウタダ, track 1 桜, in Shift-JIS.
  ASSERT_TRUE(CdTextOfPacks(
      test::CdTextPacks(0x80, {"\x93\x8c\x8b\x9e", "\x8d\xf7"}, {"\x83\x45\x83\x5e\x83\x5f", ""}),
      1, t));
  EXPECT_EQ(t.title, "\u6771\u4eac");
  EXPECT_EQ(t.performer, "\u30a6\u30bf\u30c0");
  EXPECT_EQ(t.trackTitles, std::vector<std::string>{"\u685c"});
  // The first string of each list belongs to the disc and the rest to its tracks, so two tracks
  // need three strings.
  ASSERT_TRUE(CdTextOfPacks(
      test::CdTextPacks(0x00, {"Caf\xe9", "\xc9t\xe9", "Deux"}, {"Moi", "", ""}), 2, t));
  EXPECT_EQ(t.title, "Caf\u00e9");
  EXPECT_EQ(t.performer, "Moi");
  EXPECT_EQ(t.trackTitles, (std::vector<std::string>{"\u00c9t\u00e9", "Deux"}));
  EXPECT_FALSE(CdTextOfPacks("", 1, t));
  // A CD-Text pack is 18 bytes long; one pack's length of zero bytes does not count as text.
  EXPECT_FALSE(CdTextOfPacks(std::string(18, '\0'), 1, t));
}

TEST(DiscToc, AnImageWithoutCdTextHasATableOnly) {
  TempDir dir;
  // The same expectations hold for both kinds of image, so a difference between the two readers
  // shows up under its path.
  for (const std::string& path :
       {test::WriteTocImage(dir.Path(), "plain", 4), test::WriteCueImage(dir.Path(), "bare", 4)}) {
    SCOPED_TRACE(path);
    DiscReading r = ReadDisc(path);
    ASSERT_EQ(r.problem, "");
    EXPECT_FALSE(r.hasText);
    ASSERT_EQ(r.tracks.size(), 4u);
    EXPECT_EQ(r.tracks[3].offset, ImageOffsets(4)[3]);
  }
}

TEST(DiscToc, AnEnhancedCdGetsTheIdOfItsAudio) {
  TempDir dir;
  DiscReading enhanced = ReadDisc(test::WriteCueImage(dir.Path(), "enhanced", 3, nullptr, true));
  ASSERT_EQ(enhanced.problem, "");
  // Three audio tracks and the data track added by the last argument make four.
  ASSERT_EQ(enhanced.tracks.size(), 4u);
  EXPECT_FALSE(enhanced.tracks[3].audio);
  DiscReading audio = ReadDisc(test::WriteCueImage(dir.Path(), "audio", 3));
  AudioSession a, b;
  ASSERT_TRUE(AudioSessionOf(enhanced.tracks, enhanced.leadout, a));
  ASSERT_TRUE(AudioSessionOf(audio.tracks, audio.leadout, b));
  // The lead-out goes into the ID, so the gap before the data track has to come off exactly for
  // the two IDs to agree.
  EXPECT_EQ(a.leadout, b.leadout);
  EXPECT_EQ(MusicBrainzDiscId(a).id, MusicBrainzDiscId(b).id);
  // The ID is a 20-byte SHA-1 digest in a base64 form, which takes 28 characters with its padding.
  EXPECT_EQ(MusicBrainzDiscId(a).id.size(), 28u);
}

TEST(DiscToc, TellsWhatIsWrongWithASource) {
  TempDir dir;
  test::WriteHostFile(dir.Join("junk.toc"), "this is no table of contents\n");
  test::WriteHostFile(dir.Join("junk.cue"), "");
  // A data CD: one MODE1 track, no audio.
  test::WriteHostFile(dir.Join("data.bin"), std::string(2352 * 300, '\0'));
  test::WriteHostFile(dir.Join("data.cue"),
                      "FILE \"data.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {dir.Join("missing.toc"), "no such drive or disc image"},
      {dir.Join("junk.toc"), "not a disc image that can be read"},
      {dir.Join("junk.cue"), "not a disc image that can be read"},
      {dir.Join("data.cue"), "not an audio CD"},
      {"/dev/null", "no disc in the drive"},  // a device that is no drive
  };
  for (const auto& [path, says] : cases) {
    SCOPED_TRACE(path);
    DiscReading r = ReadDisc(path);
    // The message starts with the path as the caller gave it, so it can be shown without adding
    // the source's name.
    EXPECT_EQ(r.problem, path + ": " + says);
    EXPECT_TRUE(r.tracks.empty());
  }
}

TEST(DiscToc, UndoesALatin1ReadingOfUtf8Only) {
  // The characters U+00C3 and U+00A9, taken as the bytes C3 A9, are the UTF-8 form of U+00E9.
  EXPECT_EQ(UndoLatin1Reading("Caf\u00c3\u00a9"), "Caf\u00e9");
  // Real Latin-1 letters that make no UTF-8 stay.
  EXPECT_EQ(UndoLatin1Reading("Caf\u00e9"), "Caf\u00e9");
  // A character above U+00FF cannot have come from a single Latin-1 byte, so the text is left as
  // it is.
  EXPECT_EQ(UndoLatin1Reading("\u6771"), "\u6771");
  EXPECT_EQ(UndoLatin1Reading("plain"), "plain");
}

// A disc ID's own characters go as they are; anything else, a byte 0 and
// bytes above ASCII included, as %XX.
TEST(HttpGet, UrlEncodeKeepsTheUnreservedCharacters) {
  EXPECT_EQ(UrlEncode("Wn8eRBtfLDfM0qjYPdxrz.Zjs_U-"), "Wn8eRBtfLDfM0qjYPdxrz.Zjs_U-");
  // A space becomes %20, not the plus sign that form encoding uses, and the slash is encoded too,
  // so a value cannot add a path step.
  EXPECT_EQ(UrlEncode("a b&c=d/~"), "a%20b%26c%3Dd%2F~");
  EXPECT_EQ(UrlEncode(std::string("\0\xC3\xA9", 3)), "%00%C3%A9");
  EXPECT_EQ(UrlEncode(""), "");
}

}  // namespace
}  // namespace velm
