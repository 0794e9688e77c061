// The door's serial-line operations over the platform's caller line, and the
// carrier event: a loss found while sending or reading, or a stop request
// from the BBS, is noticed here and acted on at the next point between two of
// the door's steps (ServiceCarrierEvent), once.
#include "base/serial_line.h"

#include <cstdlib>

#include "base/caller_record.h"
#include "base/faults.h"
#include "base/run_state.h"
#include "platform/platform.h"

namespace {

struct LineState {
  bool open = false;
  bool armed = false;
  bool noticed = false;   // a carrier loss was found while the event was armed or not
  bool lossBegun = false; // the carrier-lost procedure has started
  bool timeUp = false;    // a send was cut short by the deadline
  bool timeUpBegun = false;
};
LineState state;
void (*carrierLostHandler)() = nullptr;
void (*timeUpHandler)() = nullptr;
bool holding = false;
constexpr size_t kHoldLimit = 64 * 1024;
std::string held;  // bytes queued for the caller while holding
const RunStateReset resetLine([] {
  state = LineState{};
  held.clear();
});

void Notice() { state.noticed = true; }

// One send to the line; true when it found the carrier gone or was cut short.
bool SendNow(std::string_view Text) {
  if (platform::LineSend(Text)) {
    if (!platform::LineSendCutShort()) return false;
    state.timeUp = true;
    return true;
  }
  Notice();
  return true;
}

// Sends what is held; true when that found the carrier gone or was cut short.
bool FlushHeld() {
  if (held.empty()) return false;
  if (!state.open || state.lossBegun) {
    held.clear();
    return false;
  }
  std::string out;
  out.swap(held);
  const bool event = SendNow(out);
  // Keeps the buffer's capacity for the next screen.
  out.clear();
  if (held.empty()) held.swap(out);
  return event;
}
}  // namespace

void SetSendHolding(bool On) {
  if (!On) FlushHeld();
  holding = On;
  static bool atExit = false;
  if (On && !atExit) {
    atExit = true;
    // A way out that closes nothing (an error report, a fault) still sends
    // its last words.
    std::atexit([] { FlushHeld(); });
  }
}

void SerialFlush() {
  FlushHeld();
  // Also what an earlier flush at a read found: nothing is served there, and
  // the wait that follows must not outlast a lost line or the caller's time.
  ServiceCarrierEvent();
}

void SerialOpen(int Port, int16_t& IrqOrSignature, int, int, int32_t, int, int UseFossil) {
  platform::SetNode(Caller.NodeNumber);
  int r = platform::LineOpen(Port, UseFossil == 1);
  if (UseFossil == 1) {
    IrqOrSignature = static_cast<int16_t>(r);
    state.open = r != 0;
    return;
  }
  if (r == 0) RaiseRuntimeError(ErrorNumber::DeviceUnavailable, Location::SerialOpen);
  state.open = true;
}

void SerialClose() {
  FlushHeld();
  if (state.open) platform::LineClose();
  state.open = false;
}

void SerialPurgeInput() {
  FlushHeld();
  if (state.open) platform::LinePurgeInput();
}

int SerialDataWaiting() {
  if (!state.open) return 0;
  FlushHeld();
  if (platform::LineDataWaiting()) return 1;
  if (platform::LineCarrierLost()) Notice();
  return 0;
}

int SerialReadByte() {
  if (!state.open) return 0;
  FlushHeld();
  int b = platform::LineReadByte();
  return b < 0 ? 0 : b;
}

void SerialSendText(std::string_view Text) { SerialSendFoundLoss(Text); }

bool SerialSendFoundLoss(std::string_view Text) {
  if (!state.open || state.lossBegun || Text.empty()) return false;
  if (holding) {
    if (Text.size() < kHoldLimit) {
      held.append(Text);
      return false;
    }
    // A piece many packets long (a big screen file) goes out at once after
    // what is held: gathering it would only copy it.
    if (FlushHeld()) return true;
  }
  return SendNow(Text);
}

void SetSendDeadline(int64_t MonotonicMs) { platform::LineSetSendDeadline(MonotonicMs); }

void SetTimeUpHandler(void (*Handler)()) { timeUpHandler = Handler; }

int SerialCarrierLost() {
  if (!state.open) return 0;
  FlushHeld();
  if (platform::LineCarrierLost()) {
    Notice();
    return 1;
  }
  return 0;
}

void SetCarrierLostHandler(void (*Handler)()) { carrierLostHandler = Handler; }

void ArmCarrierEvent() { state.armed = true; }
void DisarmCarrierEvent() { state.armed = false; }

void ServiceCarrierEvent() {
  if (state.lossBegun) return;
  bool stop = platform::TerminationRequested();
  // A local run has no line to lose, but a stop request still ends it cleanly.
  if ((state.armed && (state.noticed || stop)) || (stop && Caller.LocalOnly == 1)) {
    if (carrierLostHandler) carrierLostHandler();
  }
  if (state.armed && state.timeUp && !state.timeUpBegun && timeUpHandler) {
    state.timeUpBegun = true;
    timeUpHandler();
  }
}

bool BeginCarrierLoss() {
  if (state.lossBegun) return false;
  state.lossBegun = true;
  held.clear();  // the line is muted: nothing more goes to the caller
  state.armed = false;
  return true;
}

bool SerialLineOpen() { return state.open; }
