// Holds the installed backend; a fake one until start-up installs the real one.
#include "platform/platform.h"

#include "platform/fake_platform.h"

namespace platform {
namespace {
std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend = std::make_unique<FakePlatform>();
  return backend;
}
}  // namespace

std::unique_ptr<Backend> Install(std::unique_ptr<Backend> backend) {
  auto old = std::move(Slot());
  Slot() = std::move(backend);
  return old;
}

Backend& Current() { return *Slot(); }

FakePlatform& InstallFake() {
  auto fake = std::make_unique<FakePlatform>();
  FakePlatform& ref = *fake;
  Install(std::move(fake));
  return ref;
}

}  // namespace platform
