/*
 * Runs the whole program inside a test, against a temporary directory of its own and a scripted
 * console. The constructor makes the directory, Run feeds the script and returns the program's
 * result, and the destructor removes the directory again. Between runs a test reads the screen
 * memory through Row, ScreenHas and their like, and prepares or checks files with the read and
 * write helpers, whose names are relative to that directory.
 */
#include "support/Session.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/pc/Video.h"
#include "shell/Shell.h"

namespace velm::test {

namespace fs = std::filesystem;

Session::Session() {
  std::string pattern = (fs::temp_directory_path() / "velm-session-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable, zero-terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir = buf.data();
  // F3 in a session (a soak's random keys, say) never looks a disc up on the
  // network, also when the tests run without CTest's environment: only a
  // test that names its own service (on 127.0.0.1) looks up.
  if (!std::getenv("VELM_LOOKUP") && !std::getenv("VELM_MUSICBRAINZ_URL"))
    ::setenv("VELM_LOOKUP", "0", 1);
}

Session::~Session() {
  // The console is uninstalled first, so that the program's side keeps no pointer to it once this
  // session is gone.
  InstallConsole(nullptr);
  std::error_code ec;
  // Read-only files left by a test must not stop the clean-up.
  for (auto& entry : fs::recursive_directory_iterator(dir, ec))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(dir, ec);
}

// May be called repeatedly: files stay between runs, and script items an earlier run left unread
// are played before the new ones.
int Session::Run(const std::string& script, const std::string& commandLine) {
  console.Type(script);
  InstallConsole(&console);
  ProgramSetup setup{commandLine, dir, dir};
  try {
    return RunProgram(setup);
  } catch (const ScriptExhausted&) {
    return kStillWaiting;
  }
}

std::string Session::Row(int row, int col, int len) const {
  std::string s;
  // Rows and columns count from 1. A negative len reads to the right edge; col 10 with len 5 reads
  // columns 10 to 14. The bytes come straight from screen memory, unconverted.
  int last = len < 0 ? kScreenCols : col + len - 1;
  for (int c = col; c <= last; ++c) s += static_cast<char>(Screen().Char(row, c));
  return s;
}

std::uint8_t Session::Attr(int row, int col) const {
  return Screen().Attr(row, col);
}
std::uint8_t Session::Char(int row, int col) const {
  return Screen().Char(row, col);
}

bool Session::ScreenHas(const std::string& text) const {
  // Searches row by row, so text that runs on into the next row is not found.
  for (int r = 1; r <= kScreenRows; ++r)
    if (Row(r).find(text) != std::string::npos) return true;
  return false;
}

std::string Session::ScreenDump() const {
  std::string out;
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string row = Row(r);
    for (char& c : row)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '#';
    out += row + "\n";
  }
  return out;
}

std::string Session::Path(const std::string& name) const {
  return dir + "/" + name;
}

void Session::WriteFile(const std::string& name, const std::string& bytes) const {
  // Creates missing parent directories, so a name such as "sub/file" works at once.
  fs::create_directories(fs::path(Path(name)).parent_path());
  std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string Session::ReadFile(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  std::ostringstream ss;
  // An empty file sets the fail bit of ss, as nothing was inserted, but str() still returns the
  // empty string wanted here.
  ss << in.rdbuf();
  return ss.str();
}

bool Session::Exists(const std::string& name) const {
  return fs::exists(Path(name));
}

void Session::WriteRecords(const std::string& name, const std::vector<CdRecord>& records) const {
  std::string bytes;
  for (const auto& r : records) bytes += RecordBytes(r);
  WriteFile(name, bytes);
}

std::vector<CdRecord> Session::ReadRecords(const std::string& name) const {
  std::string bytes = ReadFile(name);
  // The division drops an incomplete record at the end: a file two and a half records long yields
  // two.
  std::vector<CdRecord> records(bytes.size() / sizeof(CdRecord));
  if (!records.empty())
    std::memcpy(records.data(), bytes.data(), records.size() * sizeof(CdRecord));
  return records;
}

std::vector<std::string> Session::Files() const {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(dir)) {
    // The catalogue's lock file stays there from the first run on and holds nothing.
    if (entry.path().filename() != ".velm.lock") names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order; sorting lets tests compare the list directly.
  // Subdirectories appear by name, but their contents don't.
  std::sort(names.begin(), names.end());
  return names;
}

std::string RecordBytes(const CdRecord& rec) {
  // Copies the record's memory as it is, which ReadRecords reverses with memcpy; both rely on
  // CdRecord staying trivially copyable, without pointers or strings of its own.
  return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
}

}  // namespace velm::test
