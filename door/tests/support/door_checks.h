// Small helpers the door's test fixtures share: the exit status of a body
// that must end the program, and how often a text occurs in another.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/exit.h"

// Runs `body`, which must end the program; returns the exit status.
template <class F>
int ExitStatusOf(F body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return end.ExitCode;
  }
  ADD_FAILURE() << "the program did not end";
  return -1;
}

// How often `needle` occurs in `hay`.
inline int Count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size())) ++n;
  return n;
}
