#include "platform/ShellRunner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/TerminalOutput.h"

namespace velm {

int RunUserShell(const std::string& hostDirectory) {
  std::fflush(nullptr);
  const char* env = std::getenv("SHELL");
  std::string shell = env && env[0] ? env : "/bin/sh";
  std::string name = shell.substr(shell.rfind('/') + 1);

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
    execl(shell.c_str(), name.c_str(), static_cast<char*>(nullptr));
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
