// The colour-code language of the door's texts and the ANSI colour sequences
// that every colour the door shows is sent as. A colour marker (~ ` @ ^ | { })
// opens a span and the same marker closes it; "*" before the opening marker
// selects the normal-intensity colour, "%" blinking, both together both.
// This file owns the colour-number-to-ANSI table and the expansion; DISPLAY
// (display.cpp) decides where the forms go.
#pragma once

#include <string>

// The two halves of the colour sequence for a foreground and a background.
void ColourToAnsi(int Fore, int Back, std::string& ForeSeq, std::string& BackSeq);
// S(fore, back): the 10-byte colour sequence.
std::string ColourSequence(int Fore, int Back);
// B(fore, back): the blinking colour sequence (20 bytes for a bright foreground).
std::string BlinkSequence(int Fore, int Back);
// The colour a marker character selects (9-15), or 0 when the character is no marker.
int MarkerColour(char c);
// Removes marker prefixes ("*", "%", "%*", "*%" before a marker).
std::string StripCodePrefixes(const std::string& Text);
// The ANSI form and the plain form of Text (honours Caller.SuppressCodes, does not clear it).
void ExpandColourCodes(const std::string& Text, int Fore, int Back, int Blink, std::string& AnsiForm,
                       std::string& PlainForm);
// The same expansion done pass by pass on the growing ANSI form, one span per
// pass in the order of the opening markers: the definition that
// ExpandColourCodes follows (it takes a one-pass shortcut for simple texts).
void ExpandColourCodesByPasses(const std::string& Text, int Fore, int Back, int Blink, std::string& AnsiForm,
                               std::string& PlainForm);
