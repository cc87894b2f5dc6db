/*
 * Runs a CUPS scheduler of the tests' own on a loopback port, with its configuration, spool and
 * logs under a temporary directory. The constructor writes the configuration, forks cupsd and
 * waits until the port accepts a connection; a missing program or a scheduler that does not come
 * up leaves the reason in why_. Queues made by AddQueue print through a shell backend that stores
 * each job as files, which Jobs, JobTitles and WaitForJobs read back.
 */
#include "support/PrivateCups.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace velm::test {

namespace fs = std::filesystem;

namespace {

// Searches fixed directories rather than the PATH, so programs in sbin are found even when the
// user's PATH leaves it out.
std::string FindProgram(const std::string& name) {
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin", "/sbin"}) {
    std::string path = std::string(dir) + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

std::string FindServerBin() {
  for (const char* dir : {"/usr/lib/cups", "/usr/libexec/cups", "/usr/local/lib/cups"})
    if (fs::exists(std::string(dir) + "/daemon/cups-exec")) return dir;
  return "";
}

// Binding to port 0 makes the kernel choose a free port, and getsockname tells which. The socket
// is closed again so that the scheduler can listen there. Returns 0 on failure.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

// A connection shows only that the port is listening, not that the scheduler takes orders yet;
// AddQueue retries for that reason.
bool Answers(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

void WriteText(const std::string& path, const std::string& text, mode_t mode = 0644) {
  WriteHostFile(path, text);
  ::chmod(path.c_str(), mode);
}

// Keeps each job's document and title; the file appears whole.
const char* kBackend = R"(#!/bin/sh
[ $# -eq 0 ] && { echo 'direct velmfile "Unknown" "Velmora test printer"'; exit 0; }
dir="${DEVICE_URI#velmfile:}"
printf '%s' "$3" > "$dir/job-$1.title"
if [ -n "$6" ]; then cat "$6"; else cat; fi > "$dir/job-$1.part" || exit 1
mv "$dir/job-$1.part" "$dir/job-$1.txt"
)";

// Reads the files in order of job number, compared as a number so that job-10 comes after job-9.
// The extension test skips the .part files of jobs still being written. A directory that cannot be
// opened gives an empty list.
std::vector<std::string> JobFiles(const std::string& dir, const std::string& extension) {
  std::vector<std::pair<int, std::string>> found;
  std::error_code ec;
  for (auto& entry : fs::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("job-", 0) != 0 || entry.path().extension() != extension) continue;
    found.emplace_back(std::atoi(name.c_str() + 4), ReadHostFile(entry.path().string()));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> texts;
  for (auto& f : found) texts.push_back(f.second);
  return texts;
}

}  // namespace

PrivateCups::PrivateCups() {
  const std::string cupsd = FindProgram("cupsd");
  const std::string serverBin = FindServerBin();
  if (cupsd.empty() || serverBin.empty() || FindProgram("lpadmin").empty()) {
    why_ = "no CUPS scheduler here (Debian: cups-daemon and cups-client)";
    return;
  }
  port_ = FreePort();
  if (port_ == 0) {
    why_ = "no free port on 127.0.0.1";
    return;
  }
  const std::string root = dir_.Path();
  for (const char* sub : {"conf", "spool", "tmp", "cache", "state", "log", "jobs", "bin/backend"})
    fs::create_directories(root + "/" + sub);
  jobs_ = root + "/jobs";
  // The scheduler's own programs, with our backend in place of the real ones.
  for (auto& entry : fs::directory_iterator(serverBin)) {
    std::string name = entry.path().filename().string();
    // bin/backend already exists as a real directory, so linking that name too would fail.
    if (name != "backend") fs::create_directory_symlink(entry.path(), root + "/bin/" + name);
  }
  // The mode also decides the user: a scheduler started by root runs a backend as root when group
  // and others have no access to it.
  WriteText(root + "/bin/backend/velmfile", kBackend, 0700);

  // Listens on the loopback address only, and allows operations without a password so that lpadmin
  // can add queues unattended.
  WriteText(root + "/conf/cupsd.conf", "Listen 127.0.0.1:" + std::to_string(port_) + "\n" +
                                           "LogLevel debug\n"
                                           "Browsing No\n"
                                           "WebInterface No\n"
                                           "DefaultAuthType None\n"
                                           "DefaultEncryption Never\n"
                                           "<Location />\n  Order allow,deny\n  Allow all\n"
                                           "</Location>\n"
                                           "<Policy default>\n  <Limit All>\n"
                                           "    Order deny,allow\n    Allow all\n"
                                           "  </Limit>\n</Policy>\n");
  WriteText(root + "/conf/cups-files.conf",
            "ServerRoot " + root + "/conf\n" + "RequestRoot " + root + "/spool\n" + "TempDir " +
                root + "/tmp\n" + "CacheDir " + root + "/cache\n" + "StateDir " + root +
                "/state\n" + "ServerBin " + root + "/bin\n" + "AccessLog " + root +
                "/log/access_log\n" + "ErrorLog " + root + "/log/error_log\n" + "PageLog " + root +
                "/log/page_log\n" + "Printcap " + root + "/printcap\n");

  // The child runs cupsd in the foreground (-f), so pid_ is the scheduler itself, which the waits
  // and the signals below rely on. If the exec fails, the child exits with 127 and the wait loop
  // reports it as ended.
  pid_ = ::fork();
  if (pid_ == 0) {
    int log = ::open((root + "/log/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    std::string conf = root + "/conf/cupsd.conf";
    std::string files = root + "/conf/cups-files.conf";
    ::execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid_ < 0) {
    why_ = "cannot start cupsd";
    return;
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!Answers(port_)) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // The process is already reaped, so the destructor must not signal this number.
      pid_ = -1;
      why_ = "cupsd ended at once: " + ReadHostFile(root + "/log/stdout") + Log();
      return;
    }
    if (std::chrono::steady_clock::now() > until) {
      // pid_ stays set here, so the destructor still stops the slow scheduler.
      why_ = "cupsd did not answer within 15 seconds";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

PrivateCups::~PrivateCups() {
  // Passing 0 or -1 to kill would signal a whole group of processes instead of one.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Gives the scheduler five seconds to end by itself before SIGKILL. It is reaped before dir_ is
  // destroyed, since members go after this body.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string PrivateCups::Server() const {
  return "127.0.0.1:" + std::to_string(port_);
}

bool PrivateCups::Tool(const std::string& tool, const std::string& arguments) const {
  std::string path = FindProgram(tool);
  if (path.empty()) return false;
  // CUPS_SERVER directs the tool to this scheduler instead of the system's. The shell splits the
  // arguments, and the output is appended to the log that Log returns.
  std::string command = "CUPS_SERVER=" + Server() + " " + path + " " + arguments + " >>" +
                        dir_.Path() + "/log/tools 2>&1";
  return std::system(command.c_str()) == 0;
}

bool PrivateCups::AddQueue(const std::string& name) const {
  // The scheduler may take a moment after it answers before it takes orders.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The URI scheme names the backend and the rest is the directory it writes to. A raw queue
  // passes documents on unfiltered, and -E after -p enables the queue and lets it accept jobs.
  while (!Tool("lpadmin", "-p " + name + " -v velmfile:" + jobs_ + " -m raw -E")) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return true;
}

std::vector<std::string> PrivateCups::Jobs() const {
  return JobFiles(jobs_, ".txt");
}
// The backend writes a title before its document appears, so the titles of the jobs WaitForJobs
// has counted are already there.
std::vector<std::string> PrivateCups::JobTitles() const {
  return JobFiles(jobs_, ".title");
}

// Counts finished documents only, and returns at once when n or more are there.
bool PrivateCups::WaitForJobs(std::size_t n, double seconds) const {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (Jobs().size() < n) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::string PrivateCups::Log() const {
  return ReadHostFile(dir_.Path() + "/log/error_log") + ReadHostFile(dir_.Path() + "/log/tools");
}

}  // namespace velm::test
