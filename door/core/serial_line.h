// The serial-line operations the door calls, and the carrier-lost event.
// The line itself (standard input/output, a serial device, a fake) belongs to
// the platform layer; this module keeps the door's view of it: open or not,
// the carrier event armed or not, and whether a carrier loss was noticed.
#pragma once

#include <cstdint>
#include <string>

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
// (and then acts on the carrier event). No-op while the line is closed.
void SerialSendText(const std::string& Text);
// 1 when the carrier is gone.
int SerialCarrierLost();

// The carrier event: armed after opening, disarmed around a re-open.
void ArmCarrierEvent();
void DisarmCarrierEvent();
// Runs HandleCarrierLoss when the event is armed and a carrier loss was
// noticed (by a send, a read, or a stop request from the BBS); called between
// the door's own steps.
void ServiceCarrierEvent();
// Starts the carrier-lost procedure: disarms the event for good and mutes the
// line (the caller gets nothing more). False when it had already started.
bool BeginCarrierLoss();
// True while the line is open.
bool SerialLineOpen();
// Forgets the line state (tests start each case from a fresh door).
void ResetSerialLineState();
