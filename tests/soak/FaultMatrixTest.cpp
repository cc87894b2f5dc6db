// Every command that writes, with a failure injected at each of its write,
// flush, rename and create steps in turn, and with each of its writes cut
// short (half the bytes out, then a full disk): the fatal-error lines, exit
// status 1, and each file as it was before the command or as it is after it.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "support/FaultPlan.h"
#include "support/ScopedEnv.h"
#include "support/Session.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using test::FailAt;
using test::MakeRecord;
using test::ScopedFaultPlan;
using test::Session;

struct FaultCase {
  const char* command;
  std::string script;
  std::function<void(Session&)> fixture;
  std::vector<std::string> files;  // in the program's directory; "A:" prefix for drive A:
  const char* changed;             // the file the command must change
};

// What a file holds, or nothing when it does not exist.
using Contents = std::optional<std::string>;

std::string HostOf(const Session& s, const test::TempDir& drive, const std::string& name) {
  if (name.rfind("A:", 0) == 0) return drive.Join(name.substr(2));
  return s.Path(name);
}

std::map<std::string, Contents> Snapshot(const Session& s, const test::TempDir& drive,
                                         const std::vector<std::string>& files) {
  std::map<std::string, Contents> out;
  for (const auto& f : files) {
    std::string path = HostOf(s, drive, f);
    out[f] = test::HostExists(path) ? Contents(test::ReadHostFile(path)) : std::nullopt;
    // Opening the settings file creates it empty; empty and missing read alike.
    if (f == "VELM.CFG" && out[f] && out[f]->empty()) out[f] = std::nullopt;
  }
  return out;
}

void ThreeRecords(Session& s) {
  s.WriteRecords("VELM.DAT", {MakeRecord("Cy", "Moon", "Zulu"), MakeRecord("Ann", "Lee", "Blue"),
                              MakeRecord("Bob", "Hill", "Alpha")});
}

const std::string kMenuToPrint = "Down Down Down Down Enter";
const std::string kMenuToSearch = "Down Down Down Down Down Enter";
const std::string kMenuToSort = "Down Down Down Down Down Down Enter";

std::vector<FaultCase> Cases() {
  return {
      {"Add", "Enter Enter \"Zed\" Esc Y Esc Y N", ThreeRecords, {"VELM.DAT"}, "VELM.DAT"},
      {"duplicate overwrite",
       "Enter Enter \"Ann\" Tab \"Lee\" Tab \"Blue\" Tab \"jazz\" Esc Y Y Esc Y N",
       ThreeRecords,
       {"VELM.DAT"},
       "VELM.DAT"},
      {"Edit",
       "Enter Down Down Enter Enter \"x\" Esc Y Esc Y N",
       ThreeRecords,
       {"VELM.DAT"},
       "VELM.DAT"},
      {"Delete", "Enter Down Enter Down Enter d Esc Y N", ThreeRecords, {"VELM.DAT"}, "VELM.DAT"},
      {"Sort",
       "Enter " + kMenuToSort + " Enter Y Esc Y N",
       [](Session& s) {
         ThreeRecords(s);
         s.WriteFile("VELM.CFG", std::string("\x03\x01", 2));
       },
       {"VELM.DAT", "VELM.CFG"},
       "VELM.DAT"},
      {"search settings",
       "Enter " + kMenuToSearch + " Down Enter Space Down Space Enter Esc Esc Y",
       ThreeRecords,
       {"VELM.DAT", "VELM.CFG"},
       "VELM.CFG"},
      {"sort settings",
       "Enter " + kMenuToSort + " Down Enter Down Enter Down Enter Esc Esc Y",
       ThreeRecords,
       {"VELM.DAT", "VELM.CFG"},
       "VELM.CFG"},
      {"backup",
       "Enter Down Enter Enter d Esc Y Y Y",
       [](Session& s) {
         ThreeRecords(s);
         s.WriteRecords("VELM.BAK", {MakeRecord("Old", "Backup", "Kept")});
       },
       {"VELM.DAT", "VELM.BAK"},
       "VELM.BAK"},
      {"report",
       "Enter " + kMenuToPrint + " Down Enter A Enter Esc Y",
       [](Session& s) { ThreeRecords(s); },
       {"VELM.DAT", "A:REPORT.DAT"},
       "A:REPORT.DAT"},
      {"printer file",
       "Enter " + kMenuToPrint + " Enter Esc Y",
       ThreeRecords,
       {"VELM.DAT", "A:printer.out"},
       "A:printer.out"},
  };
}

// Drive A: is a fresh directory, and the printer a file on it.
struct DriveWithPrinter {
  DriveWithPrinter() { test::WriteHostFile(drive.Join("printer.out"), ""); }
  test::TempDir drive;
  test::ScopedEnv a{"VELM_DRIVE_A", drive.Path()};
  test::ScopedEnv p{"VELM_PRINTER", drive.Join("printer.out")};
};

TEST(FaultMatrix, EveryWriteStepOfEveryCommand) {
  int injected = 0;
  for (const FaultCase& c : Cases()) {
    SCOPED_TRACE(c.command);
    // The run without a fault: what the command leaves, and how many steps it takes.
    std::map<std::string, Contents> before, after;
    long steps = 0;
    {
      Session s;
      DriveWithPrinter onA;
      c.fixture(s);
      before = Snapshot(s, onA.drive, c.files);
      ScopedFaultPlan faults;
      ASSERT_EQ(s.Run(c.script), 0) << s.ScreenDump();
      steps = faults.plan.steps;
      after = Snapshot(s, onA.drive, c.files);
      ASSERT_NE(before[c.changed], after[c.changed]) << "the script did not make the change";
    }
    ASSERT_GT(steps, 0);
    struct Failure {
      int error;
      bool shortWrite;
      const char* line;
    } failures[] = {{ENOSPC, false, "FATAL ERROR: error#  61  at address"},
                    {EIO, false, "FATAL ERROR: error#  57  at address"},
                    {ENOSPC, true, "FATAL ERROR: error#  61  at address"}};
    for (const Failure& failure : failures)
      for (long k = 1; k <= steps; ++k) {
        SCOPED_TRACE("failing step " + std::to_string(k) + " of " + std::to_string(steps) +
                     " with errno " + std::to_string(failure.error) +
                     (failure.shortWrite ? ", a write cut short" : ""));
        Session s;
        DriveWithPrinter onA;
        c.fixture(s);
        int status;
        {
          ScopedFaultPlan faults(FailAt(k).WithError(failure.error).Short(failure.shortWrite));
          status = s.Run(c.script);
        }
        ++injected;
        EXPECT_EQ(status, 1) << s.ScreenDump();
        EXPECT_NE(s.console.echoed.find(failure.line), std::string::npos) << s.console.echoed;
        EXPECT_NE(s.console.echoed.find("Please call Quillon with this information."),
                  std::string::npos);
        auto now = Snapshot(s, onA.drive, c.files);
        for (const auto& f : c.files)
          EXPECT_TRUE(now[f] == before[f] || now[f] == after[f])
              << f << " is neither before nor after";
        // Nothing half-made stays behind.
        for (const auto& name : s.Files())
          EXPECT_TRUE(name == "VELM.DAT" || name == "VELM.CFG" || name == "VELM.BAK") << name;
      }
  }
  std::printf("fault matrix: %d faults injected\n", injected);
}

}  // namespace
}  // namespace velm
