// One reset of the run's state. Every module that keeps state for the length
// of a run (the caller record, the line, the input decoder, the clock's
// anchor, ...) registers how to forget it, next to the state itself; a test
// fixture or a fuzz target then starts each case from a fresh door with one
// call, and a new piece of state cannot be forgotten by a fixture.
#pragma once

// Registers a reset at static initialisation:
//   const RunStateReset resetMine([] { mine = Mine{}; });
class RunStateReset {
 public:
  explicit RunStateReset(void (*reset)());
};

// Runs every registered reset (in the order the modules registered them).
void ResetRunState();
