#pragma once
// The run-time error a call of the program fails with, for tests of failures.
#include <functional>

#include "platform/pc/Errors.h"

namespace velm::test {

// The error number a call fails with, or -1 when it does not fail.
inline int ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RunTimeError& e) {
    return e.number;
  }
  return -1;
}

}  // namespace velm::test
