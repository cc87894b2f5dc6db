// A full disk for real: the program's directory (and drive A:) on a 2 MB
// tmpfs filled to its last page, so each write of a command runs out of
// room part of the way, as the kernel decides. Every command that writes
// ends in the fatal error with status 1, and every file is byte for byte as
// it was, with nothing left behind. Needs root to mount; skipped otherwise.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "records/RecordsTestSupport.h"
#include "support/ScopedEnv.h"
#include "support/Session.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using namespace test;

// A tmpfs of its own over a directory while it lives.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& where) : where_(where) {
    mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=2m") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  // Takes every byte that is left, in a file of its own.
  void Fill() const {
    std::FILE* f = std::fopen((where_ + "/filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::string page(4096, 'x');
    while (std::fwrite(page.data(), 1, page.size(), f) == page.size()) {
    }
    while (std::fwrite("x", 1, 1, f) == 1) {
    }
    std::fclose(f);
  }

 private:
  std::string where_;
  bool mounted_ = false;
};

struct DiskCase {
  const char* what;
  std::string keys;
};

TEST(SmallDisk, EveryWriteOnAFullDiskLeavesEveryFileAsItWas) {
  const DiskCase cases[] = {
      {"Add", kAdd + "\"Zed\" Esc Y"},
      {"Edit", kEdit + "Down Enter \"X\" Esc Y"},
      {"duplicate overwrite", kAdd + "\"first2\" Enter \"LAST2\" Enter \"Title2\" Esc Y Y"},
      {"Delete", kDelete + "Enter d"},
      {"Sort", "Enter Down Down Down Down Down Down Enter Enter Y"},
      {"backup", kDelete + "Enter d Esc Y Y Y"},
      {"REPORT.DAT", "Enter Down Down Down Down Enter Down Enter A Enter Y"},
      {"search set-up", "Enter Down Down Down Down Down Enter Down Enter Space Enter"},
      {"sort set-up", "Enter Down Down Down Down Down Down Enter Down Enter Down Enter Down Enter"},
  };
  for (const DiskCase& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    SmallDisk disk(s.dir);
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    ::mkdir(s.Path("a").c_str(), 0755);
    ScopedEnv a("VELM_DRIVE_A", s.Path("a"));
    // 30 records end 410 bytes short of a page: the first part of a new
    // record still fits, the rest does not.
    s.WriteRecords("VELM.DAT", Numbered(30));
    s.WriteFile("VELM.CFG", std::string("\x03\x02\x01", 3));
    s.WriteFile("VELM.BAK", "old backup");
    s.WriteFile("a/REPORT.DAT", "old report\r\n");
    ASSERT_NO_FATAL_FAILURE(disk.Fill());
    std::map<std::string, std::string> before;
    for (const char* f : {"VELM.DAT", "VELM.CFG", "VELM.BAK", "a/REPORT.DAT"})
      before[f] = s.ReadFile(f);
    EXPECT_EQ(s.Run(c.keys), 1) << s.ScreenDump();
    EXPECT_NE(s.console.echoed.find("FATAL ERROR: error#  61  at address"), std::string::npos)
        << s.console.echoed;
    for (const auto& [name, bytes] : before)
      EXPECT_TRUE(s.ReadFile(name) == bytes) << name << " changed";
    EXPECT_EQ(s.Files(),
              (std::vector<std::string>{"VELM.BAK", "VELM.CFG", "VELM.DAT", "a", "filler"}));
    EXPECT_EQ(s.Files().size(), 5u);
  }
}

}  // namespace
}  // namespace velm
