// Fuzz target: the caller's byte stream as a telnet client sends it over a TCP
// socket, through the line's telnet filter (in pieces whose size the input
// chooses, as reads split it) and on into CallerInput on the fake line, which
// decodes keys (ENTER forms, backspaces, arrows, reports) and edits the line.
// Input: byte 0 the door's flags, byte 1 the piece size and pacing, the rest
// is the wire. Checked besides "no crash": the filter gives back exactly the
// data bytes that its own output form carries, and every line result is made
// only of the characters the editor accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/error_report.h"
#include "fake_door.h"
#include "platform/linux_line.h"

namespace {

// What the telnet filter must give back for data bytes sent through its output form:
// the same bytes, with the NUL or LF after a CR taken as part of that CR.
std::string ExpectedRoundTrip(std::string_view data) {
  std::string out;
  bool afterCr = false;
  for (char c : data) {
    if (afterCr && (c == '\0' || c == '\n')) {
      afterCr = false;
      continue;
    }
    out += c;
    afterCr = c == '\r';
  }
  return out;
}

// The input calls the door makes, cycled through: menu hot key, chat line, pause prompt, a bounded line.
struct CallShape {
  int maxLength, autoEnter, echo;
};
constexpr CallShape kShapes[] = {{1, 1, 1}, {0, 1, 1}, {80, 0, 0}, {5, 0, 1}, {0, 1, 0}, {12, 1, 1}};

// True when `result` is what an input call may leave: the time-out mark, or
// characters the editor accepts (32-126; an arrow word is made of such letters).
bool WellFormedResult(const std::string& result) {
  if (result == "-1") return true;
  for (char c : result)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t flags = data[0];
  const size_t piece = 1 + (data[1] & 31);
  const double gap = (data[1] & 32) ? 0.3 : 0.01;  // 0.3 s lets a pending ESC count as a lone ESC
  const std::string_view wire(reinterpret_cast<const char*>(data + 2), size - 2);

  // The filter alone: data bytes through its output form come back as they were.
  {
    platform::TelnetFilter filter;
    std::string back;
    filter.Input(platform::TelnetFilter::Output(wire), back);
    if (back != ExpectedRoundTrip(wire)) __builtin_trap();
  }

  platform::FakePlatform& fake = fuzz_door::FreshDoor();
  Caller.ArrowMenuMode = flags & 1;
  Caller.FossilMode = (flags >> 1) & 1;
  Caller.LocalScreenOn = (flags & 4) ? 0 : -1;
  Caller.SuppressInputNewLine = (flags >> 3) & 1;
  fuzz_door::OpenLine();

  // The wire, read in pieces: what the filter passes on arrives at the door piece by piece.
  platform::TelnetFilter filter;
  double at = 0;
  for (size_t i = 0; i < wire.size(); i += piece) {
    std::string bytes;
    filter.Input(wire.substr(i, piece), bytes);
    if (!bytes.empty()) fake.CallerSends(bytes, at);
    at += gap;
  }

  try {
    // Input calls until the caller has nothing more to say; each gives up 2 s after its start.
    for (size_t call = 0; call < 4 * wire.size() + 4; ++call) {
      const CallShape& shape = kShapes[(call + (flags >> 4)) % std::size(kShapes)];
      CallerInput(shape.maxLength, 2, 10, 0, shape.autoEnter, "> ", 11, 0, 0, 0, shape.echo);
      if (!WellFormedResult(Caller.InputResult)) __builtin_trap();
      if (shape.maxLength > 0 && Caller.InputResult != "-1" && Caller.ArrowMenuMode == 0 &&
          Caller.InputResult.size() > static_cast<size_t>(shape.maxLength))
        __builtin_trap();  // a line never grows past its maximum length
      fuzz_door::CheckScreenCursor();
      if (fake.callerQueue.empty() && Caller.InputResult == "-1") break;
    }
  } catch (const ProgramEnd&) {
    // A session end (time limit, keyboard time-out) is a normal way out of an input call.
  }
  fuzz_door::CheckScreenCursor();
  return 0;
}
