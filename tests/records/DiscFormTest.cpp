// F3 in the record form, in whole in-process sessions: the disc is an image
// the test makes, named by VELM_CDROM; the lookup is off, so the CD-TEXT is
// the one candidate.
#include <gtest/gtest.h>

#include "records/RecordsTestSupport.h"
#include "support/DiscImages.h"
#include "support/ScopedEnv.h"
#include "support/Session.h"

namespace velm::test {
namespace {

// Session comes first among the members because the others are built from its directory, and
// members are set up in the order they are declared, not in that of the initializer list. The
// environment is then restored before the session goes away. A null text makes a disc image
// without CD-TEXT.
struct DiscSession {
  explicit DiscSession(const ImageText* text, int tracks = 3)
      : cdrom("VELM_CDROM", WriteTocImage(s.dir, "disc", tracks, text)),
        lookup("VELM_LOOKUP", "0"),
        cache("XDG_CACHE_HOME", s.dir + "/cache") {}
  Session s;
  ScopedEnv cdrom, lookup, cache;
};

// The bytes here are Latin-1, while screen and records use code page 437, so the tests expect
// other values: 0xE9 becomes 0x82, 0xE0 becomes 0x85 and 0xE7 becomes 0x87.
const ImageText kText{"Comme d\xe9j\xe0", "Fran\xe7oise Hardy", "Pop", {"Un", "Deux", "Trois"}, {}};

TEST(DiscForm, F3FillsTheFormFromTheChosenCandidateAndSavesAsTyped) {
  DiscSession d(&kText);
  d.s.WriteRecords("VELM.DAT", Numbered(1));
  ASSERT_EQ(d.s.Run(kAdd + "F3"), kStillWaiting) << d.s.ScreenDump();
  // The list shows the single candidate before anything is filled.
  EXPECT_TRUE(d.s.ScreenHas("Hardy - Comme d\x82j\x85 (CD-TEXT)")) << d.s.ScreenDump();
  EXPECT_TRUE(d.s.ScreenHas("<Disc>"));
  EXPECT_EQ(d.s.Row(5, 5, 10), "          ");

  // The first run ended with the list open. Writing the file again gives the second run the same
  // one-record start, so a count of two means exactly one disc was added.
  d.s.WriteRecords("VELM.DAT", Numbered(1));
  ASSERT_EQ(d.s.Run(kAdd + "F3 Enter Esc Y"), kStillWaiting) << d.s.ScreenDump();
  auto records = d.s.ReadRecords("VELM.DAT");
  ASSERT_EQ(records.size(), 2u);
  // CD-TEXT gives the performer as one string with no sort name to split it by, so the whole name
  // goes into the last name and the first name stays empty.
  EXPECT_EQ(RecordBytes(records[1]),
            RecordBytes(MakeRecord("", "Fran\x87oise Hardy", "Comme d\x82j\x85", "Pop",
                                   {"Un", "Deux", "Trois"})));
}

TEST(DiscForm, F3InEditFillsTheDiscBeingEdited) {
  DiscSession d(&kText);
  d.s.WriteRecords("VELM.DAT", Numbered(2));
  // The pick list's first disc; F3 from its track list, then save.
  ASSERT_EQ(d.s.Run(kEdit + "Enter Enter Enter Enter Enter F3 Enter Esc Y"), kStillWaiting)
      << d.s.ScreenDump();
  auto records = d.s.ReadRecords("VELM.DAT");
  ASSERT_EQ(records.size(), 2u);
  // Record 1 held First1 and Last1 before. The empty first name expected here shows that a fill
  // replaces all the fields, also those for which the disc has nothing.
  EXPECT_EQ(RecordBytes(records[0]),
            RecordBytes(MakeRecord("", "Fran\x87oise Hardy", "Comme d\x82j\x85", "Pop",
                                   {"Un", "Deux", "Trois"})));
  EXPECT_EQ(RecordBytes(records[1]), RecordBytes(Numbered(2)[1]));
}

TEST(DiscForm, EscInTheListLeavesTheFormAsItWas) {
  DiscSession d(&kText);
  // The first Esc closes the list, the second leaves the form and Y saves it. There is no data
  // file at the start, so the saved entry is the only record.
  ASSERT_EQ(d.s.Run(kAdd + "\"Typed\" F3 Esc Esc Y"), kStillWaiting) << d.s.ScreenDump();
  auto records = d.s.ReadRecords("VELM.DAT");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(RecordBytes(records[0]), RecordBytes(MakeRecord("Typed", "", "", "", {})));
}

TEST(DiscForm, EveryFailureIsAMessageAndTheFormStays) {
  struct Case {
    const char* what;
    bool text;
    const char* image;  // "" for the image the session makes
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no such image", true, "/nonexistent/disc.toc", "no such drive or disc image"},
      {"no CD-TEXT and no lookup", false, "", "Nothing found for this disc."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiscSession d(c.text ? &kText : nullptr);
    std::optional<ScopedEnv> other;
    // The session has already pointed VELM_CDROM at its own image, so this setting must come after
    // it. Being declared later, it is also undone first, which puts the values back in the right
    // order.
    if (c.image[0]) other.emplace("VELM_CDROM", c.image);
    ASSERT_EQ(d.s.Run(kAdd + "\"Kept\" F3"), kStillWaiting);
    EXPECT_TRUE(d.s.ScreenHas(c.message)) << d.s.ScreenDump();
    // The run above stops with the message on screen and saves nothing. This one dismisses the
    // message with Enter and saves, so the typed name must be the only thing in the record.
    ASSERT_EQ(d.s.Run(kAdd + "\"Kept\" F3 Enter Esc Y"), kStillWaiting) << d.s.ScreenDump();
    auto records = d.s.ReadRecords("VELM.DAT");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(RecordBytes(records[0]), RecordBytes(MakeRecord("Kept", "", "", "", {})));
  }
}

TEST(DiscForm, NotesTellOfTracksPastTheTwentiethAndOfChangedLetters) {
  ImageText text{"Many", "\xdeor", "", {}, {}};  // Þ is not in code page 437
  // There are 22 titles for the 22 tracks of the image, two more than a record has songs. T20 must
  // be the last one stored, and T21 and T22 are dropped with a note.
  for (int k = 1; k <= 22; ++k) text.trackTitles.push_back("T" + std::to_string(k));
  DiscSession d(&text, 22);
  ASSERT_EQ(d.s.Run(kAdd + "F3 Enter"), kStillWaiting) << d.s.ScreenDump();
  EXPECT_TRUE(d.s.ScreenHas("The disc has 22 tracks: the first 20 are filled")) << d.s.ScreenDump();
  EXPECT_TRUE(d.s.ScreenHas("Letters changed to fit the screen: last name"));
  // The second Enter closes the notes; without it Esc would go to them and not to the form.
  ASSERT_EQ(d.s.Run(kAdd + "F3 Enter Enter Esc Y"), kStillWaiting) << d.s.ScreenDump();
  auto records = d.s.ReadRecords("VELM.DAT");
  ASSERT_EQ(records.size(), 1u);
  // The one letter missing from the code page is spelled with two, so the name grows from three
  // characters to four.
  EXPECT_EQ(Text(records[0].LastName), "THor");
  EXPECT_EQ(Text(records[0].Song[19]), "T20");
}

}  // namespace
}  // namespace velm::test
