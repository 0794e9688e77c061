// The local screen's cells and what the console's actions do to them: the
// glyphs, the cursor, the text window with its scrolling, the colour state
// that SGR sequences set, and the BIOS-style direct access.
#include "platform/local_screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {
// ANSI colour index (the digit of 3x / 4x) to PC colour number.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// True for the bytes the console shows as glyphs (all but ESC and the control bytes it acts on).
constexpr std::array<bool, 256> kGlyphs = [] {
  std::array<bool, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = b != 27 && !AnsiParser::IsControl(static_cast<uint8_t>(b));
  return t;
}();
inline bool IsGlyph(uint8_t b) { return kGlyphs[b]; }

// Where the glyphs from p on end: the first byte before `end` that is ESC, a
// control byte or (with dropNul) a NUL. Every such byte is below 28, so eight
// bytes at a time are passed over when none of them is.
inline const uint8_t* GlyphsEnd(const uint8_t* p, const uint8_t* end, bool dropNul) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  while (end - p >= 8) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);  // byte k in bits 8k-8k+7
    // The high bit of each byte below 28; exact for the lowest such byte
    // (above it a borrow may mark bytes that are not).
    const uint64_t low = (x - kOnes * 28) & ~x & kHighs;
    if (low == 0) {
      p += 8;
      continue;
    }
    p += std::countr_zero(low) / 8;
    if (!IsGlyph(*p) || (*p == 0 && dropNul)) return p;
    ++p;  // a glyph below 28 (a code page 437 picture): go on after it
  }
  for (; p < end; ++p)
    if (!IsGlyph(*p) || (*p == 0 && dropNul)) return p;
  return end;
}

// Cells for n glyphs in one colour.
inline void FillGlyphs(Cell* to, const uint8_t* from, size_t n, uint8_t attr) {
#if defined(__SSE2__)
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, attr) == 1);
  // Sixteen glyphs interleaved with sixteen attributes: sixteen cells.
  const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr));
  size_t k = 0;
  for (; k + 16 <= n; k += 16) {
    const __m128i glyphs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_unpacklo_epi8(glyphs, attrs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k + 8), _mm_unpackhi_epi8(glyphs, attrs));
  }
  if (k + 8 <= n) {
    const __m128i glyphs = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_unpacklo_epi8(glyphs, attrs));
    k += 8;
  }
  for (; k < n; ++k) to[k] = {from[k], attr};
#else
  if constexpr (std::endian::native == std::endian::little && sizeof(Cell) == 2) {
    // Four cells from four bytes: each byte to the low half of a 16-bit lane,
    // the attribute in every high half.
    const uint64_t high = 0x0100010001000100ull * attr;
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
      uint32_t b;
      std::memcpy(&b, from + k, 4);
      uint64_t x = b;
      x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
      x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
      x |= high;
      std::memcpy(static_cast<void*>(to + k), &x, 8);
    }
    for (; k < n; ++k) to[k] = {from[k], attr};
  } else {
    for (size_t k = 0; k < n; ++k) to[k] = {from[k], attr};
  }
#endif
}

// A row of blanks in one colour.
void Blank(Cell* row, uint8_t attr) {
#if defined(__SSE2__)
  // Eight cells a store (the plain loop compiles to stores that a wider load
  // then reads back, which stalls on every pass).
  static_assert(LocalScreen::kCols % 8 == 0);
  const __m128i blanks = _mm_set1_epi16(static_cast<short>(' ' | attr << 8));
  for (int c = 0; c < LocalScreen::kCols; c += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + c), blanks);
#else
  for (int c = 0; c < LocalScreen::kCols; ++c) row[c] = {' ', attr};
#endif
}
}  // namespace

// The one local screen of the run.
LocalScreen& Screen() {
  static LocalScreen screen;
  return screen;
}

// The console device: glyphs, control bytes and escape sequences.
void LocalScreen::Write(std::string_view bytes) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint8_t* const end = p + bytes.size();
  while (p < end) {
    if (parser_.Ground()) {
      // Most bytes are plain glyphs: runs of them skip the parser.
      const uint8_t* q = GlyphsEnd(p, end, vtStyle_);
      if (q != p) {
        PrintRun(p, static_cast<size_t>(q - p));
        p = q;
        if (p == end) break;
      }
      if (*p == 0) {  // only a VT-style terminal stops at a NUL: it drops it
        ++p;
        continue;
      }
      if (*p == 27) {
        const bool reset = end - p >= 4 && p[1] == '[' && p[2] == '0';
        if (reset && p[3] == 'm') {  // the commonest sequence of all: every colour span ends with it
          ResetColours();
          p += 4;
          continue;
        }
        if (reset && p[3] == ';' && end - p >= 10) {
          if (size_t known = KnownColours(p)) {
            p += known;
            continue;
          }
        }
        uint8_t final = 0;
        size_t used = parser_.FeedWholeSequence(p, static_cast<size_t>(end - p), final);
        if (used > 0) {
          Sequence(final);
          if (reset && final == 'm' && parser_.Marker() == 0 && end - p >= 10) LearnColours(p, used);
          p += used;
          continue;
        }
      }
    }
    AnsiAction a = parser_.Feed(*p++);
    switch (a.kind) {
      case AnsiAction::kNone: break;
      case AnsiAction::kPrint: Print(a.byte); break;
      case AnsiAction::kControl: Control(a.byte); break;
      case AnsiAction::kCsi: Sequence(a.byte); break;
    }
  }
}

// Shows one glyph at the cursor and moves on (wrapping first when a glyph already stands at column 80).
void LocalScreen::Print(uint8_t ch) {
  if (wrapPending_) {
    wrapPending_ = false;
    curCol_ = 1;
    LineFeed();
  }
  RowCells(curRow_)[curCol_ - 1] = {ch, attr_};
  if (curCol_ < kCols) ++curCol_;
  else if (autoWrap_) wrapPending_ = true;
  ++generation_;
}

// Shows a run of glyphs, a row's worth at a time: as many Print calls would.
void LocalScreen::PrintRun(const uint8_t* p, size_t n) {
  while (n > 0) {
    if (wrapPending_) {
      wrapPending_ = false;
      curCol_ = 1;
      LineFeed();
    }
    Cell* row = RowCells(curRow_);
    const size_t room = static_cast<size_t>(kCols - curCol_ + 1);  // cells up to column 80
    if (n < room) {
      FillGlyphs(row + curCol_ - 1, p, n, attr_);
      curCol_ += static_cast<int>(n);
      break;
    }
    FillGlyphs(row + curCol_ - 1, p, room, attr_);
    p += room;
    n -= room;
    curCol_ = kCols;
    if (autoWrap_) {
      wrapPending_ = true;
    } else if (n > 0) {
      // Without wrapping every further glyph lands on column 80: the last one stays.
      row[kCols - 1] = {p[n - 1], attr_};
      n = 0;
    }
  }
  ++generation_;
}

// Acts on BEL, BS, TAB, LF and CR.
void LocalScreen::Control(uint8_t ch) {
  switch (ch) {
    case 7: ++bells_; break;
    case 8: if (curCol_ > 1) --curCol_; break;
    case 9: curCol_ = std::min(kCols, ((curCol_ - 1) / 8 + 1) * 8 + 1); break;
    case 10: LineFeed(); break;
    case 13: curCol_ = 1; break;
    default: return;
  }
  wrapPending_ = false;
  ++generation_;
}

// One row down; at the last row of the text window the window scrolls up.
void LocalScreen::LineFeed() {
  if (curRow_ == winBottom_) ScrollWindowUp();
  else if (curRow_ < kRows) ++curRow_;
}

// Moves the text window's rows up by one and blanks its last row.
void LocalScreen::ScrollWindowUp() { ScrollUp(winTop_, winBottom_, attr_); }

// Moves rows top+1..bottom up by one (only their places change) and blanks the bottom one.
void LocalScreen::ScrollUp(int top, int bottom, uint8_t attr) {
  const uint8_t gone = rowAt_[top - 1];
  for (int r = top; r < bottom; ++r) rowAt_[r - 1] = rowAt_[r];
  rowAt_[bottom - 1] = gone;
  Blank(cells_[gone], attr);
  ++generation_;
}

// Blanks columns fromCol-toCol of a row in the current colour.
void LocalScreen::Erase(int row, int fromCol, int toCol) {
  Cell* cells = RowCells(row);
  for (int c = std::max(1, fromCol); c <= std::min(kCols, toCol); ++c) cells[c - 1] = {' ', attr_};
  ++generation_;
}

// Puts the cursor at a position clamped into the text window.
void LocalScreen::MoveTo(int row, int col) {
  curRow_ = std::clamp(row, winTop_, winBottom_);
  curCol_ = std::clamp(col, 1, kCols);
  wrapPending_ = false;
  ++generation_;
}

// Acts on a complete ESC [ sequence.
void LocalScreen::Sequence(uint8_t final) {
  const AnsiParser& p = parser_;
  if (p.Marker() != 0) {
    if (final == 'h' || final == 'l') {
      bool on = final == 'h';
      for (int i = 0; i < p.ParamCount(); ++i) {
        if (p.Param(i, 0) == 7) autoWrap_ = on;
        if (p.Param(i, 0) == 25) cursorShown_ = on;
      }
      if (!autoWrap_) wrapPending_ = false;
      ++generation_;
    }
    return;
  }
  int n = std::max(1, p.Param(0, 1));
  // Relative moves stay inside the window when they start inside it.
  int top = curRow_ >= winTop_ ? winTop_ : 1;
  int bottom = curRow_ <= winBottom_ ? winBottom_ : kRows;
  switch (final) {
    case 'H':
    case 'f': MoveTo(std::max(1, p.Param(0, 1)), std::max(1, p.Param(1, 1))); break;
    case 'A': curRow_ = std::max(top, curRow_ - n); wrapPending_ = false; ++generation_; break;
    case 'B': curRow_ = std::min(bottom, curRow_ + n); wrapPending_ = false; ++generation_; break;
    case 'C': curCol_ = std::min(kCols, curCol_ + n); wrapPending_ = false; ++generation_; break;
    case 'D': curCol_ = std::max(1, curCol_ - n); wrapPending_ = false; ++generation_; break;
    case 's': savedRow_ = curRow_; savedCol_ = curCol_; break;
    case 'u': MoveTo(savedRow_, savedCol_); break;
    case 'J':
      switch (p.Param(0, 0)) {
        case 0:
          Erase(curRow_, curCol_, kCols);
          for (int r = curRow_ + 1; r <= winBottom_; ++r) Erase(r, 1, kCols);
          break;
        case 1:
          for (int r = winTop_; r < curRow_; ++r) Erase(r, 1, kCols);
          Erase(curRow_, 1, curCol_);
          break;
        case 2:
          for (int r = winTop_; r <= winBottom_; ++r) Erase(r, 1, kCols);
          if (!vtStyle_) MoveTo(winTop_, 1);
          break;
      }
      break;
    case 'K':
      switch (p.Param(0, 0)) {
        case 0: Erase(curRow_, curCol_, kCols); break;
        case 1: Erase(curRow_, 1, curCol_); break;
        case 2: Erase(curRow_, 1, kCols); break;
      }
      wrapPending_ = false;
      break;
    case 'm': Colours(); break;
    default: break;  // not part of the console's language
  }
}

namespace {
// The key of the short sequence at p (ten bytes at least): the eight bytes
// after "ESC [" up to the first that is no parameter byte (0x30-0x3F), that
// one (the final byte) included, the rest cleared; and the sequence's length.
// 0 when all eight are parameter bytes.
inline uint64_t SgrKey(const uint8_t* p, size_t& length) {
  uint64_t x;
  std::memcpy(&x, p + 2, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);  // byte k in bits 8k-8k+7
  const uint64_t m = (x & 0xF0F0F0F0F0F0F0F0ull) ^ 0x3030303030303030ull;  // 0 where a parameter byte
  const uint64_t other = (m | ((m & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full)) & 0x8080808080808080ull;
  if (other == 0) return 0;
  const int params = std::countr_zero(other) / 8;
  length = static_cast<size_t>(params) + 3;
  return params == 7 ? x : x & ((1ull << (8 * params + 8)) - 1);
}
inline int SgrSlot(uint64_t key) { return static_cast<int>((key * 0x9E3779B97F4A7C15ull) >> 60); }
}  // namespace

// When p (ten bytes at least) begins with a reset-first colour sequence met
// before: sets the colours it set then and returns its length; otherwise 0.
size_t LocalScreen::KnownColours(const uint8_t* p) {
  size_t length = 0;
  const uint64_t key = SgrKey(p, length);
  const KnownSgr& k = knownSgrs_[SgrSlot(key)];
  if (key == 0 || k.length != length || k.bytes != key) return 0;
  fore_ = k.fore;
  back_ = k.back;
  bold_ = k.bold;
  blink_ = k.blink;
  reverse_ = k.reverse;
  conceal_ = k.conceal;
  attr_ = k.attr;
  return length;
}

// Keeps the colours that the reset-first colour sequence at p, `used` bytes
// long and just acted on, left.
void LocalScreen::LearnColours(const uint8_t* p, size_t used) {
  size_t length = 0;
  const uint64_t key = SgrKey(p, length);
  if (key == 0 || length != used) return;
  knownSgrs_[SgrSlot(key)] = {key, static_cast<uint8_t>(length), fore_, back_, attr_, bold_, blink_, reverse_, conceal_};
}

// SGR 0: the colours at power-on.
void LocalScreen::ResetColours() {
  fore_ = 7;
  back_ = 0;
  bold_ = blink_ = reverse_ = conceal_ = false;
  attr_ = 7;
}

// SGR: sets the colour state from the sequence's parameters.
void LocalScreen::Colours() {
  const AnsiParser& p = parser_;
  int count = std::max(1, p.ParamCount());  // ESC [ m is ESC [ 0 m
  for (int i = 0; i < count; ++i) {
    int v = p.Param(i, 0);
    switch (v) {
      case 0: fore_ = 7; back_ = 0; bold_ = blink_ = reverse_ = conceal_ = false; break;
      case 1: bold_ = true; break;
      case 5: case 6: blink_ = true; break;
      case 7: reverse_ = true; break;
      case 8: conceal_ = true; break;
      case 22: bold_ = false; break;
      case 25: blink_ = false; break;
      case 27: reverse_ = false; break;
      case 28: conceal_ = false; break;
      case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37: fore_ = kAnsiToPc[v - 30]; break;
      case 39: fore_ = 7; break;
      case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47: back_ = kAnsiToPc[v - 40]; break;
      case 49: back_ = 0; break;
      case 90: case 91: case 92: case 93: case 94: case 95: case 96: case 97: fore_ = kAnsiToPc[v - 90]; bold_ = true; break;
      case 100: case 101: case 102: case 103: case 104: case 105: case 106: case 107: back_ = kAnsiToPc[v - 100]; break;
      default: break;
    }
  }
  uint8_t f = static_cast<uint8_t>(fore_ | (bold_ ? 8 : 0));
  uint8_t b = back_;
  if (reverse_) { f = static_cast<uint8_t>(back_ | (bold_ ? 8 : 0)); b = fore_; }
  if (conceal_) f = b;
  attr_ = static_cast<uint8_t>(f | (b << 4) | (blink_ ? 0x80 : 0));
}

// Sets the console's colour state from an attribute byte.
void LocalScreen::SetAttribute(uint8_t attr) {
  fore_ = attr & 7;
  bold_ = (attr & 8) != 0;
  back_ = (attr >> 4) & 7;
  blink_ = (attr & 0x80) != 0;
  reverse_ = conceal_ = false;
  attr_ = attr;
}

// The console's current colour.
uint8_t LocalScreen::Attribute() const { return attr_; }

// Writes one cell directly.
void LocalScreen::PutCell(int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  RowCells(row)[col - 1] = {ch, attr};
  ++generation_;
}

// Reads one cell.
Cell LocalScreen::GetCell(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return {};
  return Row(row)[col - 1];
}

// Writes a text directly, one cell per character.
void LocalScreen::PutText(int row, int col, std::string_view text, uint8_t attr) {
  for (char c : text) PutCell(row, col++, static_cast<uint8_t>(c), attr);
}

// Moves the cursor, clamped to the screen.
void LocalScreen::SetCursor(int row, int col) {
  row = std::clamp(row, 1, kRows);
  col = std::clamp(col, 1, kCols);
  // Putting the cursor back where it stands changes nothing a viewer could
  // see: the input loop does it on every pass, and a new generation each time
  // would send an attached viewer the same frame fifty times a second.
  if (row == curRow_ && col == curCol_ && !wrapPending_) return;
  curRow_ = row;
  curCol_ = col;
  wrapPending_ = false;
  ++generation_;
}

// Shows or hides the cursor.
void LocalScreen::ShowCursor(bool shown) {
  if (shown == cursorShown_) return;
  cursorShown_ = shown;
  ++generation_;
}

// The BIOS teletype: one character at the cursor, moving on.
void LocalScreen::Teletype(uint8_t ch) {
  wrapPending_ = false;
  ++generation_;
  auto nextRow = [this] {
    if (curRow_ < kRows) ++curRow_;
    else ScrollUp(1, kRows, 7);
  };
  switch (ch) {
    case 7: ++bells_; return;
    case 8: if (curCol_ > 1) --curCol_; return;
    case 10: nextRow(); return;
    case 13: curCol_ = 1; return;
  }
  RowCells(curRow_)[curCol_ - 1].ch = ch;
  if (++curCol_ > kCols) {
    curCol_ = 1;
    nextRow();
  }
}

// Copies rows of another screen's cells.
void LocalScreen::CopyRows(const LocalScreen& from, int firstRow, int lastRow) {
  firstRow = std::clamp(firstRow, 1, kRows);
  lastRow = std::clamp(lastRow, 1, kRows);
  if (firstRow > lastRow) return;
  for (int r = firstRow; r <= lastRow; ++r) std::memcpy(RowCells(r), from.Row(r), sizeof(Cell) * kCols);
  ++generation_;
}

// Sets the rows the console works in.
void LocalScreen::SetWindow(int topRow, int bottomRow) {
  topRow = std::clamp(topRow, 1, kRows);
  bottomRow = std::clamp(bottomRow, 1, kRows);
  if (topRow > bottomRow) return;
  winTop_ = topRow;
  winBottom_ = bottomRow;
}

// Blanks the text window in the console's colour.
void LocalScreen::ClearWindow() { ClearWindow(attr_); }

// Blanks the text window in a colour and homes the cursor.
void LocalScreen::ClearWindow(uint8_t attr) {
  for (int r = winTop_; r <= winBottom_; ++r) Blank(RowCells(r), attr);
  curRow_ = winTop_;
  curCol_ = 1;
  wrapPending_ = false;
  ++generation_;
}

// A blank screen as at power-on.
void LocalScreen::Reset() {
  for (int r = 0; r < kRows; ++r) {
    rowAt_[r] = static_cast<uint8_t>(r);
    Blank(cells_[r], 7);
  }
  winTop_ = 1;
  winBottom_ = kRows;
  SetAttribute(7);
  curRow_ = curCol_ = 1;
  savedRow_ = savedCol_ = 1;
  wrapPending_ = false;
  autoWrap_ = true;
  cursorShown_ = true;
  parser_.Reset();
  ++generation_;
}

// Rows as text.
std::string LocalScreen::Text(int firstRow, int lastRow) const {
  std::string out;
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = 1; c <= kCols; ++c) out += static_cast<char>(GetCell(r, c).ch);
    out += '\n';
  }
  return out;
}

// The screen dump: characters, attributes, cursor.
std::string LocalScreen::Dump() const {
  static const char* hex = "0123456789ABCDEF";
  std::string out = Text();
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      uint8_t a = GetCell(r, c).attr;
      out += hex[a >> 4];
      out += hex[a & 15];
    }
    out += '\n';
  }
  out += "cursor " + std::to_string(curRow_) + "," + std::to_string(curCol_) + "\n";
  return out;
}

}  // namespace platform
