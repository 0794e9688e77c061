// The serial-line operations the door calls, and the carrier-lost event.
// The line itself (standard input/output, a serial device, a fake) belongs to
// the platform layer; this module keeps the door's view of it: open or not,
// the carrier event armed or not, and whether a carrier loss was noticed.
// What a carrier loss does is not this floor's business: the door core hands
// it a handler (SetCarrierLostHandler), so the line never reaches up to the
// exits. A send never runs the handler itself: a loss found while sending is
// noted, and served once the write it belongs to has completed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Opens the caller's line; in fossil mode IrqOrSignature receives the driver's
// answer (0x1954 when usable). A serial device that cannot be opened is a
// run-time error (68, device unavailable).
void SerialOpen(int Port, int16_t& IrqOrSignature, int DataBits, int Parity, int32_t Baud, int Handshake,
                int UseFossil);
// Releases the line without hanging up.
void SerialClose();
// Discards the received bytes not yet read.
void SerialPurgeInput();
// 1 when a received byte can be read.
int SerialDataWaiting();
// The next byte, 0 at once when none waits.
int SerialReadByte();
// Sends Text in order; stops at the first byte that finds the carrier gone
// and notes the loss (the output path serves the event after the write). No-op
// while the line is closed or the carrier-lost procedure has begun.
void SerialSendText(std::string_view Text);
// SerialSendText that tells whether the send found the carrier gone or was
// cut short by the send deadline (an event for ServiceCarrierEvent to serve).
// While sends are held (SetSendHolding) it only queues the bytes and says false.
bool SerialSendFoundLoss(std::string_view Text);
// Holding: what the door sends is gathered and leaves in one write the next
// time the door looks at the caller's line (a read, the carrier test, a purge,
// a close) or waits (SerialFlush), so that a whole screen travels as one
// packet instead of one per piece. The bytes and their order are unchanged.
// Off: every send goes out at once (as the test machine sees them). Turning it
// off sends what is held.
void SetSendHolding(bool On);
// Sends what is held, then serves a carrier loss or a cut-short send that this
// or an earlier flush found (ServiceCarrierEvent). Every wait for the caller
// or the clock calls it first.
void SerialFlush();
// The moment (platform::MonotonicMs) at which the caller's time runs out: a
// send that the caller holds back stops waiting then, and the time-up handler
// runs once the write has completed. Negative: none.
void SetSendDeadline(int64_t MonotonicMs);
// What runs when a send was cut short by that deadline (the door core's time
// expiry); it never returns.
void SetTimeUpHandler(void (*Handler)());
// 1 when the carrier is gone.
int SerialCarrierLost();

// What the armed carrier event runs (the door core's carrier-lost procedure);
// it never returns. Without a handler a loss only mutes the line.
void SetCarrierLostHandler(void (*Handler)());

// The carrier event: armed after opening, disarmed around a re-open.
void ArmCarrierEvent();
void DisarmCarrierEvent();
// Runs the carrier-lost handler when the event is armed and a carrier loss
// was noticed (by a send, a read, or a stop request from the BBS), else the
// time-up handler when a send was cut short by the deadline; called between
// the door's own steps.
void ServiceCarrierEvent();
// Starts the carrier-lost procedure: disarms the event for good and mutes the
// line (the caller gets nothing more). False when it had already started.
bool BeginCarrierLoss();
// True while the line is open.
bool SerialLineOpen();
