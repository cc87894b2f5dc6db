// Random keys over the whole program: every session on a varied fixture must
// end without a crash or sanitizer report and leave every file whole.
//
// CI runs a short soak; the full one is
//   VELM_SOAK_KEYS=1000000 ./build-test/velm_tests --gtest_filter='Soak.*'
// A failing session prints its seed; VELM_SOAK_SEED=<seed> replays it alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "support/Session.h"
#include "support/TempDir.h"
#include "tui/Text.h"

namespace velm {
namespace {

using test::MakeRecord;
using test::RecordBytes;
using test::Session;

enum class Fixture {
  kNone,
  kEmpty,
  kCountedFragment,
  kUncountedFragment,
  kHighBytes,
  kOne,
  kFifteen,
  kSixteen,
  kFiveHundred,
  kReadOnly,
  kWithBackup,
  kStrangeBytes,
  kRandomFile,
  kStrangeSettings,
  kCount
};

const char* FixtureName(Fixture f) {
  static const char* names[] = {
      "no data file",    "empty",         "counted fragment", "uncounted fragment", "high bytes",
      "1 record",        "15 records",    "16 records",       "500 records",        "read-only",
      "existing backup", "strange bytes", "random file",      "strange settings"};
  return names[static_cast<int>(f)];
}

// Records with names from a small pool so searches, duplicates and sort ties happen.
std::vector<CdRecord> MakeRecords(int n, std::mt19937& rng, bool highBytes) {
  static const char* first[] = {"Ann", "ann", "Bob", "", " Cy", "Dee", "Ed"};
  static const char* last[] = {"Lee", "LEE", "Hill", "", "Zephyr", "Moon"};
  static const char* title[] = {"Blue", "blue", "Alpha", "ALPHA", "Red Hill", "", " Space"};
  std::vector<CdRecord> out;
  for (int i = 0; i < n; ++i) {
    std::string t = title[rng() % 7];
    if (highBytes) t += std::string("\x84\x94\x81\xE1\xFE", 1 + rng() % 5);
    out.push_back(MakeRecord(first[rng() % 7], last[rng() % 6], t + std::to_string(rng() % 5),
                             "rock", {"Song " + std::to_string(i), "moon"}));
  }
  return out;
}

std::string Bytes(const std::vector<CdRecord>& records) {
  std::string s;
  for (const auto& r : records) s += RecordBytes(r);
  return s;
}

// The keys a person could press, the answering letters often.
std::string RandomKey(std::mt19937& rng) {
  static const char* named[] = {"Enter",     "Esc",  "Tab", "ShiftTab", "Up",   "Down", "Left",
                                "Right",     "Home", "End", "PgUp",     "PgDn", "Ins",  "Del",
                                "Backspace", "F1",   "F5",  "F10",      "F2"};
  static const char answers[] = "DYNRAdynra";
  int pick = static_cast<int>(rng() % 100);
  if (pick < 45) return named[rng() % (sizeof named / sizeof *named)];
  if (pick < 70) return std::string(1, answers[rng() % 10]);
  if (pick < 72) return "Wait:" + std::to_string(rng() % 200);
  char c = static_cast<char>(32 + rng() % 95);
  if (c == '"' || c == '~' || c == ' ') return "Space";
  return std::string(1, c);
}

int gMissingDirectoryEnds = 0;  // sessions ended by a name through a missing directory

struct Original {
  std::string dataFile;  // bytes of VELM.DAT before the session ("" when none)
  bool existed = false;
  std::vector<CdRecord> records;
  std::string backup;
  std::string settings;  // VELM.CFG before the session ("" when none)
};

bool Printable(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(p[i]);
    if (c < 32 || c > 126) return false;
  }
  return true;
}

// The bytes of a field that the editor cannot type (outside 32 to 126), in order.
std::string Untypable(const char* p, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(p[i]);
    if (c < 32 || c > 126) out += p[i];
  }
  return out;
}

bool IsSubsequence(const std::string& part, const std::string& whole) {
  std::size_t at = 0;
  for (char c : whole)
    if (at < part.size() && part[at] == c) ++at;
  return at == part.size();
}

// Every field of a record is the same field of an original record, text
// typed in the editor (printable only), or an original field edited: typing
// and deleting leave its untypable bytes as they were, some perhaps gone, in
// their order.
bool FieldsAccountedFor(const CdRecord& r, const std::vector<CdRecord>& originals) {
  auto check = [&](const char* field, std::size_t offset, std::size_t width) {
    if (Printable(field, width)) return true;
    const std::string kept = Untypable(field, width);
    for (const auto& o : originals) {
      const char* was = reinterpret_cast<const char*>(&o) + offset;
      if (std::memcmp(was, field, width) == 0) return true;
      if (IsSubsequence(kept, Untypable(was, width))) return true;
    }
    return false;
  };
  const char* base = reinterpret_cast<const char*>(&r);
  if (!check(r.FirstName, 0, 36) || !check(r.LastName, 36, 36) || !check(r.Title, 72, 50) ||
      !check(r.Category, 122, 47))
    return false;
  for (int k = 0; k < 20; ++k)
    if (!check(base + 169 + 25 * k, 169 + 25 * k, 25)) return false;
  return true;
}

// The fields of a record, the bytes outside 32 to 126 in hex, for failure messages.
std::string Describe(const CdRecord& r) {
  std::string out;
  const char* base = reinterpret_cast<const char*>(&r);
  auto field = [&](const char* label, std::size_t offset, std::size_t width) {
    out += std::string(label) + ": \"";
    for (std::size_t i = 0; i < width; ++i) {
      auto c = static_cast<unsigned char>(base[offset + i]);
      if (c >= 32 && c <= 126) {
        out += static_cast<char>(c);
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
      }
    }
    out += "\"\n";
  };
  field("first", 0, 36);
  field("last", 36, 36);
  field("title", 72, 50);
  field("category", 122, 47);
  for (int k = 0; k < 20; ++k)
    field(("song " + std::to_string(k + 1)).c_str(), 169 + 25 * static_cast<std::size_t>(k), 25);
  return out;
}

void CheckDataFile(const Session& s, const std::string& name, const Original& orig,
                   const std::string& where) {
  std::string bytes = s.ReadFile(name);
  bool isOriginalData = name == "VELM.DAT";
  if (isOriginalData && bytes == orig.dataFile) return;
  // The original fragment may stay as it was; anything else is whole records.
  std::vector<CdRecord> originals = orig.records;
  std::size_t whole = bytes.size() / sizeof(CdRecord);
  std::size_t rest = bytes.size() % sizeof(CdRecord);
  if (rest != 0) {
    ASSERT_TRUE(isOriginalData && orig.dataFile.size() % sizeof(CdRecord) == rest &&
                bytes.substr(bytes.size() - rest) ==
                    orig.dataFile.substr(orig.dataFile.size() - rest))
        << where << ": " << name << " is " << bytes.size() << " bytes long";
  }
  // The counted fragment reads as a record with a zero-filled tail.
  std::size_t origRest = orig.dataFile.size() % sizeof(CdRecord);
  if (origRest * 2 > sizeof(CdRecord)) {
    CdRecord fragment;
    std::memset(&fragment, 0, sizeof fragment);
    std::memcpy(&fragment, orig.dataFile.data() + orig.dataFile.size() - origRest, origRest);
    originals.push_back(fragment);
  }
  for (std::size_t i = 0; i < whole; ++i) {
    CdRecord r;
    std::memcpy(&r, bytes.data() + i * sizeof r, sizeof r);
    bool known = std::any_of(originals.begin(), originals.end(),
                             [&](const CdRecord& o) { return std::memcmp(&o, &r, sizeof r) == 0; });
    ASSERT_TRUE(known || FieldsAccountedFor(r, originals))
        << where << ": record " << i + 1 << " of " << name << " is neither kept nor typed:\n"
        << Describe(r);
  }
}

void CheckSettings(const Session& s, const std::string& original, const std::string& where) {
  if (!s.Exists("VELM.CFG")) return;
  std::string cfg = s.ReadFile("VELM.CFG");
  // Each byte is one the program writes, or the one that was there; the
  // program never writes bits 5 to 7 of the search flags, nor past byte 3.
  auto was = [&](std::size_t i) {
    return i < original.size() ? static_cast<unsigned char>(original[i]) : -1;
  };
  ASSERT_LE(cfg.size(), std::max<std::size_t>(3, original.size())) << where;
  if (cfg.size() >= 1) {
    auto v = static_cast<unsigned char>(cfg[0]);
    EXPECT_TRUE(v <= 4 || v == was(0)) << where;
  }
  if (cfg.size() >= 2) {
    auto v = static_cast<unsigned char>(cfg[1]);
    EXPECT_TRUE(v <= 2 || v == was(1)) << where;
  }
  if (cfg.size() >= 3) {
    EXPECT_EQ(static_cast<unsigned char>(cfg[2]) & 0xE0, was(2) < 0 ? 0 : was(2) & 0xE0) << where;
  }
  if (cfg.size() > 3) {
    EXPECT_EQ(cfg.substr(3), original.substr(3)) << where;
  }
}

bool DataLikeName(const std::string& name) {
  std::string up = UpCase(name);
  for (const char* ext : {".DAT", ".CFG", ".BAK"})
    if (up.size() > 4 && up.compare(up.size() - 4, 4, ext) == 0) return true;
  return false;
}

void RunOneSession(unsigned seed, int keys) {
  std::mt19937 rng(seed);
  Fixture fixture = static_cast<Fixture>(seed % static_cast<unsigned>(Fixture::kCount));
  std::string where = "seed " + std::to_string(seed) + " (" + FixtureName(fixture) + ")";
  SCOPED_TRACE(where);

  Session s;
  test::TempDir drive;
  std::string printer = drive.Join("printer.out");
  test::WriteHostFile(printer, "");
  setenv("VELM_DRIVE_A", drive.Path().c_str(), 1);
  setenv("VELM_PRINTER", printer.c_str(), 1);

  Original orig;
  switch (fixture) {
    case Fixture::kNone:
      break;
    case Fixture::kEmpty:
      orig.dataFile = "";
      orig.existed = true;
      break;
    case Fixture::kCountedFragment:
    case Fixture::kUncountedFragment: {
      orig.records = MakeRecords(2, rng, false);
      std::string extra = RecordBytes(MakeRecords(1, rng, false)[0]);
      orig.dataFile =
          Bytes(orig.records) + extra.substr(0, fixture == Fixture::kCountedFragment ? 400 : 100);
      orig.existed = true;
      break;
    }
    case Fixture::kHighBytes:
      orig.records = MakeRecords(6, rng, true);
      break;
    case Fixture::kOne:
      orig.records = MakeRecords(1, rng, false);
      break;
    case Fixture::kFifteen:
      orig.records = MakeRecords(15, rng, false);
      break;
    case Fixture::kSixteen:
      orig.records = MakeRecords(16, rng, false);
      break;
    case Fixture::kFiveHundred:
      orig.records = MakeRecords(500, rng, false);
      break;
    case Fixture::kReadOnly:
      orig.records = MakeRecords(5, rng, false);
      break;
    case Fixture::kWithBackup:
      orig.records = MakeRecords(4, rng, false);
      break;
    case Fixture::kStrangeBytes: {
      // Bytes the editor cannot type: 0, 255, control characters, line ends.
      orig.records = MakeRecords(3, rng, true);
      for (int k = 0; k < 3; ++k) {
        CdRecord r;
        auto* p = reinterpret_cast<unsigned char*>(&r);
        for (std::size_t i = 0; i < sizeof r; ++i)
          p[i] = static_cast<unsigned char>(k == 0 ? 0 : k == 1 ? 255 : i % 33);
        orig.records.insert(orig.records.begin() + static_cast<std::ptrdiff_t>(rng() % 4), r);
      }
      break;
    }
    case Fixture::kRandomFile: {
      // Random bytes of a random length: whole records and perhaps a fragment.
      std::string bytes(rng() % 3000, '\0');
      for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
      for (std::size_t at = 0; at + sizeof(CdRecord) <= bytes.size(); at += sizeof(CdRecord)) {
        CdRecord r;
        std::memcpy(&r, bytes.data() + at, sizeof r);
        orig.records.push_back(r);
      }
      orig.dataFile = bytes;
      orig.existed = true;
      break;
    }
    case Fixture::kStrangeSettings: {
      orig.records = MakeRecords(15, rng, false);
      orig.settings = std::string(rng() % 6, '\0');
      for (char& c : orig.settings) c = static_cast<char>(rng() & 0xFF);
      break;
    }
    default:
      break;
  }
  if (!orig.records.empty() && fixture != Fixture::kRandomFile) {
    orig.dataFile = Bytes(orig.records);
    orig.existed = true;
  }
  if (fixture == Fixture::kStrangeSettings) s.WriteFile("VELM.CFG", orig.settings);
  if (orig.existed) s.WriteFile("VELM.DAT", orig.dataFile);
  if (fixture == Fixture::kReadOnly) chmod(s.Path("VELM.DAT").c_str(), 0444);
  if (fixture == Fixture::kWithBackup) {
    orig.backup = Bytes(MakeRecords(3, rng, false));
    s.WriteFile("VELM.BAK", orig.backup);
  }

  std::string script = "Enter";
  for (int i = 0; i < keys; ++i) script += " " + RandomKey(rng);
  int status = s.Run(script);
  unsetenv("VELM_DRIVE_A");
  unsetenv("VELM_PRINTER");

  // The File command takes a name through a directory as it is typed; with
  // no such directory, the first command that opens the data file ends in
  // the fatal error "path not found" (76), as the program's rules say.
  const std::string chosen = DataFileName();
  const bool missingDirectory =
      status == 1 && chosen.find('\\') != std::string::npos &&
      s.console.echoed.find("FATAL ERROR: error#  76 ") != std::string::npos;
  if (missingDirectory) ++gMissingDirectoryEnds;
  // A name that starts with a backslash is at the root of drive C:, the
  // host's root: what the session made there goes again.
  if (!chosen.empty() && chosen[0] == '\\') {
    std::string host = chosen;
    std::replace(host.begin(), host.end(), '\\', '/');
    for (std::string path : {host, host.substr(0, host.rfind('.') + 1) + "BAK"}) {
      if (test::HostExists(path)) {
        std::printf("soak: %s made %s at the root of drive C:; removed\n", where.c_str(),
                    path.c_str());
        std::filesystem::remove(path);
      }
    }
  }
  ASSERT_TRUE(status == test::kStillWaiting || status == 0 || missingDirectory)
      << where << ": status " << status << "\n"
      << s.console.echoed << s.ScreenDump();
  for (const std::string& name : s.Files()) {
    ASSERT_TRUE(DataLikeName(name)) << where << ": left behind " << name;
    std::string up = UpCase(name);
    if (up.size() > 4 && up.compare(up.size() - 4, 4, ".DAT") == 0)
      CheckDataFile(s, name, orig, where);
    if (up == "VELM.BAK" && !orig.backup.empty() && s.ReadFile(name) != orig.backup)
      CheckDataFile(s, name, orig, where + " (backup)");
  }
  for (const std::string& name : [&] {
         std::vector<std::string> v;
         for (auto& e : std::filesystem::recursive_directory_iterator(drive.Path()))
           if (e.is_regular_file()) v.push_back(e.path().filename().string());
         return v;
       }()) {
    EXPECT_TRUE(name == "printer.out" || UpCase(name) == "REPORT.DAT")
        << where << ": left behind on drive A: " << name;
  }
  CheckSettings(s, orig.settings, where);
}

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

TEST(Soak, RandomKeysLeaveEveryFileWhole) {
  int total = EnvInt("VELM_SOAK_KEYS", 50000);
  int perSession = EnvInt("VELM_SOAK_SESSION_KEYS", 400);
  if (const char* replay = std::getenv("VELM_SOAK_SEED"); replay && *replay) {
    RunOneSession(static_cast<unsigned>(std::strtoul(replay, nullptr, 10)), perSession);
    return;
  }
  unsigned base = static_cast<unsigned>(EnvInt("VELM_SOAK_BASE", 1));
  int sessions = std::max(1, total / perSession);
  std::printf("soak: %d sessions of %d keys, seeds %u to %u\n", sessions, perSession, base,
              base + sessions - 1);
  for (int i = 0; i < sessions; ++i) {
    RunOneSession(base + static_cast<unsigned>(i), perSession);
    if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) {
      std::printf("soak: failed at seed %u\n", base + static_cast<unsigned>(i));
      return;
    }
  }
  std::printf("soak: %d sessions ended on a data file name through a missing directory\n",
              gMissingDirectoryEnds);
}

}  // namespace
}  // namespace velm
