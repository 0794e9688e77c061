// Bytes to actions: the grammar of what the door writes to its console (and
// what a caller's terminal is sent). A byte is printed, is one of the control
// bytes the console acts on (BEL, BS, TAB, LF, CR), or belongs to an escape
// sequence ESC [ [marker] params final. The parser keeps its state between
// calls, so a sequence may arrive in pieces. It knows nothing of cells:
// platform/local_screen.cpp acts on the actions it returns.
#pragma once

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

}  // namespace platform
