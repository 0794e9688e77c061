// The colour table, the blinking sequences, and the expansion of colour
// markers into ANSI sequences (the ANSI form) and out of the text (the plain
// form). The expansion works pass by pass on the growing ANSI form, exactly
// as the door's callers' terminals have always been sent it: spans in the
// order of their opening markers, every span followed by a reset and the
// call's own colour.
#include "display/colour_codes.h"

#include "dropfile/caller_record.h"

namespace {

// ForeSeq by foreground 0-15 (anything else shows as 15) and BackSeq by background 0-7.
constexpr const char* kForeSeq[16] = {
    "\x1b[0;30;", "\x1b[0;34;", "\x1b[0;32;", "\x1b[0;36;", "\x1b[0;31;", "\x1b[0;35;", "\x1b[0;33;", "\x1b[0;37;",
    "\x1b[1;30;", "\x1b[1;34;", "\x1b[1;32;", "\x1b[1;36;", "\x1b[1;31;", "\x1b[1;35;", "\x1b[1;33;", "\x1b[1;37;"};
constexpr const char* kBackSeq[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};

constexpr bool IsPrefix(char c) { return c == '*' || c == '%'; }

// Appends S(fore, back), or B(fore, back) when blink is set, to out.
void AppendColour(std::string& out, int fore, int back, bool blink) {
  std::string f, b;
  ColourToAnsi(fore, back, f, b);
  size_t start = out.size();
  out += f;
  out += b;
  if (!blink) return;
  if (fore <= 7) {
    out[start + 2] = '5';
  } else {
    size_t second = out.size();
    out += f;
    out += b;
    out[second + 2] = '5';
  }
}

}  // namespace

void ColourToAnsi(int Fore, int Back, std::string& ForeSeq, std::string& BackSeq) {
  if (Caller.ColourOn == 0) {
    ForeSeq = "\x1b[1;37;";
    BackSeq = "40m";
    return;
  }
  ForeSeq = kForeSeq[Fore >= 0 && Fore <= 15 ? Fore : 15];
  BackSeq = kBackSeq[Back >= 0 && Back <= 7 ? Back : 0];
}

std::string ColourSequence(int Fore, int Back) {
  std::string s;
  AppendColour(s, Fore, Back, false);
  return s;
}

std::string BlinkSequence(int Fore, int Back) {
  std::string s;
  AppendColour(s, Fore, Back, true);
  return s;
}

int MarkerColour(char c) {
  switch (c) {
    case '~': return 9;
    case '`': return 10;
    case '@': return 11;
    case '^': return 12;
    case '|': return 13;
    case '{': return 14;
    case '}': return 15;
    default: return 0;
  }
}

std::string StripCodePrefixes(const std::string& Text) {
  std::string t = Text;
  const size_t walk = t.size();
  for (size_t i = 0; i < walk && i < t.size(); ++i) {
    // "%*" or "*%" before a marker: both characters go.
    if (i + 2 < t.size() && ((t[i] == '%' && t[i + 1] == '*') || (t[i] == '*' && t[i + 1] == '%')) &&
        MarkerColour(t[i + 2]))
      t.erase(i, 2);
    // One prefix character before a marker goes.
    if (i + 1 < t.size() && IsPrefix(t[i]) && MarkerColour(t[i + 1])) t.erase(i, 1);
  }
  return t;
}

void ExpandColourCodes(const std::string& Text, int Fore, int Back, int Blink, std::string& AnsiForm,
                       std::string& PlainForm) {
  std::string base;
  AppendColour(base, Fore, Back, Blink != 0);
  std::string a;
  a.reserve(base.size() + Text.size() + 64);
  a += base;
  a += Text;
  PlainForm = StripCodePrefixes(Text);
  if (Caller.SuppressCodes != 0) {
    AnsiForm = std::move(a);
    return;
  }
  std::string next;
  size_t pos = 0;  // 0-based index of the last span's opening marker + 1 (the scan starts here)
  for (;;) {
    // The first marker from pos on that has a partner later in the text.
    size_t i = pos, j = std::string::npos;
    for (; i < a.size(); ++i) {
      if (!MarkerColour(a[i])) continue;
      j = a.find(a[i], i + 1);
      if (j != std::string::npos) break;
    }
    if (j == std::string::npos) break;
    const char m = a[i];
    for (int twice = 0; twice < 2; ++twice) {
      size_t at = PlainForm.find(m);
      if (at != std::string::npos) PlainForm.erase(at, 1);
    }
    int k = MarkerColour(m);
    bool blink = false;
    size_t prefix = 0;
    if (i >= 2 && ((a[i - 2] == '%' && a[i - 1] == '*') || (a[i - 2] == '*' && a[i - 1] == '%'))) {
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
    next.reserve(a.size() + 48);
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
  AnsiForm = std::move(a);
}
