// The printer on devices and files, and the text of a queue's job.
#include "platform/printer/Printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/pc/Errors.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using test::ReadHostFile;
using test::ScopedEnv;
using test::TempDir;
using test::WriteHostFile;

TEST(PrinterStatus, DevicesAndFiles) {
  TempDir spool;
  WriteHostFile(spool.Join("printer.out"), "");
  ASSERT_EQ(::mkfifo(spool.Join("fifo").c_str(), 0600), 0);
  struct Case {
    std::string target;
    int status;
  } cases[] = {
      {spool.Join("printer.out"), 16},
      {"/dev/null", 16},
      {spool.Join("missing"), 16},        // made by the first listing
      {spool.Join("no-dir/missing"), 9},  // time-out and I/O error
      {"/dev/velm-no-such-printer", 9},   // a device is never made
      {spool.Join("fifo"), 9},            // nobody reads the pipe
      {spool.Path(), 8},                  // a directory takes no listing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    ScopedEnv env{"VELM_PRINTER", c.target};
    EXPECT_EQ(PrinterStatus(), c.status);
  }
  // Looking makes nothing.
  EXPECT_FALSE(test::HostExists(spool.Join("missing")));
}

TEST(PrinterJob, TheFirstListingMakesAFileInAnExistingDirectory) {
  TempDir spool;
  std::string printer = spool.Join("listing.txt");
  {
    ScopedEnv env{"VELM_PRINTER", printer};
    PrinterJob job;
    job.WriteLine("one");
    job.Finish();
    PrinterJob again;
    again.WriteLine("two");
    again.Finish();
  }
  EXPECT_EQ(ReadHostFile(printer), "one\r\ntwo\r\n");
  // A device path that is not there stays a fault, and is not made.
  ScopedEnv env{"VELM_PRINTER", "/dev/velm-no-such-printer"};
  PrinterJob job;
  job.WriteLine("x");
  EXPECT_THROW(job.Finish(), RunTimeError);
  EXPECT_FALSE(test::HostExists("/dev/velm-no-such-printer"));
}

TEST(PrinterJob, LinesGoOutTogetherAndRawToAFile) {
  TempDir spool;
  std::string printer = spool.Join("printer.out");
  WriteHostFile(printer, "before\r\n");
  ScopedEnv env{"VELM_PRINTER", printer};
  PrinterJob job;
  job.WriteLine("");
  job.WriteLine("Caf\x82 \xC4\xB3");
  job.WriteLine("\f");
  EXPECT_EQ(ReadHostFile(printer), "before\r\n");  // nothing until finished
  EXPECT_EQ(job.Bytes(), "\r\nCaf\x82 \xC4\xB3\r\n\f\r\n");
  job.Finish();
  job.Finish();  // a second finish sends nothing more
  EXPECT_EQ(ReadHostFile(printer), "before\r\n\r\nCaf\x82 \xC4\xB3\r\n\f\r\n");
}

TEST(PrinterJob, APrinterGoneBeforeTheEndIsADeviceFault) {
  TempDir spool;
  // Gone with its directory: a file alone would be made again by the listing.
  ASSERT_EQ(::mkdir(spool.Join("port").c_str(), 0700), 0);
  std::string printer = spool.Join("port/printer.out");
  WriteHostFile(printer, "");
  ScopedEnv env{"VELM_PRINTER", printer};
  PrinterJob job;
  job.WriteLine("x");
  std::remove(printer.c_str());
  ::rmdir(spool.Join("port").c_str());
  try {
    job.Finish();
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, kDeviceFault);
  }
  EXPECT_FALSE(test::HostExists(printer));
}

TEST(PrinterJob, ListingTextForAQueue) {
  struct Case {
    std::string cp437, utf8;
  } cases[] = {
      {"Ann Lee....Blue\r\n", "Ann Lee....Blue\r\n"},
      {"\f\r\n\t", "\f\r\n\t"},                // page breaks and line ends stay
      {"\x82\x99\x9C", "\u00E9\u00D6\u00A3"},  // é Ö £
      {"\xC4\xB3\xDB\xB0", "\u2500\u2502\u2588\u2591"},
      {"\xE1\xE3\xFD\xFF", "\u00DF\u03C0\u00B2\u00A0"},
      {std::string("a\0b", 3), "a b"},  // a NUL is a blank
      {"\x01\x7F\x1B", "\u263A\u2302\u2190"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListingToUtf8(c.cp437), c.utf8);
  // Every byte gives something, the high half never plain ASCII.
  for (int b = 128; b < 256; ++b) {
    std::string out = ListingToUtf8(std::string(1, static_cast<char>(b)));
    ASSERT_GE(out.size(), 2u) << b;
    EXPECT_GE(static_cast<unsigned char>(out[0]), 0xC2) << b;
  }
}

}  // namespace
}  // namespace velm
