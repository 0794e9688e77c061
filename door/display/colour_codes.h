// The colour-code language of the door's texts and the ANSI colour sequences
// that every colour the door shows is sent as. A colour marker (~ ` @ ^ | { })
// opens a span and the same marker closes it; "*" before the opening marker
// selects the normal-intensity colour, "%" blinking, both together both.
// This file owns the colour-number-to-ANSI table and the expansion; DISPLAY
// (display.cpp) decides where the forms go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// A colour sequence as bytes: S(fore, back), or B(fore, back) when Blink is set.
struct ColourBytes {
  char bytes[20];
  uint8_t size;
};
// S(fore, back) or B(fore, back) without building a string.
ColourBytes MakeColourBytes(int Fore, int Back, bool Blink);

// One expansion of a text, measured before it is written, so that DISPLAY can
// size its one output string and write the form it sends straight into place.
// Codes false: the text is shown as it is (the ANSI form is the call's colour
// and the text, the plain form the text). Codes true: ExpandColourCodes.
// Text must outlive the object; the Write calls need AnsiSize() / PlainSize()
// bytes at out and return the end of what they wrote.
class ColourExpansion {
 public:
  // Measures the expansion (reads Caller.ColourOn and Caller.SuppressCodes).
  ColourExpansion(std::string_view Text, int Fore, int Back, int Blink, bool Codes);
  // The length of the ANSI form.
  size_t AnsiSize() const { return ansiSize_; }
  // The length of the plain form.
  size_t PlainSize() const { return plainSize_; }
  // Writes the ANSI form at out.
  char* WriteAnsi(char* out) const;
  // Writes the plain form at out.
  char* WritePlain(char* out) const;

 private:
  // One span of the one-pass expansion: its markers' positions in the text,
  // the prefix characters left out before the opening marker, its colour.
  struct Span {
    uint32_t open, close;
    uint8_t prefix;
    int8_t fore;
    bool blink;
  };
  static constexpr size_t kMaxSpans = 48;

  // Writes Text[from, to) as the plain form has it.
  char* WritePlainPart(char* out, size_t from, size_t to) const;
  // Expands the text pass by pass into reused buffers, for texts the one pass cannot take.
  void ExpandByPasses();

  std::string_view text_;
  ColourBytes base_;
  int back_;
  bool filterPrefixes_ = false;  // the plain form leaves out prefixes before markers
  const std::string* passesAnsi_ = nullptr;  // set when the text needed the pass-by-pass expansion
  const std::string* passesPlain_ = nullptr;
  size_t ansiSize_ = 0, plainSize_ = 0;
  size_t spanCount_ = 0;
  Span spans_[kMaxSpans];
};
