// What the caller's bytes mean as keys. Today's clients send more than the
// single bytes the door's line editor knows: CR LF or CR NUL for ENTER, byte
// 127 for Backspace, escape sequences for the arrow keys, and terminal
// reports (a late cursor-position report) that are not keys at all. The
// decoder turns the byte stream into keys, one byte at a time, so a sequence
// split across reads decodes the same as one that arrived whole.
#pragma once

#include <cstdint>

enum class RemoteKind : uint8_t { None, Byte, Enter, Backspace, Up, Down, Left, Right };

struct RemoteKey {
  RemoteKind kind = RemoteKind::None;
  uint8_t byte = 0;  // for Byte: the byte as received
};

class RemoteKeyDecoder {
 public:
  // An ESC followed by its next byte only this much later was a lone ESC.
  static constexpr int64_t kLoneEscMs = 250;

  // Feeds one received byte (at nowMs on any monotonic clock); returns the key
  // it completes, or None while a sequence is under way or was dropped.
  RemoteKey Feed(uint8_t b, int64_t nowMs);
  // The start of a control sequence was already consumed elsewhere: swallow its tail.
  void ExpectSequenceTail();
  void Reset();

 private:
  enum class State : uint8_t { Ground, Esc, Csi, Ss3, String, StringEsc };
  RemoteKey Ground(uint8_t b);

  State state_ = State::Ground;
  bool afterCr_ = false;   // the last key was a CR: a following LF or NUL belongs to it
  int64_t escMs_ = 0;      // when the pending ESC arrived
  int stringBytes_ = 0;    // length of the string sequence being skipped
};
