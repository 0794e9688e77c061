// Fuzz target: a screen file (or any bytes the console is written) from
// arbitrary bytes: split into lines, tested for positioning (line by line and
// in one pass, which must agree, as must the one-pass join), and written to
// the local screen as ShowFile does, whole and in pieces; then expanded as a
// colour-code text. Nothing may reach outside the 80 x 25 cells, the cursor
// must stay on the screen, and the one-pass expansion must agree with the
// pass-by-pass one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/caller_record.h"
#include "core/file_display.h"
#include "display/colour_codes.h"
#include "platform/local_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  platform::LocalScreen screen;
  screen.Reset();
  screen.SetWindow(1, 23);
  // The one-pass scan and join agree with the line-by-line reading.
  bool positioned = false;
  std::string joined;
  const std::vector<std::string> lines = ScreenFileLines(bytes);
  for (const std::string& line : lines) {
    positioned = positioned || IsPositionedAnsiLine(line);
    joined += line;
    screen.Write(line);
    screen.Write("\r\n");
  }
  const ScreenFileScan scan = ScanScreenFile(bytes);
  if (scan.Positioned != positioned) std::abort();
  std::string whole = bytes.substr(0, scan.End);
  if (JoinScreenFileLines(whole) != lines.size() || whole != joined) std::abort();
  // Joined piece by piece, as ShowFile reads a big file, the same text and count.
  const size_t cut = size > 0 ? data[0] % 7 + 1 : 1;
  ScreenFileJoiner joiner;
  std::string joinedInPieces;
  for (size_t at = 0; at < scan.End; at += cut) {
    std::string piece = bytes.substr(at, std::min(cut, scan.End - at));
    joiner.Join(piece);
    joinedInPieces += piece;
  }
  if (joinedInPieces != joined || joiner.Lines() != lines.size()) std::abort();
  // Written whole (where the console takes runs and whole sequences at once)
  // and three bytes at a time, the console ends the same.
  platform::LocalScreen once, pieces;
  once.Reset();
  once.SetWindow(1, 23);
  once.Write(bytes);
  pieces.Reset();
  pieces.SetWindow(1, 23);
  for (size_t at = 0; at < bytes.size(); at += 3) pieces.Write(std::string_view(bytes).substr(at, 3));
  if (pieces.CursorRow() < 1 || pieces.CursorRow() > 25 || pieces.CursorCol() < 1 || pieces.CursorCol() > 80) std::abort();
  if (once.Dump() != pieces.Dump() || once.Attribute() != pieces.Attribute()) std::abort();

  if (size < 512) {
    Caller.ColourOn = -1;
    Caller.SuppressCodes = 0;
    int fore = size > 0 ? data[0] % 20 - 2 : 7;
    std::string a1, p1, a2, p2;
    ExpandColourCodes(bytes, fore, 1, size % 2, a1, p1);
    ExpandColourCodesByPasses(bytes, fore, 1, size % 2, a2, p2);
    if (a1 != a2 || p1 != p2) std::abort();
  }
  return 0;
}
