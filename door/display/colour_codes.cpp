// The colour table, the blinking sequences, and the expansion of colour
// markers into ANSI sequences (the ANSI form) and out of the text (the plain
// form). The expansion is defined pass by pass on the growing ANSI form,
// exactly as the door's callers' terminals have always been sent it: spans in
// the order of their opening markers, every span followed by a reset and the
// call's own colour. Most texts give the same result in one pass, measured
// first and then written in place without building strings on the way.
#include "display/colour_codes.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/caller_record.h"

namespace {

// ForeSeq by foreground 0-15 (anything else shows as 15) and BackSeq by background 0-7.
constexpr const char* kForeSeq[16] = {
    "\x1b[0;30;", "\x1b[0;34;", "\x1b[0;32;", "\x1b[0;36;", "\x1b[0;31;", "\x1b[0;35;", "\x1b[0;33;", "\x1b[0;37;",
    "\x1b[1;30;", "\x1b[1;34;", "\x1b[1;32;", "\x1b[1;36;", "\x1b[1;31;", "\x1b[1;35;", "\x1b[1;33;", "\x1b[1;37;"};
constexpr const char* kBackSeq[8] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
constexpr char kReset[] = "\x1b[0m";
constexpr size_t kResetSize = sizeof kReset - 1;

// What each byte is to the expansion: 0 text, kPrefixKind for "*" and "%",
// otherwise the colour of the marker (9-15).
constexpr uint8_t kPrefixKind = 1;
constexpr std::array<uint8_t, 256> kKinds = [] {
  std::array<uint8_t, 256> t{};
  t['~'] = 9;
  t['`'] = 10;
  t['@'] = 11;
  t['^'] = 12;
  t['|'] = 13;
  t['{'] = 14;
  t['}'] = 15;
  t['*'] = kPrefixKind;
  t['%'] = kPrefixKind;
  return t;
}();

inline uint8_t Kind(char c) { return kKinds[static_cast<uint8_t>(c)]; }
inline int Marker(char c) { return Kind(c) > kPrefixKind ? Kind(c) : 0; }
constexpr bool IsPrefix(char c) { return c == '*' || c == '%'; }
// True when the two characters are "%*" or "*%".
inline bool IsDoublePrefix(char a, char b) { return (a == '%' && b == '*') || (a == '*' && b == '%'); }

// S(fore, back) for every foreground 0-15 and background 0-7 (index fore * 8
// + back), ten bytes each, padded so that one move fetches a sequence.
struct alignas(16) Sequence {
  char bytes[16];
};
constexpr std::array<Sequence, 128> kSequences = [] {
  std::array<Sequence, 128> t{};
  for (int f = 0; f < 16; ++f)
    for (int b = 0; b < 8; ++b) {
      for (int i = 0; i < 7; ++i) t[f * 8 + b].bytes[i] = kForeSeq[f][i];
      for (int i = 0; i < 3; ++i) t[f * 8 + b].bytes[7 + i] = kBackSeq[b][i];
    }
  return t;
}();

// S(fore, back), or B(fore, back) when Blink is set.
inline ColourBytes Colour(int Fore, int Back, bool Blink) {
  size_t index = 15 * 8;
  if (Caller.ColourOn != 0) index = static_cast<size_t>((Fore >= 0 && Fore <= 15 ? Fore : 15) * 8 + (Back >= 0 && Back <= 7 ? Back : 0));
  ColourBytes c;
  std::memcpy(c.bytes, kSequences[index].bytes, 16);
  c.size = 10;
  if (Blink) {
    if (Fore <= 7) {
      c.bytes[2] = '5';
    } else {
      std::memcpy(c.bytes + 10, c.bytes, 10);
      c.bytes[12] = '5';
      c.size = 20;
    }
  }
  return c;
}

// Appends S(fore, back), or B(fore, back) when blink is set, to out.
void AppendColour(std::string& out, int fore, int back, bool blink) {
  const ColourBytes c = Colour(fore, back, blink);
  out.append(c.bytes, c.size);
}

// The length of MakeColourBytes(fore, back, blink).
constexpr size_t ColourSize(int fore, bool blink) { return blink && fore > 7 ? 20 : 10; }

// True when the prefix character at text[x] is one that StripCodePrefixes
// leaves out: the walk over the text drops a prefix directly before a marker
// and a pair of different prefixes directly before one, which comes down to
// this test of each prefix character on its own.
inline bool DroppedPrefix(std::string_view text, size_t x) {
  const size_t n = text.size();
  if (x + 1 < n && Marker(text[x + 1])) return true;
  return x + 2 < n && IsDoublePrefix(text[x], text[x + 1]) && Marker(text[x + 2]);
}

// StripCodePrefixes of text, into out (whose capacity is reused). The walk
// over the shrinking text, position by position, comes down to one pass: a
// prefix (one or two characters) directly before a marker is left out.
void StripPrefixesInto(std::string_view text, std::string& out) {
  const size_t n = text.size();
  auto nextPrefix = [text, n](size_t from) {
    while (from < n && !IsPrefix(text[from])) ++from;
    return from;
  };
  out.clear();
  out.reserve(n);
  size_t copied = 0;  // text[copied, i) is still to be copied
  for (size_t i = nextPrefix(0); i < n; i = nextPrefix(i + 1)) {
    size_t drop = 0;
    if (i + 2 < n && IsDoublePrefix(text[i], text[i + 1]) && Marker(text[i + 2])) drop = 2;
    else if (i + 1 < n && Marker(text[i + 1])) drop = 1;
    if (drop == 0) continue;
    out.append(text, copied, i - copied);
    copied = i + drop;
    i += drop;  // the marker itself is no prefix
  }
  out.append(text, copied, std::string_view::npos);
}

// How many prefix characters StripCodePrefixes leaves out of text.
size_t DroppedPrefixCount(std::string_view text) {
  size_t dropped = 0;
  for (size_t x = 0; x < text.size(); ++x)
    if (IsPrefix(text[x]) && DroppedPrefix(text, x)) ++dropped;
  return dropped;
}

// Copies n bytes to out and returns the end. The pieces of an expansion are
// mostly short, so those are copied inline rather than by a library call.
inline char* Put(char* out, const char* from, size_t n) {
  if (n > 16) {
    std::memcpy(out, from, n);
  } else if (n >= 8) {  // two overlapping 8-byte moves
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + n - 8, &tail, 8);
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(out, &head, 4);
    std::memcpy(out + n - 4, &tail, 4);
  } else if (n != 0) {
    out[0] = from[0];
    out[n / 2] = from[n / 2];
    out[n - 1] = from[n - 1];
  }
  return out + n;
}
inline char* Put(char* out, const ColourBytes& c) {
  std::memcpy(out, c.bytes, 10);  // a fixed size copies inline
  if (c.size == 20) std::memcpy(out + 10, c.bytes + 10, 10);
  return out + c.size;
}

#if defined(__SSE2__)
// A mask of the marker and prefix characters among the 16 bytes at `at`
// ("{|}~" are the range 0x7B-0x7E).
inline unsigned Specials16(const char* at) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i hit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x7A)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('`')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('@')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('^')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('*')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('%')));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

// The most marker and prefix characters a text may have for the one pass.
constexpr size_t kMaxSpecials = 512;

// Collects the positions of the marker and prefix characters of t[0, n) in
// order; returns how many, or kMaxSpecials + 1 when there are more. Texts are
// mostly plain, so with SSE2 sixteen bytes are tested at a time.
size_t CollectSpecials(const char* t, size_t n, uint32_t* at) {
  size_t count = 0;
  size_t from = 0;
  // Adds the positions of the bits of mask, bit 0 being position `base`.
  auto add = [&count, at](unsigned mask, size_t base) {
    for (; mask != 0; mask &= mask - 1) {
      if (count == kMaxSpecials) return false;
      at[count++] = static_cast<uint32_t>(base + static_cast<size_t>(__builtin_ctz(mask)));
    }
    return true;
  };
#if defined(__SSE2__)
  for (; from + 16 <= n; from += 16)
    if (!add(Specials16(t + from), from)) return kMaxSpecials + 1;
  if (from < n && n >= 16) {  // the last bytes, as the top of the last sixteen
    if (!add(Specials16(t + n - 16) >> (16 - (n - from)), from)) return kMaxSpecials + 1;
    return count;
  }
#endif
  for (; from < n; ++from)
    if (Kind(t[from]) != 0) {
      if (count == kMaxSpecials) return kMaxSpecials + 1;
      at[count++] = static_cast<uint32_t>(from);
    }
  return count;
}

// The pass-by-pass expansion of a text given as a view.
void ExpandByPassesInto(std::string_view Text, int Back, const ColourBytes& base, std::string& AnsiForm,
                        std::string& PlainForm) {
  std::string& a = AnsiForm;
  a.clear();
  a.append(base.bytes, base.size);
  a += Text;
  StripPrefixesInto(Text, PlainForm);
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
    next += kReset;
    AppendColour(next, k, Back, blink);
    next.append(a, i + 1, j - i - 1);
    next += kReset;
    next.append(base.bytes, base.size);
    next.append(a, j + 1, std::string::npos);
    a.swap(next);
    pos = i + 1;  // lands inside the reset and colour just inserted
  }
}

}  // namespace

// S(fore, back) or B(fore, back) as bytes; a monochrome caller gets bright white on black.
ColourBytes MakeColourBytes(int Fore, int Back, bool Blink) { return Colour(Fore, Back, Blink); }

// Measures the expansion. The common case takes one pass: no marker inside any
// span. Pass by pass the expansion then visits the spans from left to right,
// each span's own markers are the first of their kind left in the plain form,
// and the prefix it takes is what stands directly before its opening marker
// since the previous span; so both forms can be written directly. Any other
// text is expanded pass by pass into reused buffers.
ColourExpansion::ColourExpansion(std::string_view Text, int Fore, int Back, int Blink, bool Codes)
    : text_(Text), base_(Colour(Fore, Back, Blink != 0)), back_(Back) {
  const char* t = Text.data();
  const size_t n = Text.size();
  ansiSize_ = base_.size + n;
  plainSize_ = n;
  if (!Codes) return;
  if (Caller.SuppressCodes != 0) {  // the markers stay; only the plain form loses prefixes
    filterPrefixes_ = true;
    plainSize_ = n - DroppedPrefixCount(Text);
    return;
  }
  if (n > UINT32_MAX) {
    ExpandByPasses();
    return;
  }
  uint32_t at[kMaxSpecials];  // where the markers and prefixes are
  const size_t count = CollectSpecials(t, n, at);
  if (count > kMaxSpecials) {
    ExpandByPasses();
    return;
  }
  bool prefixes = false;
  size_t done = 0;  // the end of the last span
  for (size_t a = 0; a < count; ++a) {
    const size_t i = at[a];
    const uint8_t kind = Kind(t[i]);
    if (kind == kPrefixKind) {
      prefixes = true;
      continue;
    }
    // The next marker: a partner only when it is this marker.
    size_t b = a + 1;
    for (; b < count && Kind(t[at[b]]) == kPrefixKind; ++b) prefixes = true;
    if (b == count) break;  // no marker left: the rest is text
    const size_t j = at[b];
    if (t[j] != t[i]) {
      if (std::memchr(t + j, t[i], n - j) != nullptr) {  // a marker inside a span
        ExpandByPasses();
        return;
      }
      a = b - 1;  // no partner: an ordinary character; go on at the next marker
      continue;
    }
    if (spanCount_ == kMaxSpans) {
      ExpandByPasses();
      return;
    }
    Span s{static_cast<uint32_t>(i), static_cast<uint32_t>(j), 0, static_cast<int8_t>(kind), false};
    if (i >= done + 2 && IsDoublePrefix(t[i - 2], t[i - 1])) {
      s.prefix = 2;
      s.fore = static_cast<int8_t>(s.fore - 8);
      s.blink = true;
    } else if (i >= done + 1 && t[i - 1] == '*') {
      s.prefix = 1;
      s.fore = static_cast<int8_t>(s.fore - 8);
    } else if (i >= done + 1 && t[i - 1] == '%') {
      s.prefix = 1;
      s.blink = true;
    }
    spans_[spanCount_++] = s;
    ansiSize_ += 2 * kResetSize + ColourSize(s.fore, s.blink) + base_.size - 2 - s.prefix;
    plainSize_ -= 2;
    done = j + 1;
    a = b;
  }
  if (prefixes) {
    filterPrefixes_ = true;
    plainSize_ -= DroppedPrefixCount(Text);
  }
}

// The expansion of a text the one pass cannot take, pass by pass.
void ColourExpansion::ExpandByPasses() {
  static thread_local std::string ansi, plain;  // keep their capacity between calls
  ExpandByPassesInto(text_, back_, base_, ansi, plain);
  passesAnsi_ = &ansi;
  passesPlain_ = &plain;
  spanCount_ = 0;
  ansiSize_ = ansi.size();
  plainSize_ = plain.size();
}

// The ANSI form: the call's colour, then each span as reset, its colour, its
// text, reset and the call's colour again.
char* ColourExpansion::WriteAnsi(char* out) const {
  if (passesAnsi_ != nullptr) return Put(out, passesAnsi_->data(), passesAnsi_->size());
  const char* t = text_.data();
  out = Put(out, base_);
  size_t done = 0;
  for (size_t s = 0; s < spanCount_; ++s) {
    const Span& span = spans_[s];
    out = Put(out, t + done, span.open - span.prefix - done);
    out = Put(out, kReset, kResetSize);
    out = Put(out, Colour(span.fore, back_, span.blink));
    out = Put(out, t + span.open + 1, span.close - span.open - 1);
    out = Put(out, kReset, kResetSize);
    out = Put(out, base_);
    done = span.close + 1;
  }
  return Put(out, t + done, text_.size() - done);
}

// text_[from, to) as the plain form has it.
char* ColourExpansion::WritePlainPart(char* out, size_t from, size_t to) const {
  if (!filterPrefixes_) return Put(out, text_.data() + from, to - from);
  for (size_t x = from; x < to; ++x)
    if (!IsPrefix(text_[x]) || !DroppedPrefix(text_, x)) *out++ = text_[x];
  return out;
}

// The plain form: the text without the spans' markers and the prefixes before markers.
char* ColourExpansion::WritePlain(char* out) const {
  if (passesPlain_ != nullptr) return Put(out, passesPlain_->data(), passesPlain_->size());
  size_t done = 0;
  for (size_t s = 0; s < spanCount_; ++s) {
    out = WritePlainPart(out, done, spans_[s].open);
    out = WritePlainPart(out, spans_[s].open + 1, spans_[s].close);
    done = spans_[s].close + 1;
  }
  return WritePlainPart(out, done, text_.size());
}

// The two halves of S(fore, back).
void ColourToAnsi(int Fore, int Back, std::string& ForeSeq, std::string& BackSeq) {
  const ColourBytes c = MakeColourBytes(Fore, Back, false);
  ForeSeq.assign(c.bytes, 7);
  BackSeq.assign(c.bytes + 7, 3);
}

// S(fore, back).
std::string ColourSequence(int Fore, int Back) {
  const ColourBytes c = MakeColourBytes(Fore, Back, false);
  return std::string(c.bytes, c.size);
}

// B(fore, back).
std::string BlinkSequence(int Fore, int Back) {
  const ColourBytes c = MakeColourBytes(Fore, Back, true);
  return std::string(c.bytes, c.size);
}

// The colour a marker selects, 0 for other characters.
int MarkerColour(char c) { return Marker(c); }

// Removes the prefixes before markers.
std::string StripCodePrefixes(const std::string& Text) {
  std::string t;
  StripPrefixesInto(Text, t);
  return t;
}

// The ANSI and plain forms, by the one-pass expansion when the text allows it.
void ExpandColourCodes(const std::string& Text, int Fore, int Back, int Blink, std::string& AnsiForm,
                       std::string& PlainForm) {
  if (&Text == &AnsiForm || &Text == &PlainForm) {  // the forms would overwrite the text
    const std::string copy = Text;
    ExpandColourCodes(copy, Fore, Back, Blink, AnsiForm, PlainForm);
    return;
  }
  const ColourExpansion e(Text, Fore, Back, Blink, true);
  AnsiForm.resize(e.AnsiSize());
  e.WriteAnsi(AnsiForm.data());
  PlainForm.resize(e.PlainSize());
  e.WritePlain(PlainForm.data());
}

// The ANSI and plain forms, one span per pass.
void ExpandColourCodesByPasses(const std::string& Text, int Fore, int Back, int Blink, std::string& AnsiForm,
                               std::string& PlainForm) {
  if (&Text == &AnsiForm || &Text == &PlainForm) {
    const std::string copy = Text;
    ExpandColourCodesByPasses(copy, Fore, Back, Blink, AnsiForm, PlainForm);
    return;
  }
  ExpandByPassesInto(Text, Back, MakeColourBytes(Fore, Back, Blink != 0), AnsiForm, PlainForm);
}
