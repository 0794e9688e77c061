// The colour-code language of the door's texts and the ANSI colour sequences.
#pragma once

#include <string>

// The two halves of the colour sequence for a foreground and a background.
void ColourToAnsi(int Fore, int Back, std::string& ForeSeq, std::string& BackSeq);
// S(fore, back): the 10-byte colour sequence.
std::string ColourSequence(int Fore, int Back);
// B(fore, back): the blinking colour sequence.
std::string BlinkSequence(int Fore, int Back);
// Removes marker prefixes ("*", "%", "%*", "*%" before a marker).
std::string StripCodePrefixes(const std::string& Text);
// The ANSI form and the plain form of Text (honours Caller.SuppressCodes, does not clear it).
void ExpandColourCodes(const std::string& Text, int Fore, int Back, int Blink, std::string& AnsiForm,
                       std::string& PlainForm);
