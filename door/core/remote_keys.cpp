// The caller's byte stream to keys: ENTER in its four forms, the two
// backspaces, the arrow keys of ESC [ and ESC O, and every other escape
// sequence (cursor reports, function keys, strings) dropped whole.
#include "core/remote_keys.h"

namespace {
constexpr uint8_t kEsc = 27, kCr = 13, kLf = 10, kNul = 0, kBs = 8, kDel = 127, kBel = 7, kCan = 24, kSub = 26;
constexpr int kMaxStringBytes = 4096;  // a string sequence longer than this was never one

bool IsFinal(uint8_t b) { return b >= 0x40 && b <= 0x7e; }

RemoteKey Arrow(uint8_t final) {
  switch (final) {
    case 'A': return {RemoteKind::Up, 0};
    case 'B': return {RemoteKind::Down, 0};
    case 'C': return {RemoteKind::Right, 0};
    case 'D': return {RemoteKind::Left, 0};
    default: return {};
  }
}
}  // namespace

void RemoteKeyDecoder::Reset() { *this = RemoteKeyDecoder{}; }

void RemoteKeyDecoder::ExpectSequenceTail() { state_ = State::Csi; }

// A byte outside any sequence.
RemoteKey RemoteKeyDecoder::Ground(uint8_t b) {
  bool afterCr = afterCr_;
  afterCr_ = false;
  if (afterCr && (b == kLf || b == kNul)) return {};  // CR LF and CR NUL are one ENTER
  switch (b) {
    case kCr: afterCr_ = true; return {RemoteKind::Enter, b};
    case kLf: return {RemoteKind::Enter, b};
    case kBs:
    case kDel: return {RemoteKind::Backspace, b};
    case kEsc: return {};
    default: return {RemoteKind::Byte, b};
  }
}

RemoteKey RemoteKeyDecoder::Feed(uint8_t b, int64_t nowMs) {
  switch (state_) {
    case State::Ground:
      if (b == kEsc) {
        afterCr_ = false;
        state_ = State::Esc;
        escMs_ = nowMs;
        return {};
      }
      return Ground(b);

    case State::Esc:
      if (nowMs - escMs_ > kLoneEscMs) {  // a lone ESC, then a key typed later
        state_ = State::Ground;
        return Feed(b, nowMs);
      }
      if (b == '[') { state_ = State::Csi; return {}; }
      if (b == 'O') { state_ = State::Ss3; return {}; }
      if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') {
        state_ = State::String;
        stringBytes_ = 0;
        return {};
      }
      if (b == kEsc) { escMs_ = nowMs; return {}; }
      state_ = State::Ground;
      if (b >= 0x20 && b < 0x7f) return {};  // ESC + a character: a meta key, no key of the door's
      return Feed(b, nowMs);                   // a lone ESC before a control byte

    case State::Csi:
    case State::Ss3:
      if (IsFinal(b)) {
        state_ = State::Ground;
        return Arrow(b);  // anything but an arrow (a cursor report, a function key) is dropped
      }
      if (b >= 0x20 && b <= 0x3f) return {};  // parameters and intermediates
      state_ = State::Ground;  // a byte no sequence holds: the sequence was cut off
      if (b == kCan || b == kSub) return {};
      return Feed(b, nowMs);

    case State::String:
      if (b == kBel || b == kCan || b == kSub || ++stringBytes_ > kMaxStringBytes) {
        state_ = State::Ground;
        return {};
      }
      if (b == kEsc) state_ = State::StringEsc;
      return {};

    case State::StringEsc:
      if (b == '\\') { state_ = State::Ground; return {}; }
      state_ = State::Esc;  // an ESC that starts a new sequence ends the string
      escMs_ = nowMs;
      return Feed(b, nowMs);
  }
  return {};
}
