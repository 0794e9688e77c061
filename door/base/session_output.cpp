// The output path over the local screen's cell model and the serial line.
#include "base/session_output.h"

#include "base/caller_record.h"
#include "base/serial_line.h"
#include "platform/local_screen.h"

bool MirrorShown() { return Caller.LocalScreenOn == -1; }

bool CallerReached() { return Caller.LocalOnly == 0; }

void WriteSession(const SessionBytes& Bytes) {
  if (MirrorShown() && (!Bytes.ToMirror.empty() || Bytes.Row != 0)) {
    platform::LocalScreen& screen = platform::Screen();
    if (Bytes.Row != 0) screen.SetCursor(Bytes.Row, Bytes.Col);
    if (!Bytes.ToMirror.empty()) screen.Write(Bytes.ToMirror);
  }
  if (CallerReached() && !Bytes.ToCaller.empty()) {
    // Once the send is over nothing of this write is needed any more: a
    // carrier loss it found may end the session now.
    if (SerialSendFoundLoss(Bytes.ToCaller)) ServiceCarrierEvent();
  }
}

void MirrorCursor(int Row, int Col) {
  if (MirrorShown()) platform::Screen().SetCursor(Row, Col);
}

void WriteSysopScreen(std::string_view Bytes, int Row, int Col, int Attribute) {
  platform::LocalScreen& screen = platform::Screen();
  if (Row != 0) screen.SetCursor(Row, Col);
  if (Attribute >= 0) screen.SetAttribute(static_cast<uint8_t>(Attribute));
  screen.Write(Bytes);
}
