/*
 * Installs itself as the write-fault hook on construction and puts the previous hook back on
 * destruction, so nested guards must end in reverse order.
 */
#include "support/FaultPlan.h"

namespace velm::test {

ScopedFaultPlan::ScopedFaultPlan(FaultPlan p) : plan(p), previous_(SetWriteFaultHook(this)) {}

ScopedFaultPlan::~ScopedFaultPlan() {
  SetWriteFaultHook(previous_);
}

StepFault ScopedFaultPlan::BeforeStep(WriteStep kind) {
  if (plan.only && *plan.only != kind) return {};
  ++plan.steps;
  if (plan.failAt == 0 || plan.steps != plan.failAt) return {};
  return {plan.error, plan.shortWrite && kind == WriteStep::kWrite};
}

}  // namespace velm::test
