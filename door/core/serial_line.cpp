// First cut of the serial-line operations (to be replaced by the full version).
#include "core/serial_line.h"

#include "platform/platform.h"

namespace {
// Only SerialClose reads this, so a second close does not reach the platform.
bool lineOpen = false;
}

void SerialOpen(int Port, int16_t& IrqOrSignature, int, int, int32_t, int, int UseFossil) {
  int r = platform::LineOpen(Port, UseFossil == 1);
  // OpenCallerLine compares this answer with 0x1954; in serial mode the caller's IRQ number stays
  // untouched.
  if (UseFossil == 1) IrqOrSignature = static_cast<int16_t>(r);
  lineOpen = r != 0;
}
void SerialClose() { if (lineOpen) platform::LineClose(); lineOpen = false; }
void SerialPurgeInput() { platform::LinePurgeInput(); }
int SerialDataWaiting() { return platform::LineDataWaiting() ? 1 : 0; }
// A negative result becomes 0, the same as a received NUL byte; SerialDataWaiting, asked first,
// tells them apart.
int SerialReadByte() { int b = platform::LineReadByte(); return b < 0 ? 0 : b; }
void SerialSendText(const std::string& Text) { platform::LineSend(Text); }
int SerialCarrierLost() { return platform::LineCarrierLost() ? 1 : 0; }
void ArmCarrierEvent() {}
void DisarmCarrierEvent() {}
void ServiceCarrierEvent() {}
