// The colour table, the blinking sequences, and the expansion of colour
// markers into ANSI sequences (the ANSI form) and out of the text (the plain
// form). The expansion works pass by pass on the growing ANSI form, exactly
// as the door's callers' terminals have always been sent it: spans in the
// order of their opening markers, every span followed by a reset and the
// call's own colour.
#include "display/colour_codes.h"

#include <array>
#include <cstdint>

#include "dropfile/caller_record.h"

namespace {

// ForeSeq by foreground 0-15 (anything else shows as 15) and BackSeq by background 0-7.
constexpr const char* kForeSeq[16] = {
    "\x1b[0;30;", "\x1b[0;34;", "\x1b[0;32;", "\x1b[0;36;", "\x1b[0;31;", "\x1b[0;35;", "\x1b[0;33;", "\x1b[0;37;",
    "\x1b[1;30;", "\x1b[1;34;", "\x1b[1;32;", "\x1b[1;36;", "\x1b[1;31;", "\x1b[1;35;", "\x1b[1;33;", "\x1b[1;37;"};
constexpr const char* kBackSeq[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};

// The colour of each marker character, 0 for every other byte.
constexpr std::array<uint8_t, 256> kMarkers = [] {
  std::array<uint8_t, 256> t{};
  t['~'] = 9;
  t['`'] = 10;
  t['@'] = 11;
  t['^'] = 12;
  t['|'] = 13;
  t['{'] = 14;
  t['}'] = 15;
  return t;
}();

inline int Marker(char c) { return kMarkers[static_cast<uint8_t>(c)]; }
constexpr bool IsPrefix(char c) { return c == '*' || c == '%'; }
// True when the two characters are "%*" or "*%".
inline bool IsDoublePrefix(char a, char b) { return (a == '%' && b == '*') || (a == '*' && b == '%'); }

// Appends S(fore, back), or B(fore, back) when blink is set, to out.
void AppendColour(std::string& out, int fore, int back, bool blink) {
  const char* f = kForeSeq[15];
  const char* b = kBackSeq[0];
  if (Caller.ColourOn != 0) {
    f = kForeSeq[fore >= 0 && fore <= 15 ? fore : 15];
    b = kBackSeq[back >= 0 && back <= 7 ? back : 0];
  }
  size_t start = out.size();
  out.append(f, 7);
  out.append(b, 3);
  if (!blink) return;
  if (fore <= 7) {
    out[start + 2] = '5';
  } else {
    out.append(out, start, 10);
    out[start + 12] = '5';
  }
}

// The common case in one pass: no prefix characters anywhere and no marker
// inside any span. Pass by pass the expansion then visits the spans from left
// to right and each span's own markers are the first of their kind left in the
// plain form, so both forms can be built directly. False (and the forms
// unfinished) when the text is not that simple.
bool ExpandSimpleSpans(const std::string& text, const std::string& base, int back, std::string& a,
                       std::string& plain) {
  const size_t n = text.size();
  a += base;
  plain.clear();
  plain.reserve(n);
  size_t done = 0;  // text[done, i) is plain text still to be copied
  for (size_t i = 0; i < n; ++i) {
    const int k = Marker(text[i]);
    if (!k) {
      if (IsPrefix(text[i])) return false;
      continue;
    }
    size_t j = text.find(text[i], i + 1);
    if (j == std::string::npos) continue;  // no partner: an ordinary character
    for (size_t x = i + 1; x < j; ++x)
      if (Marker(text[x]) || IsPrefix(text[x])) return false;
    a.append(text, done, i - done);
    plain.append(text, done, i - done);
    a += "\x1b[0m";
    AppendColour(a, k, back, false);
    a.append(text, i + 1, j - i - 1);
    plain.append(text, i + 1, j - i - 1);
    a += "\x1b[0m";
    a += base;
    done = j + 1;
    i = j;
  }
  a.append(text, done, std::string::npos);
  plain.append(text, done, std::string::npos);
  return true;
}

}  // namespace

// The two halves of S(fore, back).
void ColourToAnsi(int Fore, int Back, std::string& ForeSeq, std::string& BackSeq) {
  std::string s;
  AppendColour(s, Fore, Back, false);
  ForeSeq = s.substr(0, 7);
  BackSeq = s.substr(7);
}

// S(fore, back).
std::string ColourSequence(int Fore, int Back) {
  std::string s;
  AppendColour(s, Fore, Back, false);
  return s;
}

// B(fore, back).
std::string BlinkSequence(int Fore, int Back) {
  std::string s;
  AppendColour(s, Fore, Back, true);
  return s;
}

// The colour a marker selects, 0 for other characters.
int MarkerColour(char c) { return Marker(c); }

// The walk over the shrinking text, position by position, comes down to one
// pass: a prefix (one or two characters) directly before a marker is left out.
std::string StripCodePrefixes(const std::string& Text) {
  const size_t n = Text.size();
  auto nextPrefix = [&Text, n](size_t from) {
    while (from < n && !IsPrefix(Text[from])) ++from;
    return from;
  };
  size_t i = nextPrefix(0);
  if (i == n) return Text;
  std::string t;
  t.reserve(n);
  size_t copied = 0;  // Text[copied, i) is still to be copied
  for (; i < n; i = nextPrefix(i + 1)) {
    size_t drop = 0;
    if (i + 2 < n && IsDoublePrefix(Text[i], Text[i + 1]) && Marker(Text[i + 2])) drop = 2;
    else if (i + 1 < n && Marker(Text[i + 1])) drop = 1;
    if (drop == 0) continue;
    t.append(Text, copied, i - copied);
    copied = i + drop;
    i += drop;  // the marker itself is no prefix
  }
  t.append(Text, copied, std::string::npos);
  return t;
}

// The ANSI and plain forms, by the one-pass shortcut when the text allows it.
void ExpandColourCodes(const std::string& Text, int Fore, int Back, int Blink, std::string& AnsiForm,
                       std::string& PlainForm) {
  std::string base;
  AppendColour(base, Fore, Back, Blink != 0);
  AnsiForm.clear();
  AnsiForm.reserve(base.size() + Text.size() + 256);
  if (Caller.SuppressCodes == 0 && ExpandSimpleSpans(Text, base, Back, AnsiForm, PlainForm)) return;
  ExpandColourCodesByPasses(Text, Fore, Back, Blink, AnsiForm, PlainForm);
}

// The ANSI and plain forms, one span per pass.
void ExpandColourCodesByPasses(const std::string& Text, int Fore, int Back, int Blink, std::string& AnsiForm,
                               std::string& PlainForm) {
  std::string base;
  AppendColour(base, Fore, Back, Blink != 0);
  std::string& a = AnsiForm;
  a.clear();
  a += base;
  a += Text;
  PlainForm = StripCodePrefixes(Text);
  if (Caller.SuppressCodes != 0) return;
  static thread_local std::string next;  // scratch, keeps its capacity between calls
  size_t pos = 0;  // where the scan for the next span starts
  for (;;) {
    // The first marker from pos on that has a partner later in the text.
    size_t i = pos, j = std::string::npos;
    for (; i < a.size(); ++i) {
      if (!Marker(a[i])) continue;
      j = a.find(a[i], i + 1);
      if (j != std::string::npos) break;
    }
    if (j == std::string::npos) break;
    const char m = a[i];
    for (int twice = 0; twice < 2; ++twice) {
      size_t at = PlainForm.find(m);
      if (at != std::string::npos) PlainForm.erase(at, 1);
    }
    int k = Marker(m);
    bool blink = false;
    size_t prefix = 0;
    if (i >= 2 && IsDoublePrefix(a[i - 2], a[i - 1])) {
      prefix = 2;
      k -= 8;
      blink = true;
    } else if (i >= 1 && a[i - 1] == '*') {
      prefix = 1;
      k -= 8;
    } else if (i >= 1 && a[i - 1] == '%') {
      prefix = 1;
      blink = true;
    }
    next.clear();
    next.reserve(a.size() + 256);
    next.append(a, 0, i - prefix);
    next += "\x1b[0m";
    AppendColour(next, k, Back, blink);
    next.append(a, i + 1, j - i - 1);
    next += "\x1b[0m";
    next += base;
    next.append(a, j + 1, std::string::npos);
    a.swap(next);
    pos = i + 1;  // lands inside the reset and colour just inserted
  }
}
