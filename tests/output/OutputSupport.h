#pragma once
// What the tests of the Print command share: keys to reach its dialogues,
// environment settings that end with the test, and the program's directory
// as the DOS layer names it.
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Dos.h"

namespace velm::test {

// From the welcome screen to the destination menu, and on to either output.
inline const std::string kToOutputMenu = "Enter Down Down Down Down Enter";
inline const std::string kToPrinter = kToOutputMenu + " Enter";
inline const std::string kToReportFile = kToOutputMenu + " Down Enter";

// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value)
      ::setenv(name_.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_.c_str(), old_->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// "C:" and the host directory with backslashes: the program's directory.
inline std::string DosNameOf(const std::string& hostDir) {
  std::string name = "C:" + hostDir;
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

}  // namespace velm::test
