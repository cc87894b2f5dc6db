#pragma once
// The one seam through which tests make the disk fail. Every write, flush,
// rename and create of the DOS services passes the installed hook first (see
// Dos.h for what counts as a step); with no hook installed, the default,
// nothing is asked and nothing fails.
namespace velm {

enum class WriteStep { kWrite, kFlush, kRename, kCreate };

class WriteFaultHook {
 public:
  virtual ~WriteFaultHook() = default;
  // Called once before each step. Returns 0 to let the step go on, or the
  // errno the step fails with before anything is done.
  virtual int BeforeStep(WriteStep kind) = 0;
};

// Installs the hook (null: none) and returns the one it replaces. The hook
// is not owned.
WriteFaultHook* SetWriteFaultHook(WriteFaultHook* hook);

}  // namespace velm
