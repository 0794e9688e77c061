// Bytes to actions: the grammar of what the door writes to its console (and
// what a caller's terminal is sent). A byte is printed, is one of the control
// bytes the console acts on (BEL, BS, TAB, LF, CR), or belongs to an escape
// sequence ESC [ [marker] params final. The parser keeps its state between
// calls, so a sequence may arrive in pieces. It knows nothing of cells:
// platform/local_screen.cpp acts on the actions it returns. The machine is
// small and runs for every byte the console gets, so it lives in this header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// What one byte amounts to.
struct AnsiAction {
  enum Kind : uint8_t {
    kNone,     // the byte is part of an unfinished sequence (or was dropped)
    kPrint,    // show `byte` as a glyph at the cursor
    kControl,  // act on the control byte `byte` (7, 8, 9, 10 or 13)
    kCsi,      // a complete ESC [ sequence whose final byte is `byte`
  };
  Kind kind = kNone;
  uint8_t byte = 0;
};

class AnsiParser {
 public:
  static constexpr int kMaxParams = 16;
  static constexpr int kMaxValue = 9999;  // larger numbers are read as this

  // True for the control bytes the console acts on; every other byte below
  // 32 (NUL included) is shown with its code page 437 glyph, as on the PC.
  static constexpr bool IsControl(uint8_t b) { return b == 7 || b == 8 || b == 9 || b == 10 || b == 13; }

  // Takes the next byte.
  AnsiAction Feed(uint8_t b);
  // When no sequence is under way and p[0..n) begins with a whole ESC [
  // sequence, reads it at once (as Feed would, byte by byte) and returns its
  // length with its final byte in `final`; otherwise returns 0 and changes nothing.
  size_t FeedWholeSequence(const uint8_t* p, size_t n, uint8_t& final);
  // True when no sequence is under way (the next byte is read on its own).
  bool Ground() const { return state_ == kGround; }
  // The parameters of the last complete sequence.
  int ParamCount() const { return count_; }
  // Parameter i (0-based), or `missing` when it was not given or empty.
  int Param(int i, int missing) const { return i < count_ && given_[i] ? value_[i] : missing; }
  // '?', '=' or '>' when the last sequence had such a private marker, else 0.
  char Marker() const { return marker_; }
  void Reset() { state_ = kGround; }

 private:
  enum State : uint8_t { kGround, kEscape, kCsiParams };
  void StartSequence();
  State state_ = kGround;
  int count_ = 0;
  char marker_ = 0;
  int value_[kMaxParams] = {};
  bool given_[kMaxParams] = {};
};

// Clears the parameter list for a new ESC [ sequence.
inline void AnsiParser::StartSequence() {
  state_ = kCsiParams;
  count_ = 0;
  marker_ = 0;
  value_[0] = 0;
  given_[0] = false;
}

inline AnsiAction AnsiParser::Feed(uint8_t b) {
  switch (state_) {
    case kGround:
      break;
    case kEscape:
      if (b == '[') {
        StartSequence();
        return {};
      }
      // A lone ESC is dropped; the byte after it is read on its own.
      state_ = kGround;
      break;
    case kCsiParams:
      if (b >= '0' && b <= '9') {
        if (count_ == 0) count_ = 1;
        if (count_ <= kMaxParams) {
          int& v = value_[count_ - 1];
          v = v * 10 + (b - '0');
          if (v > kMaxValue) v = kMaxValue;
          given_[count_ - 1] = true;
        }
        return {};
      }
      if (b == ';') {
        if (count_ == 0) count_ = 1;  // ";5H": an empty first parameter
        if (count_ < kMaxParams) {
          value_[count_] = 0;
          given_[count_] = false;
        }
        ++count_;
        return {};
      }
      if ((b == '?' || b == '=' || b == '>') && count_ == 0 && marker_ == 0) {
        marker_ = static_cast<char>(b);
        return {};
      }
      if (b >= 0x20 && b <= 0x2F) return {};  // intermediate bytes: not used by the console, skipped
      if (b >= 0x40 && b <= 0x7E) {
        if (count_ > kMaxParams) count_ = kMaxParams;
        state_ = kGround;
        return {AnsiAction::kCsi, b};
      }
      // Anything else breaks the sequence off and is read on its own.
      state_ = kGround;
      break;
  }
  if (b == 27) {
    state_ = kEscape;
    return {};
  }
  if (IsControl(b)) return {AnsiAction::kControl, b};
  return {AnsiAction::kPrint, b};
}

// The same grammar as Feed for the usual shape (marker, digits and ';', final
// byte) in one go; anything else is left to Feed.
inline size_t AnsiParser::FeedWholeSequence(const uint8_t* p, size_t n, uint8_t& final) {
  if (state_ != kGround || n < 3 || p[0] != 27 || p[1] != '[') return 0;
  size_t k = 2;
  char marker = 0;
  if (p[k] == '?' || p[k] == '=' || p[k] == '>') marker = static_cast<char>(p[k++]);
  // The parameter being read is kept in v and given, and stored when it ends.
  int count = 0, v = 0;
  bool given = false;
  for (; k < n; ++k) {
    uint8_t b = p[k];
    if (b >= '0' && b <= '9') {
      if (count == 0) count = 1;
      v = v * 10 + (b - '0');
      if (v > kMaxValue) v = kMaxValue;
      given = true;
    } else if (b == ';') {
      if (count == 0) count = 1;  // ";5H": an empty first parameter
      if (count <= kMaxParams) value_[count - 1] = v, given_[count - 1] = given;
      ++count;
      v = 0;
      given = false;
    } else {
      break;
    }
  }
  if (k == n || p[k] < 0x40 || p[k] > 0x7E) return 0;
  if (count > 0 && count <= kMaxParams) value_[count - 1] = v, given_[count - 1] = given;
  count_ = count > kMaxParams ? kMaxParams : count;
  marker_ = marker;
  final = p[k];
  return k + 1;
}

}  // namespace platform
