// Reading a line (or a hot key, or an arrow word) from the caller and the
// sysop at once; also the door's only background loop.
#pragma once

#include <cstdint>
#include <string>

// Collects one input into Caller.InputResult.
void CallerInput(int MaxLength, int32_t TimeoutSeconds, int EchoFore, int EchoBack, int AutoEnter,
                 const std::string& Prompt, int PromptFore, int PromptBack, int PromptRow, int PromptCol, int Echo);
// Sets Caller.LastKeyCode from the first two bytes of KeyText (little-endian).
void KeyCodeOf(const std::string& KeyText);

// The start of a control sequence from the caller was consumed elsewhere
// (terminal detection): the input decoder swallows the rest when it comes.
void ExpectSequenceTail();
