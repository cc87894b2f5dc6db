/*
 * Runs a program in a detached tmux server on a private socket and talks to it by starting the
 * tmux client once per operation through RunProgram. The constructor makes a temporary directory
 * for the socket and the status file, and the pane's shell writes that file when the command ends.
 * Later calls go through Tmux(), which returns an empty string if the session did not start, and
 * the waiting methods poll what it or the status file gives. The destructor asks for the pane's
 * pid, stops the server, ends leftover processes and then removes the directory. The free
 * functions at the end build on the session to start the program, pass its first screen and
 * compare colours.
 */
#include "support/Tmux.h"

#include "platform/process/ShellRunner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace velm::test {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);

// Gives the first executable tmux on PATH, or an empty string. Empty entries are skipped, so
// "/a::/b" tries /a/tmux and then /b/tmux.
std::string FindTmux() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    std::string candidate = dir + "/tmux";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The search runs once, on first use; a later change of PATH has no effect.
const std::string& TmuxPath() {
  static const std::string path = FindTmux();
  return path;
}

using Clock = std::chrono::steady_clock;

// The cast is needed because fractional seconds do not convert implicitly to the clock's own
// ticks.
Clock::time_point Deadline(double seconds) {
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

bool TmuxAvailable() {
  return !TmuxPath().empty();
}

std::string ShellQuote(const std::string& word) {
  return ShellQuoted(word);
}

// Gives -1 with no text when the program cannot be started, and 128 plus the signal number when a
// signal ended it, so SIGKILL (9) gives 137.
std::pair<int, std::string> RunProgram(const std::vector<std::string>& argv) {
  int out[2];
  // Close-on-exec keeps both pipe ends out of the child, while the copy that dup2 puts on its
  // standard output stays open. A stray copy of the write end would hold off the end of file
  // below.
  if (argv.empty() || pipe2(out, O_CLOEXEC) != 0) return {-1, {}};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's own write end must go before reading, or read() would never report the end.
  close(out[1]);
  std::string text;
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    // Reading goes on until every holder of the write end has closed it. An interrupted read is
    // tried again.
    while ((n = read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
      if (n > 0) text.append(buf, static_cast<std::size_t>(n));
    }
  }
  close(out[0]);
  if (rc != 0) return {-1, {}};
  int status = 0;
  // Waiting comes after the pipe is drained: a child with more output than the pipe holds would
  // otherwise block in write while we block here.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text};
}

TmuxSession::TmuxSession(const std::vector<std::string>& command, TmuxOptions options) {
  // Leaving here keeps dir_ and socket_ empty, so the destructor has nothing to do and Started()
  // stays false.
  if (!TmuxAvailable() || command.empty()) return;
  std::string tmpl = "/tmp/velm-tmux-XXXXXX";  // short: socket paths are limited
  // mkdtemp writes the chosen name over the X's, in place.
  if (mkdtemp(tmpl.data()) == nullptr) return;
  dir_ = tmpl;
  socket_ = dir_ + "/socket";
  std::string line;
  // The line is read by the pane's shell, so each word is quoted to reach the command as one
  // argument, spaces included.
  for (const std::string& word : command) line += ShellQuote(word) + " ";
  // When the command ends the pane keeps what it left on the screen (a shell
  // sleeps in its place) and the status goes to a file.
  line += "; echo $? > " + ShellQuote(dir_ + "/status") + "; exec sleep 100000";
  // The options stand before new-session in the same tmux call because the pane takes its terminal
  // type and shell when it is created. Each ";" is an argument of its own, which tmux reads as the
  // end of a command. The status line is off so that it takes no row from the pane.
  std::vector<std::string> args = {"set-option",
                                   "-g",
                                   "default-terminal",
                                   options.term,
                                   ";",
                                   "set-option",
                                   "-g",
                                   "default-shell",
                                   "/bin/sh",
                                   ";",
                                   "set-option",
                                   "-g",
                                   "status",
                                   "off",
                                   ";",
                                   "new-session",
                                   "-d",
                                   "-s",
                                   "velm",
                                   "-x",
                                   std::to_string(options.cols),
                                   "-y",
                                   std::to_string(options.rows)};
  // What is appended from here on belongs to new-session, the last command in the list; the shell
  // line has to come after all its flags.
  if (!options.directory.empty()) {
    args.push_back("-c");
    args.push_back(options.directory);
  }
  for (const auto& [name, value] : options.env) {
    args.push_back("-e");
    args.push_back(name + "=" + value);
  }
  args.push_back(line);
  // Reading /dev/null as the configuration keeps the user's own tmux settings out of the tests.
  std::vector<std::string> argv = {TmuxPath(), "-S", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  // Tells only that tmux made the session; how the command itself fares comes from WaitForExit.
  started_ = RunProgram(argv).first == 0;
}

namespace {

// True while a process of the group is alive (not yet a zombie: a zombie no
// one reaps still counts for kill(2)).
bool GroupHasLiveProcess(pid_t group) {
  // With the error code, a /proc that cannot be opened gives an empty loop and the answer false
  // instead of an exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Entries that are not processes, and processes that ended since the listing, give no line.
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid pgrp ...: the name may hold spaces, so read after ')'.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    // For "42 (a) b) S 1 40" the last ')' is the one after b, which leaves "S 1 40": state S,
    // parent 1, group 40.
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    long ppid = 0, pgrp = 0;
    rest >> state >> ppid >> pgrp;
    if (pgrp == group && state != 'Z' && state != 'X') return true;
  }
  return false;
}

}  // namespace

TmuxSession::~TmuxSession() {
  if (!socket_.empty()) {
    // The pane's processes form one process group led by the pane's shell.
    std::string pane = Tmux({"display-message", "-p", "-t", "velm", "#{pane_pid}"});
    // The pane's pid had to be read first, since a stopped server answers nothing.
    RunProgram({TmuxPath(), "-S", socket_, "kill-server"});
    pid_t group = static_cast<pid_t>(std::atol(pane.c_str()));
    // An empty answer becomes 0. Negated, 0 would signal the test's own group and 1 every process
    // it may signal, so both are kept out. The grace period below is at most 150 times 20 ms,
    // about 3 seconds.
    if (group > 1) {
      // The hang-up ends the program; whatever is still there after a grace
      // period (a sanitizer's exit stuck on a vanished terminal) is killed,
      // so no test leaves a process behind.
      for (int i = 0; i < 150 && GroupHasLiveProcess(group); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ::kill(-group, SIGKILL);
    }
  }
  // Errors go into the code and are dropped, as an exception leaving a destructor would end the
  // test run.
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

// The exit status is dropped, so a failed tmux command looks like one that printed nothing.
std::string TmuxSession::Tmux(std::vector<std::string> args) const {
  if (!started_) return {};
  std::vector<std::string> argv = {TmuxPath(), "-S", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv).second;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) Tmux({"send-keys", "-t", "velm", key});
}

void TmuxSession::SendText(const std::string& text) {
  // With -l tmux looks up no key names: "Enter" types five letters.
  Tmux({"send-keys", "-t", "velm", "-l", text});
}

std::vector<std::string> TmuxSession::Lines(bool escapes) const {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "velm"};
  if (escapes) args.push_back("-e");
  std::stringstream text(Tmux(args));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(text, line)) {
    if (!escapes) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

std::string TmuxSession::Capture(bool escapes) const {
  std::string out;
  // The last row gets its newline too, so a search text may span rows by holding "\n".
  for (const std::string& line : Lines(escapes)) out += line + "\n";
  return out;
}

bool TmuxSession::WaitForText(const std::string& text, double timeoutSeconds) const {
  auto deadline = Deadline(timeoutSeconds);
  for (;;) {
    // The pane is looked at before the clock, so even a timeout of 0 checks once.
    if (Capture().find(text) != std::string::npos) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

bool TmuxSession::WaitForTextGone(const std::string& text, double timeoutSeconds) const {
  auto deadline = Deadline(timeoutSeconds);
  for (;;) {
    // An empty capture, as from a session that did not start, counts as gone.
    if (Capture().find(text) == std::string::npos) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

TmuxSession::Cursor TmuxSession::CursorState() const {
  std::stringstream s(Tmux({"display-message", "-p", "-t", "velm",
                            "#{cursor_y} #{cursor_x} #{cursor_flag} #{alternate_on}"}));
  // When tmux prints nothing, the reads below fail and the cursor keeps its defaults: row and
  // column -1, hidden.
  Cursor c;
  int visible = 0, alternate = 0;
  s >> c.row >> c.col >> visible >> alternate;
  c.visible = visible != 0;
  c.alternateScreen = alternate != 0;
  return c;
}

std::optional<int> TmuxSession::WaitForExit(double timeoutSeconds) const {
  if (!started_) return std::nullopt;
  auto deadline = Deadline(timeoutSeconds);
  for (;;) {
    std::ifstream in(dir_ + "/status");
    int status = 0;
    // The shell creates the file before echo fills it. An empty file fails this read and is opened
    // afresh in the next round.
    if (in >> status) return status;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

void TmuxSession::Resize(int rows, int cols) {
  Tmux({"resize-window", "-t", "velm", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

void TmuxSession::RecordOutput(const std::string& path) {
  // tmux hands this command to a shell, hence the quoting of the path.
  Tmux({"pipe-pane", "-O", "-t", "velm", "cat > " + ShellQuote(path)});
}

void TmuxSession::StopRecording() {
  Tmux({"pipe-pane", "-t", "velm"});
}

std::string CopyProgramInto(const TempDir& dir) {
  namespace fs = std::filesystem;
  if (!fs::exists(VELM_BINARY))
    throw std::runtime_error(std::string("build the program first: ") + VELM_BINARY);
  const std::string program = dir.Join("velm");
  // copy_file throws when the target exists, so a directory takes one copy.
  fs::copy_file(VELM_BINARY, program);
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  return program;
}

TmuxSession StartProgramInTmux(const TempDir& dir, TmuxOptions options) {
  const std::string program = CopyProgramInto(dir);
  options.directory = dir.Path();
  // The session cannot be copied or moved; returning it as a temporary builds it directly in the
  // caller's variable.
  return TmuxSession({program}, std::move(options));
}

std::string PaneAndCursor(const TmuxSession& tmux) {
  TmuxSession::Cursor c = tmux.CursorState();
  return tmux.Capture(true) + "|" + std::to_string(c.row) + "," + std::to_string(c.col) +
         (c.visible ? "+" : "-");
}

// A failed ASSERT leaves only this function; the calling test runs on unless it checks for the
// failure itself.
void PassWelcomeScreen(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForText("Press any key to continue")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("ADD A COMPACT DISC TO DATA BASE")) << tmux.Capture();
}

void PressOneAtATime(TmuxSession& tmux, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    // Taken before the key is sent, or a quick answer would already be part of it. A key that
    // changes nothing costs the full 5 seconds and is not a failure.
    std::string before = PaneAndCursor(tmux);
    tmux.SendKeys({key});
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (PaneAndCursor(tmux) == before && Clock::now() < deadline)
      std::this_thread::sleep_for(kPollInterval);
  }
}

void ApplySgr(const std::string& text, std::vector<int>& active) {
  // Gives 1 for a foreground, 2 for a background and 0 for the rest, such as bold. The ranges do
  // not overlap: palette codes start at 38000 and 48000, direct ones at 1 << 24 and 2 << 24.
  auto kind = [](int c) {
    if ((c >= 30 && c <= 39) || (c >= 90 && c <= 97) || (c >= Fg256(0) && c <= Fg256(255)) ||
        (c >= FgRgb(0) && c <= FgRgb(0xFFFFFF)))
      return 1;
    if ((c >= 40 && c <= 49) || (c >= 100 && c <= 107) || (c >= Bg256(0) && c <= Bg256(255)) ||
        (c >= BgRgb(0) && c <= BgRgb(0xFFFFFF)))
      return 2;
    return 0;
  };
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '\x1b' || text[i + 1] != '[') continue;
    // The parameters run to the next 'm', so the text may hold no other kind of "ESC [" sequence.
    std::size_t m = text.find('m', i);
    if (m == std::string::npos) break;
    std::vector<int> codes;
    std::stringstream params(text.substr(i + 2, m - i - 2));
    std::string p;
    while (std::getline(params, p, ';')) codes.push_back(p.empty() ? 0 : std::stoi(p));
    for (std::size_t k = 0; k < codes.size(); ++k) {
      int n = codes[k];
      // 38;5;N and 48;5;N: palette entries; 38;2;R;G;B and 48;2;R;G;B: direct.
      if ((n == 38 || n == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
        // 38;5;196 becomes the single code 38196. Skipping the two parameters used keeps the 5
        // from being read as a code of its own.
        n = n == 38 ? Fg256(codes[k + 2]) : Bg256(codes[k + 2]);
        k += 2;
      } else if ((n == 38 || n == 48) && k + 4 < codes.size() && codes[k + 1] == 2) {
        int rgb = (codes[k + 2] << 16) | (codes[k + 3] << 8) | codes[k + 4];
        n = n == 38 ? FgRgb(rgb) : BgRgb(rgb);
        k += 4;
      }
      if (n == 0) {
        active.clear();
        continue;
      }
      // With {1, 31} in force, 34 gives {1, 34}. Codes of kind 0 replace nothing and are simply
      // added.
      if (kind(n) != 0) std::erase_if(active, [&](int a) { return kind(a) == kind(n); });
      active.push_back(n);
    }
    i = m;
  }
}

}  // namespace velm::test
