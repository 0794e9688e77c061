// The one caller record of the run.
#include "base/caller_record.h"

#include "base/run_state.h"

CallerRecord Caller;

namespace {
const RunStateReset resetCaller([] { Caller = CallerRecord{}; });
}  // namespace
