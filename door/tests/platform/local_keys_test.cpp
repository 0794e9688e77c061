// The sysop's terminal keys decoded into the PC keys the console works with.
#include "platform/local_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {
// An extended PC key is two bytes, NUL and then the scan code, so F3 is 00 3D. The NUL is built by
// count because a string made from a literal would stop at it.
std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Each call starts a fresh decoder, so an ESC left over from one case cannot turn the next case's
// first letter into an Alt key.
std::vector<std::string> Decode(std::initializer_list<int> keys) {
  LocalKeyDecoder d;
  std::deque<std::string> out;
  for (int k : keys) d.Feed(k, out);
  // ESC may be the first half of an Alt key: 27, 'x' must give the single key 00 2D. Only the end
  // of input settles that a last ESC stands alone.
  d.Flush(out);
  return {out.begin(), out.end()};
}

TEST(LocalKeys, TerminalKeysBecomePcKeys) {
  struct Case { const char* name; std::initializer_list<int> keys; std::vector<std::string> pc; };
  const Case cases[] = {
      {"F3", {KEY_F(3)}, {Ext(0x3D)}},       {"F5", {KEY_F(5)}, {Ext(0x3F)}},
      {"F10", {KEY_F(10)}, {Ext(0x44)}},     {"Up", {KEY_UP}, {Ext(0x48)}},
      {"Down", {KEY_DOWN}, {Ext(0x50)}},     {"Left", {KEY_LEFT}, {Ext(0x4B)}},
      {"Right", {KEY_RIGHT}, {Ext(0x4D)}},   {"Home", {KEY_HOME}, {Ext(0x47)}},
      {"PgUp", {KEY_PPAGE}, {Ext(0x49)}},    {"PgDn", {KEY_NPAGE}, {Ext(0x51)}},
      {"Ins", {KEY_IC}, {Ext(0x52)}},        {"Del", {KEY_DC}, {Ext(0x53)}},
      {"Alt-X", {27, 'x'}, {Ext(0x2D)}},     {"Alt-N", {27, 'N'}, {Ext(0x31)}},
      {"ESC alone", {27}, {"\x1b"}},         {"ESC ESC", {27, 27}, {"\x1b", "\x1b"}},
      {"ESC then F10", {27, KEY_F(10)}, {"\x1b", Ext(0x44)}},
      {"Backspace forms", {KEY_BACKSPACE, 127, 8}, {"\b", "\b", "\b"}},
      {"Enter forms", {KEY_ENTER, '\n', '\r'}, {"\r", "\r", "\r"}},
      {"letters", {'a', 'Z'}, {"a", "Z"}},
      {"keys the door has no use for", {KEY_MOUSE, KEY_RESIZE}, {}},
      {"keypad corners", {KEY_A1, KEY_A3, KEY_C1, KEY_C3}, {Ext(0x47), Ext(0x49), Ext(0x4F), Ext(0x51)}},
      {"Alt-digits", {27, '1', 27, '0'}, {Ext(0x78), Ext(0x81)}},
      {"F11, F12, End", {KEY_F(11), KEY_F(12), KEY_END}, {Ext(0x85), Ext(0x86), Ext(0x4F)}},
  };
  // Whole lists are compared, so a stray extra key fails as surely as a missing one.
  for (const Case& c : cases) EXPECT_EQ(Decode(c.keys), c.pc) << c.name;
}

// reva-attach reads ncurses key codes apart from typed characters: the same
// table answers for a key code alone.
TEST(LocalKeys, KeyCodesAloneUseTheSameTable) {
  EXPECT_EQ(PcKeyOfKeyCode(KEY_F(5)), Ext(0x3F));
  EXPECT_EQ(PcKeyOfKeyCode(KEY_A1), Ext(0x47));
  EXPECT_EQ(PcKeyOfKeyCode(KEY_ENTER), "\r");
  EXPECT_EQ(PcKeyOfKeyCode(KEY_BACKSPACE), "\b");
  // Empty means the code has no PC key.
  EXPECT_EQ(PcKeyOfKeyCode(KEY_RESIZE), "");
  EXPECT_EQ(PcAltKeyOf('X'), Ext(0x2D));
  // Alt-digits run from '1' at 0x78 to '0' at 0x81, so '9' is 0x78 + 8.
  EXPECT_EQ(PcAltKeyOf('9'), Ext(0x80));
  EXPECT_EQ(PcAltKeyOf('-'), "");
}

}  // namespace
}  // namespace platform
