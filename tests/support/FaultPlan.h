#pragma once
// The write-fault plan of the tests: counts the write steps of the DOS
// services (see platform/dos/Dos.h) and fails the one it is told to, as a full
// disk or any other errno would, at once or (a write) after half its bytes.
//
//   ScopedFaultPlan faults(FailAt(3));
//   ... run the command ...
//   EXPECT_EQ(faults.plan.steps, 3);
//
// The plan is in force while the guard lives and gone when it goes, however
// the test ends; guards nest, the inner one in force.
#include <cerrno>
#include <optional>

#include "platform/dos/WriteFaultHook.h"

namespace velm::test {

using FaultStep = WriteStep;

struct FaultPlan {
  long failAt = 0;     // the step (from 1) that fails; 0: none
  int error = ENOSPC;  // the errno it fails with
  long steps = 0;      // steps counted so far
  // When set, only steps of this kind are counted (the first flush, ...).
  std::optional<FaultStep> only;
  // A failing write step sends half its bytes first (a short write); other
  // kinds of steps fail as they are.
  bool shortWrite = false;

  FaultPlan& Counting(FaultStep kind) {
    only = kind;
    return *this;
  }
  FaultPlan& WithError(int err) {
    error = err;
    return *this;
  }
  FaultPlan& Short(bool on = true) {
    shortWrite = on;
    return *this;
  }
};

// The plan that fails step `step`.
inline FaultPlan FailAt(long step) {
  FaultPlan plan;
  plan.failAt = step;
  return plan;
}

class ScopedFaultPlan final : public WriteFaultHook {
 public:
  explicit ScopedFaultPlan(FaultPlan p = {});
  ~ScopedFaultPlan() override;
  ScopedFaultPlan(const ScopedFaultPlan&) = delete;
  ScopedFaultPlan& operator=(const ScopedFaultPlan&) = delete;

  StepFault BeforeStep(WriteStep kind) override;

  FaultPlan plan;

 private:
  WriteFaultHook* previous_;
};

}  // namespace velm::test
