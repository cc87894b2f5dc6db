#pragma once
// The one seam through which tests make the disk fail. Every write, flush,
// rename and create of the DOS services passes the installed hook first (see
// Dos.h for what counts as a step); with no hook installed, the default,
// nothing is asked and nothing fails.
namespace velm {

enum class WriteStep { kWrite, kFlush, kRename, kCreate };

// What the hook makes of one step.
struct StepFault {
  int error = 0;  // 0: the step goes on as usual; else the errno it fails with
  // A write that fails short: the first half of its bytes (rounded down) go
  // out before the failure, as when the disk fills in the middle of it.
  // Without it, and for every other kind of step, nothing is done.
  bool shortWrite = false;
};

class WriteFaultHook {
 public:
  virtual ~WriteFaultHook() = default;
  // Called once before each step.
  virtual StepFault BeforeStep(WriteStep kind) = 0;
};

// Installs the hook (null: none) and returns the one it replaces. The hook
// is not owned.
WriteFaultHook* SetWriteFaultHook(WriteFaultHook* hook);

}  // namespace velm
