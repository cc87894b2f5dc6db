#include "output/ReportFile.h"

#include <cstdint>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/pc/Errors.h"
#include "platform/dos/FileGuards.h"
#include "platform/pc/FixedText.h"
#include "platform/process/Signals.h"
#include "platform/pc/Video.h"
#include "records/DataFile.h"
#include "records/RecordBlocks.h"
#include "tui/Dialog.h"
#include "tui/EditField.h"
#include "tui/Keyboard.h"
#include "tui/Text.h"

namespace velm {

namespace {

constexpr const char* kReportName = "REPORT.DAT";
// The new report is written under this name first and takes the old one's
// place only when it is complete.
constexpr const char* kReportTempName = "REPORT.~QN";
const std::string kEscKey(1, kEsc);

// A name in a directory given with its drive ("A:\" or "A:\NEW\SUB").
std::string InDirectory(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '\\') return directory + name;
  return directory + "\\" + name;
}

// Puts the program's drive and directory back (and, once the diskette has
// been reached, the target drive's root) when the command ends; on a normal
// way out a refusal of the system is reported like any other, on the way
// out of a failure nothing more can be done about it.
class BackHome {
 public:
  BackHome(char programDrive, std::string programDir, char target)
      : programDrive_(programDrive), programDir_(std::move(programDir)), target_(target) {}
  ~BackHome() {
    if (done_) return;
    try {
      Leave();
    } catch (const RunTimeError&) {
    }
  }
  BackHome(const BackHome&) = delete;
  BackHome& operator=(const BackHome&) = delete;

  void TargetToRootOnLeaving() { targetToRoot_ = true; }
  void Leave() {
    done_ = true;
    if (targetToRoot_) ChangeDirectory(std::string{target_, ':', '\\'});
    ChangeDrive(programDrive_);
    ChangeDirectory(programDir_);
  }

 private:
  char programDrive_;
  std::string programDir_;
  char target_;
  bool targetToRoot_ = false;
  bool done_ = false;
};

// Lines go to the disk in blocks rather than one write a line.
class LineBlock {
 public:
  explicit LineBlock(int fileNumber) : fileNumber_(fileNumber) {}
  void Add(const std::string& line) {
    block_ += line;
    block_ += "\r\n";
    if (block_.size() >= kBlockSize) Write();
  }
  void Write() {
    if (!block_.empty()) WriteBytes(fileNumber_, block_);
    block_.clear();
  }

 private:
  static constexpr std::size_t kBlockSize = 32 * 1024;
  int fileNumber_;
  std::string block_;
};

// Asks before an existing report is replaced; true when it may be.
bool MayOverwrite() {
  // On N the question stays until the command puts its own screen back.
  if (!AskYesNo({.slot = Slot::Third,
                 .role = Role::Warning,
                 .window = {10, 14, 15, 65, FrameStyle::Solid, Opening::Draw},
                 .lines = {{12, "File already exist. Over write? (Y/N)"}},
                 .after = AfterAnswer::Keep}))
    return false;
  ScreenStore(Slot::Third, SlotOp::Restore);
  return true;
}

// Writes the report into the current directory of the current (target)
// drive. The data file is found through the program's own directory.
void WriteReport(char programDrive, const std::string& programDir) {
  ShowAlert({.role = Role::Info,
             .window = {11, 13, 20, 60, FrameStyle::Single, Opening::Draw},
             .lines = {{12, "Writing file, standby..."}},
             .beep = false});
  Present();

  const std::string dataPath =
      InDirectory(std::string{programDrive, ':'} + programDir, DataFileName());
  OpenFileGuard data(OpenDataFile(dataPath, kRecordLength));

  const std::string here = CurrentDirectory();
  const std::string report = InDirectory(here, kReportName);
  if (FindFirst(report, 0) == 0) {
    if (!MayOverwrite()) {
      data.Close();
      return;
    }
    // As on the diskette itself, a read-only report is not replaced.
    if ((GetAttributes(report) & kAttrReadOnly) != 0)
      Fail(kPermissionDenied, Where::current(), "OpenReport");
  }

  // The half-written report goes away if anything fails before it is complete.
  ReplacementFile temp(report, kReportTempName, 0);
  LineBlock lines(temp.Number());
  const std::int32_t count = RecordCountOf(data.Number());
  ReadRecordBlocks(data.Number(), 1, count,
                   [&](const CdRecord* block, std::int32_t, std::int32_t n) {
                     for (std::int32_t k = 0; k < n; ++k) lines.Add(ReportLine(block[k]));
                     Rec = block[n - 1];  // the last record read, as one at a time
                   });
  lines.Write();
  data.Close();
  temp.Put();
  ActOnPendingSignal();
}

// Asks where the missing directory should come from; true for Y.
bool MayCreatePath() {
  return AskYesNo({.slot = Slot::Third,
                   .role = Role::Question,
                   .window = {11, 13, 10, 70, FrameStyle::Solid},
                   .lines = {{12, "Path not found, create it? (Y/N)"}}});
}

// Waits until the diskette can take the report; false when the user gives up.
bool DisketteReady(const std::string& target) {
  while (DiskStatus(target[0] - 'A') != 0) {
    ShowAlert({.slot = Slot::Third,
               .role = Role::Warning,
               .window = {11, 14, 5, 75, FrameStyle::Solid, Opening::Draw},
               .lines = {{12, "Insert diskette in drive " + target + " and press a key."},
                         {13, "Or press the <ESC> key to abort output"}}});
    if (GetKey() == kEscKey) return false;
    ScreenStore(Slot::Third, SlotOp::Restore);
  }
  return true;
}

}  // namespace

std::string PathCharacters() {
  return CharacterRange(32, 126, "<>,?/|:;=+-()\"");
}

std::string ReportLine(const CdRecord& rec) {
  std::string name = Leading(rec.FirstName, 18) + " " + Leading(rec.LastName, 18);
  std::string line = name;
  line.append(40 - name.size(), '.');
  line += Leading(rec.Title, 39);
  return line;
}

void MakePath(const std::string& path) {
  // The components are found from the end back, as the texts between
  // backslashes; text before the first backslash is not a component.
  std::vector<std::string> components;
  std::size_t end = path.size();
  for (std::size_t i = path.size(); i-- > 0;) {
    if (path[i] != '\\') continue;
    components.push_back(path.substr(i + 1, end - i - 1));
    end = i;
  }
  // A component keeps its whole name: the directory made must be the one
  // the caller changes to afterwards.
  std::string made;
  for (auto it = components.rbegin(); it != components.rend(); ++it) {
    made += "\\" + TrimRight(*it);
    if (FindFirst(made, kAttrDirectory) != 0) MakeDirectory(made);
  }
}

void WriteReportFile() {
  const std::string allowed = PathCharacters();
  const std::string drives = DriveLetters();
  std::string offered;
  for (char letter : {'A', 'B'})
    if (drives.find(letter) != std::string::npos) offered += letter;

  std::string key = AskKey({.slot = Slot::Second,
                            .role = Role::Info,
                            .window = {11, 15, 5, 75, FrameStyle::Double},
                            .lines = {{13, "Enter target drive letter (" + offered + ")  "}},
                            .beep = false,
                            .after = AfterAnswer::Keep},
                           offered + kEscKey);
  if (key == kEscKey) {
    ScreenStore(Slot::Second, SlotOp::Restore);
    return;
  }
  const std::string target = key + ":";

  const std::string programHere = CurrentDirectory();
  const char programDrive = programHere[0];
  const std::string programDir = programHere.substr(2);
  BackHome home(programDrive, programDir, target[0]);
  ChangeDrive(target[0]);
  ScreenStore(Slot::Second, SlotOp::Restore);

  ShowAlert({.role = Role::Panel,
             .window = {10, 16, 5, 75, FrameStyle::Double},
             .lines = {{12, "Enter destination path"}},
             .beep = false});
  FieldResult entry = SplitFieldResult(EditField("", 14, 7, 67, allowed));
  std::string path = UpCase(entry.text);
  Locate(1, 1);
  ShowCursor(false);
  if (entry.code == kEsc) {
    ScreenStore(Slot::Second, SlotOp::Restore);
    home.Leave();
    return;
  }

  if (!DisketteReady(target)) {
    ScreenStore(Slot::Second, SlotOp::Restore);
    home.Leave();
    return;
  }
  home.TargetToRootOnLeaving();

  // The path is always taken from the root of the diskette.
  if (!path.empty() && path[0] != '\\') path.insert(0, 1, '\\');
  bool go = true;
  if (!path.empty()) {
    if (FindFirst(path, kAttrDirectory) == 0) {
      ChangeDirectory(path);
    } else if (MayCreatePath()) {
      MakePath(path);
      ChangeDirectory(path);
    } else {
      go = false;
    }
  }
  if (go) WriteReport(programDrive, programDir);

  ScreenStore(Slot::Second, SlotOp::Restore);
  home.Leave();
}

}  // namespace velm
