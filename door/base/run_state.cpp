// The registered resets of the run's state.
#include "base/run_state.h"

#include <vector>

namespace {
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;  // built on first use: registrations run during static initialisation
  return resets;
}
}  // namespace

RunStateReset::RunStateReset(void (*reset)()) { Resets().push_back(reset); }

void ResetRunState() {
  for (void (*reset)() : Resets()) reset();
}
