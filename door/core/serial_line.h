// The serial-line operations the door calls, and the carrier-lost event.
#pragma once

#include <cstdint>
#include <string>

// Opens the caller's line; in fossil mode IrqOrSignature receives the driver's answer.
void SerialOpen(int Port, int16_t& IrqOrSignature, int DataBits, int Parity, int32_t Baud, int Handshake,
                int UseFossil);
void SerialClose();
void SerialPurgeInput();
int SerialDataWaiting();       // 1 when a received byte can be read
int SerialReadByte();          // the next byte, 0 at once when none waits
void SerialSendText(const std::string& Text);  // no-op while the line is closed
int SerialCarrierLost();       // 1 when the carrier is gone

// The carrier event: armed after opening, disarmed around a re-open.
void ArmCarrierEvent();
void DisarmCarrierEvent();
// Runs HandleCarrierLoss when the event is armed and a carrier loss was noticed.
void ServiceCarrierEvent();
