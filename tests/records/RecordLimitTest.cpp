// A data file of more records than a data file can hold (made elsewhere) is
// refused by the commands with the overflow error, and nothing is written.
#include <gtest/gtest.h>

#include "records/RecordsTestSupport.h"
#include "support/Session.h"

namespace velm {
namespace {

using namespace test;

TEST(RecordLimit, ADataFilePastTheLimitEndsInTheOverflowErrorUnchanged) {
  std::string bytes = Records(Numbered(1));
  std::string many;
  many.reserve(bytes.size() * 32768);
  for (int i = 0; i < 32768; ++i) many += bytes;
  for (const std::string& keys : {kList, kDelete, kEdit}) {
    SCOPED_TRACE(keys);
    Session s;
    s.WriteFile("VELM.DAT", many);
    EXPECT_EQ(s.Run(keys + "Enter Esc Esc Esc"), 1) << s.ScreenDump();
    EXPECT_NE(s.console.echoed.find("FATAL ERROR: error#  6 "), std::string::npos)
        << s.console.echoed;
    EXPECT_EQ(s.console.echoed.find("-32768"), std::string::npos);
    EXPECT_TRUE(s.ReadFile("VELM.DAT") == many);
  }
}

TEST(RecordLimit, AddingToAFullDataFileIsTheOverflowErrorAndWritesNothing) {
  std::string bytes = Records(Numbered(1));
  std::string full;
  full.reserve(bytes.size() * 32767);
  for (int i = 0; i < 32767; ++i) full += bytes;
  Session s;
  s.WriteFile("VELM.DAT", full);
  EXPECT_EQ(s.Run(kAdd + "\"New\" Enter \"Disc\" Esc Y"), 1) << s.ScreenDump();
  EXPECT_NE(s.console.echoed.find("FATAL ERROR: error#  6 "), std::string::npos)
      << s.console.echoed;
  EXPECT_TRUE(s.ReadFile("VELM.DAT") == full);
}

}  // namespace
}  // namespace velm
