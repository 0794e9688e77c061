// First cut of caller input (to be replaced by the full version): collects
// printable bytes from the caller's line until CR, echoing them.
#include "core/caller_input.h"

#include "core/exit.h"
#include "core/serial_line.h"
#include "display/display.h"
#include "dropfile/caller_record.h"
#include "platform/platform.h"

void KeyCodeOf(const std::string& KeyText) {
  unsigned char lo = KeyText.size() > 0 ? static_cast<unsigned char>(KeyText[0]) : 0;
  unsigned char hi = KeyText.size() > 1 ? static_cast<unsigned char>(KeyText[1]) : 0;
  Caller.LastKeyCode = static_cast<int16_t>(lo | (hi << 8));
}

void CallerInput(int MaxLength, int32_t, int EchoFore, int EchoBack, int AutoEnter, const std::string& Prompt,
                 int PromptFore, int PromptBack, int PromptRow, int PromptCol, int Echo) {
  Caller.InputResult.clear();
  DISPLAY(Prompt, PromptFore, PromptBack, 0, 0, PromptRow, PromptCol, 0, 0, 0, 1);
  for (;;) {
    if (SerialCarrierLost()) HandleCarrierLoss();
    if (!SerialDataWaiting()) { platform::WaitForInput(-1); continue; }
    int b = SerialReadByte();
    if (b == 13) break;
    if (b >= 32 && b <= 127) {
      if (Echo == 1) DISPLAY(std::string(1, static_cast<char>(b)), EchoFore, EchoBack, 0, 0, 0, 0, 0, 0, 0, 0);
      Caller.InputResult += static_cast<char>(b);
      if (MaxLength > 0 && AutoEnter == 1 && static_cast<int>(Caller.InputResult.size()) >= MaxLength) break;
    }
  }
  if (Caller.SuppressInputNewLine == 1) Caller.SuppressInputNewLine = 0;
  else NewLines(1);
}
