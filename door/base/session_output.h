// The output path: the only code that writes the session's bytes, to the
// caller's terminal, to the sysop's mirror of rows 1-23, or to both. The two
// mirror rules live here and nowhere else: the mirror shows the session while
// Caller.LocalScreenOn is -1, and the caller is sent nothing in a local run
// (Caller.LocalOnly 1). DISPLAY, NewLines, ClearScreen, CLREOL, ShowFile, the
// echo and backspace of CallerInput, the terminal queries and the exits'
// local texts all come through here. A carrier loss that a send finds is
// served once the write has completed, never from inside the send.
//
// Every piece of output is one call; the serial line holds the caller's
// pieces and sends a whole screen in one write when the door next reads or
// waits (SetSendHolding), so none of the writers sends on its own.
#pragma once

#include <string>
#include <string_view>

namespace platform {
class LocalScreen;
}

// True while the sysop's mirror shows the session.
bool MirrorShown();
// The cells that hold the mirror of rows 1-23: the local screen while the
// mirror is shown; while the sysop has switched the display off, a copy kept
// current behind it, so that a shell or chat saves what the caller sees and
// switching the display on again brings back the whole picture.
platform::LocalScreen& MirrorCells();
// Hides the mirror (the display key, the end of a chat with the display
// off): rows 1-23 of the local screen go on behind it. Sets LocalScreenOn 0.
void HideMirror();
// Shows the kept mirror again on rows 1-23 of the local screen, the cursor
// where it stood. Sets LocalScreenOn -1.
void ShowMirror();
// True while the caller is sent the session (not a local run).
bool CallerReached();

// One piece of session output: what the caller's terminal gets and what the
// mirror gets (often the same bytes, sometimes not: the bell, the NUL after a
// screen-file line). Row and Col (when not 0) put the mirror's cursor there first.
struct SessionBytes {
  std::string_view ToCaller;
  std::string_view ToMirror;
  int Row = 0, Col = 0;
};
// Writes the mirror's part (to the shown or the kept mirror), then the caller's part
// (unless the run is local), then serves a carrier loss the send found.
void WriteSession(const SessionBytes& Bytes);
// The same for one of several pieces of one piece of output: a carrier loss
// (or the end of the caller's time) that the send finds is only reported,
// true then, and the writer serves it with ServiceCarrierEvent once its last
// piece is written, as WriteSession would have after one piece.
bool WriteSessionPiece(const SessionBytes& Bytes);
// The same bytes to both sides.
inline void WriteSession(std::string_view Bytes) { WriteSession(SessionBytes{Bytes, Bytes}); }
// Bytes for the caller only (terminal queries, the remote backspace).
inline void WriteCaller(std::string_view Bytes) { WriteSession(SessionBytes{Bytes, {}}); }
// Bytes for the mirror only.
inline void WriteMirror(std::string_view Bytes, int Row = 0, int Col = 0) {
  WriteSession(SessionBytes{{}, Bytes, Row, Col});
}
// Puts the mirror's cursor at the tracked position.
void MirrorCursor(int Row, int Col);

// A line for the sysop outside the session's screens: on standard error, or,
// when standard error is the caller's line, in the error log (LINTEL.ERR)
// unless Log is false.
void SysopNotice(const std::string& Line, bool Log = true);

// A text of the sysop's own screen (start-up messages, the exits' notices,
// error screens): written to the local screen whether or not the mirror is
// switched on, never sent to the caller. Attribute (when not negative) is the
// colour it is written in; Row and Col (when not 0) where.
void WriteSysopScreen(std::string_view Bytes, int Row = 0, int Col = 0, int Attribute = -1);
