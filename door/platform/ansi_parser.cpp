// The escape-sequence grammar: a three-state machine over single bytes.
#include "platform/ansi_parser.h"

namespace platform {

// Clears the parameter list for a new ESC [ sequence.
void AnsiParser::StartSequence() {
  state_ = kCsiParams;
  count_ = 0;
  marker_ = 0;
  value_[0] = 0;
  given_[0] = false;
}

AnsiAction AnsiParser::Feed(uint8_t b) {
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

}  // namespace platform
