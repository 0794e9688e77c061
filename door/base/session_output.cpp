// The output path over the local screen's cell model and the serial line.
#include "base/session_output.h"

#include "base/caller_record.h"
#include "base/run_state.h"
#include "base/serial_line.h"
#include "platform/files.h"
#include "platform/local_screen.h"
#include "platform/platform.h"

namespace {
// The mirror while the display is off: the caller's rows in their text window.
void Blank(platform::LocalScreen& screen) {
  screen.Reset();
  screen.SetWindow(1, 23);
}
platform::LocalScreen& Kept() {
  static platform::LocalScreen kept = [] {
    platform::LocalScreen blank;
    Blank(blank);
    return blank;
  }();
  return kept;
}
const RunStateReset resetKept([] { Blank(Kept()); });
}  // namespace

bool MirrorShown() { return Caller.LocalScreenOn == -1; }

platform::LocalScreen& MirrorCells() { return MirrorShown() ? platform::Screen() : Kept(); }

void HideMirror() {
  const platform::LocalScreen& shown = platform::Screen();
  platform::LocalScreen& kept = Kept();
  if (MirrorShown()) {
    kept.CopyRows(shown, 1, 23);
    kept.SetCursor(shown.CursorRow(), shown.CursorCol());
    kept.SetAttribute(shown.Attribute());
  }
  Caller.LocalScreenOn = 0;
}

void ShowMirror() {
  if (!MirrorShown()) {
    platform::LocalScreen& screen = platform::Screen();
    const platform::LocalScreen& kept = Kept();
    screen.CopyRows(kept, 1, 23);
    screen.SetWindow(1, 23);
    screen.SetCursor(kept.CursorRow(), kept.CursorCol());
    screen.SetAttribute(kept.Attribute());
  }
  Caller.LocalScreenOn = -1;
}

bool CallerReached() { return Caller.LocalOnly == 0; }

bool WriteSessionPiece(const SessionBytes& Bytes) {
  if (!Bytes.ToMirror.empty() || Bytes.Row != 0) {
    platform::LocalScreen& screen = MirrorCells();
    if (Bytes.Row != 0) screen.SetCursor(Bytes.Row, Bytes.Col);
    if (!Bytes.ToMirror.empty()) screen.Write(Bytes.ToMirror);
  }
  return CallerReached() && !Bytes.ToCaller.empty() && SerialSendFoundLoss(Bytes.ToCaller);
}

void WriteSession(const SessionBytes& Bytes) {
  // Once the send is over nothing of this write is needed any more: a
  // carrier loss it found may end the session now.
  if (WriteSessionPiece(Bytes)) ServiceCarrierEvent();
}

void MirrorCursor(int Row, int Col) { MirrorCells().SetCursor(Row, Col); }

void SysopNotice(const std::string& Line, bool Log) {
  if (!platform::Notice(Line) && Log) platform::AppendToFile(platform::kErrorLogName, Line + "\r\n");
}

void WriteSysopScreen(std::string_view Bytes, int Row, int Col, int Attribute) {
  platform::LocalScreen& screen = platform::Screen();
  if (Row != 0) screen.SetCursor(Row, Col);
  if (Attribute >= 0) screen.SetAttribute(static_cast<uint8_t>(Attribute));
  screen.Write(Bytes);
}
