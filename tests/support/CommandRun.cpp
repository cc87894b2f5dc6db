/*
 * Runs the built program as a child process with its standard streams bound to files in a
 * temporary directory, waits for it to end and reads the files back. With files instead of pipes,
 * a child that writes a lot never blocks on a full pipe.
 */
#include "support/CommandRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/TempDir.h"

extern char** environ;

namespace velm::test {

CommandResult RunVelm(const std::vector<std::string>& args, const CommandOptions& options) {
  TempDir io;
  const std::string in = io.Join("in"), out = io.Join("out"), err = io.Join("err");
  WriteHostFile(in, options.input);
  // The files may be written by an unprivileged user (setpriv).
  std::filesystem::permissions(io.Path(), std::filesystem::perms::all);
  // Created beforehand because the spawn actions open them without O_CREAT.
  WriteHostFile(out, "");
  WriteHostFile(err, "");
  std::filesystem::permissions(out, std::filesystem::perms::all);
  std::filesystem::permissions(err, std::filesystem::perms::all);

  std::vector<std::string> argv = options.prefix;
  argv.push_back(VELM_BINARY);
  argv.insert(argv.end(), args.begin(), args.end());
  // These pointers lead into the strings of argv, which must not change until the spawn is done.
  std::vector<char*> argp;
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);

  std::vector<std::string> envs;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    bool replaced = false;
    // The "=" is part of the match, so setting PATH does not drop a variable such as PATHEXT.
    for (const auto& [name, value] : options.env)
      if (entry.rfind(name + "=", 0) == 0) replaced = true;
    if (!replaced) envs.push_back(entry);
  }
  for (const auto& [name, value] : options.env) envs.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_TRUNC, 0);
  if (!options.directory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
  pid_t pid = 0;
  // The result is the error number itself. With a prefix, argp[0] is the prefix command, looked up
  // on the PATH.
  int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv.front());
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
  }
  CommandResult result;
  // A child killed by signal 9 gives 137.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.out = ReadHostFile(out);
  result.err = ReadHostFile(err);
  return result;
}

}  // namespace velm::test
