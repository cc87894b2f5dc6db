#include "support/FaultPlan.h"

namespace velm::test {

ScopedFaultPlan::ScopedFaultPlan(FaultPlan p) : plan(p), previous_(SetWriteFaultHook(this)) {}

ScopedFaultPlan::~ScopedFaultPlan() {
  SetWriteFaultHook(previous_);
}

int ScopedFaultPlan::BeforeStep(WriteStep kind) {
  if (plan.only && *plan.only != kind) return 0;
  ++plan.steps;
  return plan.failAt != 0 && plan.steps == plan.failAt ? plan.error : 0;
}

}  // namespace velm::test
