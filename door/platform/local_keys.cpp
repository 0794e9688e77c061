// Terminal key codes to PC keys: one table for the extended keys, one for
// the Alt letters and digits, and the ESC-before-a-letter rule for Alt. The
// door's own terminal and reva-attach both read their keys through these.
#include "platform/local_keys.h"

#include <curses.h>

namespace platform {
namespace {
std::string Extended(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

struct KeyRow {
  int key;
  int scan;
};
// The extended keys the door's console knows, with their PC scan codes.
const KeyRow kExtended[] = {
    {KEY_F(1), 0x3B}, {KEY_F(2), 0x3C}, {KEY_F(3), 0x3D}, {KEY_F(4), 0x3E},  {KEY_F(5), 0x3F},
    {KEY_F(6), 0x40}, {KEY_F(7), 0x41}, {KEY_F(8), 0x42}, {KEY_F(9), 0x43},  {KEY_F(10), 0x44},
    {KEY_F(11), 0x85}, {KEY_F(12), 0x86},
    {KEY_UP, 0x48},   {KEY_DOWN, 0x50}, {KEY_LEFT, 0x4B}, {KEY_RIGHT, 0x4D}, {KEY_HOME, 0x47},
    {KEY_END, 0x4F},  {KEY_PPAGE, 0x49}, {KEY_NPAGE, 0x51}, {KEY_IC, 0x52},  {KEY_DC, 0x53},
    // the keypad's corners, as terminals in application mode report them
    {KEY_A1, 0x47},   {KEY_A3, 0x49},   {KEY_C1, 0x4F},   {KEY_C3, 0x51},
};

// Alt + letter or digit: the PC scan code of the key.
constexpr const char kAltLetters[] = "qwertyuiop" "asdfghjkl" "zxcvbnm" "1234567890";
constexpr int kAltScans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
                             0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26,
                             0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32,
                             0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x80, 0x81};
}  // namespace

std::string PcKeyOfKeyCode(int code) {
  for (const KeyRow& row : kExtended)
    if (row.key == code) return Extended(row.scan);
  if (code == KEY_ENTER) return "\r";
  if (code == KEY_BACKSPACE) return "\b";
  return "";  // mouse, resize and the keys the door has no use for
}

std::string PcKeyOf(int key) {
  if (key > 255) return PcKeyOfKeyCode(key);
  switch (key) {
    case '\n':
    case '\r': return "\r";
    case 127:
    case 8: return "\b";
    default: break;
  }
  if (key >= 0) return std::string(1, static_cast<char>(key));
  return "";
}

std::string PcAltKeyOf(int ch) {
  if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
  for (int i = 0; kAltLetters[i] != '\0'; ++i)
    if (kAltLetters[i] == ch) return Extended(kAltScans[i]);
  return "";
}

void LocalKeyDecoder::Feed(int key, std::deque<std::string>& out) {
  if (escPending_) {
    escPending_ = false;
    std::string alt = PcAltKeyOf(key);
    if (!alt.empty()) {
      out.push_back(alt);
      return;
    }
    out.push_back("\x1b");  // the ESC was a key of its own
  }
  if (key == 27) {
    escPending_ = true;
    return;
  }
  std::string pc = PcKeyOf(key);
  if (!pc.empty()) out.push_back(pc);
}

void LocalKeyDecoder::Flush(std::deque<std::string>& out) {
  if (escPending_) out.push_back("\x1b");
  escPending_ = false;
}

}  // namespace platform
