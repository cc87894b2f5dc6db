#pragma once
// A CUPS scheduler of the test's own: its own configuration, spool and
// state under a temporary directory, listening on a free port of 127.0.0.1
// only, stopped when the object goes. Its queues print through a small
// backend that keeps every job's document as a file, so a test can read
// what a queue received. Nothing of the machine's own printing changes.
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace velm::test {

class PrivateCups {
 public:
  PrivateCups();  // starts the scheduler and waits (bounded) until it answers
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  bool Started() const { return why_.empty(); }
  // Why the scheduler could not be started.
  const std::string& Why() const { return why_; }
  // For CUPS_SERVER: "127.0.0.1:port".
  std::string Server() const;

  // Runs a CUPS command-line tool ("lpadmin", "cupsdisable" ...) against
  // this scheduler; true when it succeeded.
  bool Tool(const std::string& tool, const std::string& arguments) const;
  // A raw queue whose jobs land in the job directory.
  bool AddQueue(const std::string& name) const;

  // The documents received so far, in the order of their job numbers.
  std::vector<std::string> Jobs() const;
  std::vector<std::string> JobTitles() const;
  // Waits (at most the given seconds) until at least n jobs are there.
  bool WaitForJobs(std::size_t n, double seconds) const;

  std::string Log() const;  // the scheduler's error log, for failure messages

 private:
  TempDir dir_;
  std::string jobs_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string why_;
};

}  // namespace velm::test
