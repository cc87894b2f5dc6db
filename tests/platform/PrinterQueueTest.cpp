// The listing through a real CUPS queue: a scheduler of the test's own on
// 127.0.0.1, whose queue keeps every job it receives as a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "output/OutputSupport.h"
#include "output/PrintListing.h"
#include "platform/printer/Printer.h"
#include "support/PrivateCups.h"
#include "support/ScopedEnv.h"
#include "support/Session.h"

namespace velm {
namespace {

using test::kStillWaiting;
using test::kToPrinter;
using test::MakeRecord;
using test::PrivateCups;
using test::ScopedEnv;
using test::Session;

constexpr double kJobWait = 30;  // seconds at most for a job to arrive

class PrinterQueue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cups = std::make_unique<PrivateCups>();
    if (cups->Started() && !cups->AddQueue("velmtest")) {
      ADD_FAILURE() << "the private scheduler refused the queue:\n" << cups->Log();
    }
  }
  static void TearDownTestSuite() { cups.reset(); }
  void SetUp() override {
    if (!cups->Started()) GTEST_SKIP() << "no CUPS scheduler could be started: " << cups->Why();
    // Back to a queue that is on and takes jobs, whatever a test left.
    ASSERT_TRUE(cups->Tool("cupsenable", "velmtest"));
    ASSERT_TRUE(cups->Tool("cupsaccept", "velmtest"));
  }

  static std::unique_ptr<PrivateCups> cups;
  ScopedEnv server{"CUPS_SERVER", cups ? cups->Server() : ""};
  // The queue is named; a user's own choice of printer plays no part.
  ScopedEnv printerEnv{"PRINTER", std::nullopt};
  ScopedEnv lpdest{"LPDEST", std::nullopt};
};
std::unique_ptr<PrivateCups> PrinterQueue::cups;

std::vector<CdRecord> Collection(int n) {
  std::vector<CdRecord> records;
  records.push_back(MakeRecord("Ann", "Lee", "Blue"));
  records.push_back(MakeRecord("\x82mile", "Z\x94la", "Caf\x82 \xC4\xC4"));
  for (int i = 3; i <= n; ++i)
    records.push_back(MakeRecord("First" + std::to_string(i), "Last", "Title"));
  return records;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(PrinterQueue, TheListingArrivesAsOneTextJobInUtf8) {
  ScopedEnv printer{"VELM_PRINTER", "velmtest"};
  ASSERT_EQ(PrinterStatus(), kPrinterReady);
  Session s;
  auto records = Collection(60);
  s.WriteRecords("VELM.DAT", records);
  ASSERT_EQ(s.Run(kToPrinter), kStillWaiting);
  EXPECT_FALSE(s.ScreenHas("Printer is not responding"));
  ASSERT_TRUE(cups->WaitForJobs(1, kJobWait)) << cups->Log();
  std::vector<std::string> jobs = cups->Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const std::string& job = jobs[0];
  EXPECT_EQ(cups->JobTitles(), std::vector<std::string>{"VELM listing"});

  std::string expected = "\r\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i + 1 == 56) expected += "\f\r\n";
    expected += ListingLine(records[i]) + "\r\n";
  }
  expected += "\f\r\n";
  EXPECT_EQ(job, ListingToUtf8(expected));
  // Spelled out: UTF-8 for the PC's letters and lines, form feeds kept.
  EXPECT_NE(
      job.find("     \u00E9mile Z\u00F6la" + std::string(25, '.') + "Caf\u00E9 \u2500\u2500\r\n"),
      std::string::npos);
  EXPECT_EQ(job.find('\x82'), std::string::npos);
  EXPECT_EQ(Count(job, "\f\r\n"), 2u);
}

TEST_F(PrinterQueue, TheDefaultQueueServesWhenNoneIsNamed) {
  ASSERT_TRUE(cups->Tool("lpadmin", "-d velmtest"));
  ScopedEnv printer{"VELM_PRINTER", std::nullopt};
  std::size_t before = cups->Jobs().size();
  Session s;
  s.WriteRecords("VELM.DAT", Collection(2));
  ASSERT_EQ(s.Run(kToPrinter), kStillWaiting);
  EXPECT_FALSE(s.ScreenHas("Printer is not responding"));
  ASSERT_TRUE(cups->WaitForJobs(before + 1, kJobWait)) << cups->Log();
  EXPECT_NE(cups->Jobs().back().find("     Ann Lee" + std::string(28, '.') + "Blue\r\n"),
            std::string::npos);
}

TEST_F(PrinterQueue, StoppedRefusingOrMissingQueuesAreNotResponding) {
  struct Case {
    const char* what;
    const char* tool;  // what is done to the queue first
    const char* queue;
  } cases[] = {
      {"stopped", "cupsdisable", "velmtest"},
      {"refusing jobs", "cupsreject", "velmtest"},
      {"missing", nullptr, "nosuchqueue"},
  };
  std::size_t before = cups->Jobs().size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.tool != nullptr) {
      ASSERT_TRUE(cups->Tool(c.tool, "velmtest"));
    }
    ScopedEnv printer{"VELM_PRINTER", c.queue};
    EXPECT_NE(PrinterStatus(), kPrinterReady);
    Session s;
    s.WriteRecords("VELM.DAT", Collection(2));
    ASSERT_EQ(s.Run(kToPrinter), kStillWaiting);
    EXPECT_TRUE(s.ScreenHas("Printer is not responding. Correct and..."));
    Session t;
    t.WriteRecords("VELM.DAT", Collection(2));
    ASSERT_EQ(t.Run(kToPrinter + " A"), kStillWaiting);
    EXPECT_FALSE(t.ScreenHas("Printer is not responding"));
    ASSERT_TRUE(cups->Tool("cupsenable", "velmtest"));
    ASSERT_TRUE(cups->Tool("cupsaccept", "velmtest"));
  }
  EXPECT_EQ(cups->Jobs().size(), before);
}

TEST_F(PrinterQueue, RetryPrintsOnceTheQueueIsStartedAgain) {
  ASSERT_TRUE(cups->Tool("cupsdisable", "velmtest"));
  ScopedEnv printer{"VELM_PRINTER", "velmtest"};
  std::size_t before = cups->Jobs().size();
  Session s;
  s.WriteRecords("VELM.DAT", Collection(2));
  // The user starts the queue again from a DOS shell while the dialogue waits.
  s.console.shell = [] { ASSERT_TRUE(cups->Tool("cupsenable", "velmtest")); };
  ASSERT_EQ(s.Run(kToPrinter + " R F2 R"), kStillWaiting);
  EXPECT_EQ(s.console.beeps, 2);  // the dialogue before and after the first retry
  EXPECT_FALSE(s.ScreenHas("Printer is not responding"));
  ASSERT_TRUE(cups->WaitForJobs(before + 1, kJobWait)) << cups->Log();
  EXPECT_EQ(cups->Jobs().size(), before + 1);
}

}  // namespace
}  // namespace velm
