// First cut of the colour codes (to be replaced by the full version).
#include "display/colour_codes.h"

void ColourToAnsi(int, int, std::string& ForeSeq, std::string& BackSeq) { ForeSeq = "\x1b[1;37;"; BackSeq = "40m"; }
std::string ColourSequence(int, int) { return "\x1b[1;37;40m"; }
std::string BlinkSequence(int, int) { return "\x1b[5;37;40m"; }
std::string StripCodePrefixes(const std::string& Text) { return Text; }
void ExpandColourCodes(const std::string& Text, int, int, int, std::string& AnsiForm, std::string& PlainForm) {
  AnsiForm = Text;
  PlainForm = Text;
}
