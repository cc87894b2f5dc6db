#include "platform/process/ShellRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/Descriptors.h"

namespace velm {

std::string ShellQuoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

namespace {

// The screen says "Type EXIT to resume VELM": EXIT in every case is exit.
std::string ExitFunctions() {
  std::string out;
  for (int mask = 1; mask < 16; ++mask) {
    std::string name = "exit";
    for (int i = 0; i < 4; ++i)
      if (mask & (1 << i)) name[i] = static_cast<char>(name[i] - 'a' + 'A');
    out += name + "() { exit \"$@\"; }\n";
  }
  return out;
}

// How the shell is started: its arguments, and the variables set for it.
struct ShellStart {
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;
};

bool WriteTextFile(const std::string& path, const std::string& text) {
  UniqueFd fd = OpenFd(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (!fd.valid()) return false;
  bool ok = WriteAll(fd.get(), text) == 0;
  return fd.Close() == 0 && ok;
}

// A start-up file of our own for bash, dash, sh and zsh, in a private
// directory: it defines EXIT and reads the user's own start-up file, which
// the shell would otherwise have read, so the user's prompt and aliases stay.
// Other shells start as they are (exit works there as always).
ShellStart PlanStart(const std::string& name, const std::string& directory) {
  ShellStart start;
  if (directory.empty()) return start;
  auto original = [](const char* var) -> std::string {
    const char* v = std::getenv(var);
    return v ? v : "";
  };
  if (name == "bash") {
    std::string rc = directory + "/bashrc";
    std::string text = ExitFunctions() + "if [ -f ~/.bashrc ]; then . ~/.bashrc; fi\n";
    if (WriteTextFile(rc, text)) start.args = {"--rcfile", rc};
  } else if (name == "sh" || name == "dash") {
    // An interactive sh reads the file that ENV names (after expanding it).
    std::string rc = directory + "/shrc";
    bool had = std::getenv("ENV") != nullptr;
    std::string text = ExitFunctions();
    if (had) {
      text += "ENV=" + ShellQuoted(original("ENV")) + "\n";
      text +=
          "eval \"__velm_env=\\\"$ENV\\\"\"\n"
          "if [ -r \"$__velm_env\" ]; then . \"$__velm_env\"; fi\n"
          "unset __velm_env\n";
    } else {
      text += "unset ENV\n";
    }
    if (WriteTextFile(rc, text)) start.env.push_back({"ENV", rc});
  } else if (name == "zsh") {
    // zsh reads its files from ZDOTDIR: ours first, which gives the user's back.
    bool had = std::getenv("ZDOTDIR") != nullptr;
    std::string text = ExitFunctions();
    text += had ? "ZDOTDIR=" + ShellQuoted(original("ZDOTDIR")) + "\n" : "unset ZDOTDIR\n";
    text += "if [ -f \"${ZDOTDIR:-$HOME}/.zshenv\" ]; then . \"${ZDOTDIR:-$HOME}/.zshenv\"; fi\n";
    if (WriteTextFile(directory + "/.zshenv", text)) start.env.push_back({"ZDOTDIR", directory});
  }
  return start;
}

// A private directory for the start-up files; removed with them.
class StartDirectory {
 public:
  StartDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/velm-shell-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~StartDirectory() {
    if (path_.empty()) return;
    for (const char* f : {"/bashrc", "/shrc", "/.zshenv"}) unlink((path_ + f).c_str());
    rmdir(path_.c_str());
  }
  StartDirectory(const StartDirectory&) = delete;
  StartDirectory& operator=(const StartDirectory&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

int RunUserShell(const std::string& hostDirectory) {
  std::fflush(nullptr);
  const char* env = std::getenv("SHELL");
  std::string shell = env && env[0] ? env : "/bin/sh";
  std::string name = shell.substr(shell.rfind('/') + 1);
  StartDirectory startFiles;
  ShellStart start = PlanStart(name, startFiles.Path());
  std::vector<char*> argv;
  argv.push_back(name.data());
  for (std::string& a : start.args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The shell owns the keyboard while it runs: Ctrl+C, Ctrl+\ and Ctrl+Z are
  // for it, not for us. SIGTERM and SIGHUP stay caught and end the program
  // after the shell.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {
  }, oldQuit{}, oldTstp{};
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  sigaction(SIGTSTP, &ignore, &oldTstp);
  auto restore = [&] {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    sigaction(SIGTSTP, &oldTstp, nullptr);
  };

  pid_t pid = fork();
  if (pid < 0) {
    int err = errno;
    restore();
    return err;
  }
  if (pid == 0) {
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTERM, SIGHUP, SIGPIPE, SIGWINCH, SIGTTOU, SIGTTIN,
                    SIGCHLD}) {
      std::signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(hostDirectory.c_str()) != 0) {
      std::string msg =
          "velm: cannot change to " + hostDirectory + ": " + std::strerror(errno) + "\n";
      WriteAll(STDERR_FILENO, msg);
    }
    // A prompt may show that Velmora is waiting.
    setenv("VELM_SHELL", "1", 1);
    for (const auto& [var, value] : start.env) setenv(var.c_str(), value.c_str(), 1);
    execv(shell.c_str(), argv.data());
    if (shell != "/bin/sh") execl("/bin/sh", "sh", static_cast<char*>(nullptr));
    std::string msg = "velm: cannot run " + shell + ": " + std::strerror(errno) + "\n";
    WriteAll(STDERR_FILENO, msg);
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A shell with job control may leave the terminal to its own process
  // group; take it back for ours, or the next terminal write would stop us.
  if (isatty(STDIN_FILENO)) {
    struct sigaction oldTtou {};
    sigaction(SIGTTOU, &ignore, &oldTtou);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    sigaction(SIGTTOU, &oldTtou, nullptr);
  }
  restore();
  return 0;
}

}  // namespace velm
