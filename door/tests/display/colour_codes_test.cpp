// The colour table, the blinking sequences and the expansion of colour
// markers, byte for byte as callers' terminals receive them.
#include "display/colour_codes.h"

#include <gtest/gtest.h>

#include "display_fixture.h"

namespace {

const std::string R = "\x1b[0m";  // reset

class ColourCodes : public DisplayTest {};

TEST_F(ColourCodes, TableGivesEveryForegroundAndBackground) {
  const char* fore[16] = {"0;30", "0;34", "0;32", "0;36", "0;31", "0;35", "0;33", "0;37",
                          "1;30", "1;34", "1;32", "1;36", "1;31", "1;35", "1;33", "1;37"};
  const char* back[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
  for (int f = 0; f < 16; ++f)
    for (int b = 0; b < 8; ++b) {
      std::string fs, bs;
      ColourToAnsi(f, b, fs, bs);
      EXPECT_EQ(fs, std::string("\x1b[") + fore[f] + ";") << f;
      EXPECT_EQ(bs, back[b]) << b;
    }
  // Out of range: bright white foreground, black background.
  EXPECT_EQ(ColourSequence(16, 8), "\x1b[1;37;40m");
  EXPECT_EQ(ColourSequence(-1, -3), "\x1b[1;37;40m");
  EXPECT_EQ(ColourSequence(31, 4), "\x1b[1;37;41m");
}

TEST_F(ColourCodes, BlinkingSequencesAreSingleForNormalAndDoubleForBrightColours) {
  EXPECT_EQ(BlinkSequence(3, 1), "\x1b[5;36;44m");
  EXPECT_EQ(BlinkSequence(7, 0), "\x1b[5;37;40m");
  EXPECT_EQ(BlinkSequence(15, 0), "\x1b[1;37;40m\x1b[5;37;40m");
  EXPECT_EQ(BlinkSequence(12, 6), "\x1b[1;31;43m\x1b[5;31;43m");
  EXPECT_EQ(BlinkSequence(15, 0).size(), 20u);
}

TEST_F(ColourCodes, MonochromeCallersOnlyEverGetBrightWhiteOnBlack) {
  Caller.ColourOn = 0;
  for (int f = 0; f < 16; ++f) EXPECT_EQ(ColourSequence(f, f % 8), "\x1b[1;37;40m");
  EXPECT_EQ(BlinkSequence(3, 1), "\x1b[5;37;40m");
  EXPECT_EQ(BlinkSequence(12, 1), "\x1b[1;37;40m\x1b[5;37;40m");
  std::string a, p;
  ExpandColourCodes("Type ^QUIT^", 14, 1, 0, a, p);
  EXPECT_EQ(a, "\x1b[1;37;40mType " + R + "\x1b[1;37;40mQUIT" + R + "\x1b[1;37;40m");
}

TEST_F(ColourCodes, StripRemovesEveryPrefixInFrontOfAMarker) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"*{word}more", "{word}more"},  // prefix before a marker without partner
      {"%}ENTER}", "}ENTER}"},
      {"**}x}", "*}x}"},      // of two asterisks only the second is a prefix
      {"*%*}x}", "*}x}"},     // "%*" is the prefix, the first asterisk stays
      {"%*^a^ *%|b|", "^a^ |b|"},
      {"a*b%c", "a*b%c"},     // no marker after them
      {"ab*}*", "ab}*"},      // prefix before a closing marker
      {"", ""},
      {"*", "*"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripCodePrefixes(c.in), c.out) << c.in;
}

TEST_F(ColourCodes, WorkedExamplesExpandByteForByte) {
  std::string a, p;
  ExpandColourCodes(" Press (%}ENTER}) to Continue or (%}E}) to Exit ", 12, 0, 0, a, p);
  EXPECT_EQ(p, " Press (ENTER) to Continue or (E) to Exit ");
  EXPECT_EQ(a, "\x1b[1;31;40m Press (" + R + "\x1b[1;37;40m\x1b[5;37;40mENTER" + R +
                   "\x1b[1;31;40m) to Continue or (" + R + "\x1b[1;37;40m\x1b[5;37;40mE" + R +
                   "\x1b[1;31;40m) to Exit ");

  ExpandColourCodes("}B}etty", 11, 0, 1, a, p);
  EXPECT_EQ(p, "Betty");
  EXPECT_EQ(a, "\x1b[1;36;40m\x1b[5;36;40m" + R + "\x1b[1;37;40mB" + R + "\x1b[1;36;40m\x1b[5;36;40metty");
}

TEST_F(ColourCodes, OddCasesKeepTheirLeftovers) {
  const std::string b7 = "\x1b[0;37;40m";
  struct Case {
    const char* text;
    int fore, back;
    std::string ansi, plain;
  } cases[] = {
      {"Type ^QUIT^ to EXIT", 14, 1,
       "\x1b[1;33;44mType " + R + "\x1b[1;31;44mQUIT" + R + "\x1b[1;33;44m to EXIT", "Type QUIT to EXIT"},
      {"@ > ", 7, 0, b7 + "@ > ", "@ > "},
      // A prefix before a marker without partner stays in the ANSI form only.
      {"*{word}more", 7, 0, b7 + "*{word}more", "{word}more"},
      // A prefix before a closing marker is text inside the span.
      {"}ab*}cd", 7, 0, b7 + R + "\x1b[1;37;40mab*" + R + b7 + "cd", "abcd"},
      // Two markers side by side: an empty span.
      {"x^^y", 7, 0, b7 + "x" + R + "\x1b[1;31;40m" + R + b7 + "y", "xy"},
      // Overlapping spans of different markers, in the order of their opening markers.
      {"{a}b{ x}", 7, 0, b7 + R + "\x1b[1;33;40ma" + R + "\x1b[1;37;40mb" + R + b7 + " x" + R + b7, "ab x"},
      // Two asterisks: the first stays in both forms.
      {"**}x}", 7, 0, b7 + "*" + R + "\x1b[0;37;40mx" + R + b7, "*x"},
      // Asterisk, percent, asterisk: "%*" is a normal-intensity blinking prefix.
      {"*%*}x}", 7, 0, b7 + "*" + R + "\x1b[5;37;40mx" + R + b7, "*x"},
      {"*@cyan@ %~blue~", 7, 0,
       b7 + R + "\x1b[0;36;40mcyan" + R + b7 + " " + R + "\x1b[1;34;40m\x1b[5;34;40mblue" + R + b7, "cyan blue"},
      // A span does not inherit the call's colour: after it the base colour comes back.
      {"a^b{c{d^e", 2, 0,
       "\x1b[0;32;40ma" + R + "\x1b[1;31;40mb" + R + "\x1b[1;33;40mc" + R + "\x1b[0;32;40md" + R + "\x1b[0;32;40me",
       "abcde"},
  };
  for (const Case& c : cases) {
    std::string a, p;
    ExpandColourCodes(c.text, c.fore, c.back, 0, a, p);
    EXPECT_EQ(a, c.ansi) << c.text;
    EXPECT_EQ(p, c.plain) << c.text;
  }
}

TEST_F(ColourCodes, SuppressedCodesShowMarkersButThePlainFormLosesPrefixes) {
  Caller.SuppressCodes = 1;
  std::string a, p;
  ExpandColourCodes("*^a^ %}b}", 7, 0, 0, a, p);
  EXPECT_EQ(a, "\x1b[0;37;40m*^a^ %}b}");
  EXPECT_EQ(p, "^a^ }b}");
  EXPECT_EQ(Caller.SuppressCodes, 1);  // read, not cleared
}

// The prefix walk exactly as the door's texts were always read: positions 1 up to
// the starting length, removing on the text as it stands.
std::string WalkStrip(std::string t) {
  auto marker = [](char c) { return MarkerColour(c) != 0; };
  const size_t walk = t.size();
  for (size_t i = 0; i < walk; ++i) {
    if (i + 2 < t.size() && ((t[i] == '%' && t[i + 1] == '*') || (t[i] == '*' && t[i + 1] == '%')) && marker(t[i + 2]))
      t.erase(i, 2);
    if (i + 1 < t.size() && (t[i] == '*' || t[i] == '%') && marker(t[i + 1])) t.erase(i, 1);
  }
  return t;
}

TEST_F(ColourCodes, TheShortcutGivesWhatThePassesGive) {
  // Random texts over markers, prefixes and letters; every one expanded both ways.
  const char alphabet[] = "~`@^|{}*%ab ";
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    for (int len = static_cast<int>(next() % 14); len > 0; --len) text += alphabet[next() % (sizeof alphabet - 1)];
    int fore = static_cast<int>(next() % 16), back = static_cast<int>(next() % 8), blink = static_cast<int>(next() % 2);
    std::string a1, p1, a2, p2;
    ExpandColourCodes(text, fore, back, blink, a1, p1);
    ExpandColourCodesByPasses(text, fore, back, blink, a2, p2);
    ASSERT_EQ(a1, a2) << text;
    ASSERT_EQ(p1, p2) << text;
    ASSERT_EQ(StripCodePrefixes(text), WalkStrip(text)) << text;
  }
}

TEST_F(ColourCodes, LongTextsAndEveryByteExpandAsThePassesDo) {
  // Texts up to 200 bytes, so that spans and markers fall on every side of the
  // 16-byte blocks the one pass tests at a time, over bytes next to the markers
  // in value, control bytes and bytes above 127; now and then with codes
  // suppressed or a monochrome caller.
  const std::string alphabet = std::string("~`@^|{}*%") + "z\x7f\x80\xff" + std::string(1, '\0') +
                               "$&)+?A]_a\x1b" + "abcdefghijklmnopqrstuvwxyz     ";
  uint32_t seed = 777;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int n = 0; n < 6000; ++n) {
    std::string text;
    const bool dense = next() % 2 == 0;  // markers and prefixes only, or mostly letters
    for (int len = static_cast<int>(next() % 201); len > 0; --len)
      text += alphabet[next() % (dense ? 9 : alphabet.size())];
    int fore = static_cast<int>(next() % 18) - 1, back = static_cast<int>(next() % 9), blink = static_cast<int>(next() % 2);
    Caller.SuppressCodes = next() % 8 == 0 ? 1 : 0;
    Caller.ColourOn = next() % 8 == 0 ? 0 : -1;
    std::string a1, p1, a2, p2;
    ExpandColourCodes(text, fore, back, blink, a1, p1);
    ExpandColourCodesByPasses(text, fore, back, blink, a2, p2);
    ASSERT_EQ(a1, a2) << text;
    ASSERT_EQ(p1, p2) << text;
  }
}

TEST_F(ColourCodes, ATextExpandedIntoItsOwnFormIsReadFirst) {
  std::string text = "Type ^QUIT^", plain;
  ExpandColourCodes(text, 14, 1, 0, text, plain);
  EXPECT_EQ(text, "\x1b[1;33;44mType " + R + "\x1b[1;31;44mQUIT" + R + "\x1b[1;33;44m");
  EXPECT_EQ(plain, "Type QUIT");
}

}  // namespace
