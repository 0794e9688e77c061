// Holds the installed backend. Nothing is installed until the program (or a
// test) installs one: reva installs the Linux backend first thing in main.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}
}  // namespace

std::unique_ptr<Backend> Install(std::unique_ptr<Backend> backend) {
  auto old = std::move(Slot());
  Slot() = std::move(backend);
  return old;
}

Backend& Current() {
  if (!Slot()) {
    std::fputs("reva: internal error: the machine was used before a backend was installed\n", stderr);
    std::abort();
  }
  return *Slot();
}

}  // namespace platform
