// CallerInput: the line editor that both the caller and the sysop type into,
// and the door's only background loop. Each pass runs its duties in a fixed
// order (time limits, status refresh, carrier, the caller's key, the sysop's
// key, editing, the sysop console, the call's time-out); between passes the
// loop waits in the platform's WaitForInput until input arrives or the next
// second at which one of those duties can act, so an idle door costs nothing.
// The clock is read once per pass and handed down.
#include "core/caller_input.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/caller_record.h"
#include "base/clock.h"
#include "base/run_state.h"
#include "base/serial_line.h"
#include "base/session_output.h"
#include "core/exit.h"
#include "core/remote_keys.h"
#include "core/sysop_console.h"
#include "core/timekeeping.h"
#include "display/boxit.h"
#include "display/display.h"
#include "display/status_line.h"
#include "platform/local_screen.h"
#include "platform/platform.h"

namespace {
constexpr size_t kMaxSegments = 20;
constexpr int kRefreshPeriod = 30;

// Lives across calls: a CR LF split over two calls, or an escape sequence
// split over two reads, still decodes as one key.
RemoteKeyDecoder decoder;
RemoteKey heldRemote;  // a caller's key that arrived with an accepted sysop key; used next pass
const RunStateReset resetInput([] {
  decoder.Reset();
  heldRemote = {};
});

bool Printable(unsigned char c) { return c >= 32 && c <= 126; }

// The next key from the caller: bytes are read until one completes a key.
// Bytes read in one pass count as arriving at the pass's moment.
RemoteKey NextRemoteKey(int64_t nowMs) {
  if (heldRemote.kind != RemoteKind::None) {
    RemoteKey k = heldRemote;
    heldRemote = {};
    return k;
  }
  while (SerialDataWaiting()) {
    RemoteKey k = decoder.Feed(static_cast<uint8_t>(SerialReadByte()), nowMs);
    if (k.kind != RemoteKind::None) return k;
  }
  return {};
}

// The arrow word for a caller's key in arrow-menu mode, or nullptr. The
// letters H, P, K, M are the scan-code values of the PC's arrow keys.
const char* ArrowWord(const RemoteKey& k) {
  struct Entry { RemoteKind kind; uint8_t byte; const char* word; };
  static constexpr Entry kTable[] = {
      {RemoteKind::Byte, 72, "UP"},   {RemoteKind::Byte, 80, "DOWN"}, {RemoteKind::Byte, 75, "LEFT"},
      {RemoteKind::Byte, 77, "RIGHT"}, {RemoteKind::Up, 0, "UP"},     {RemoteKind::Down, 0, "DOWN"},
      {RemoteKind::Left, 0, "LEFT"},  {RemoteKind::Right, 0, "RIGHT"},
  };
  for (const Entry& e : kTable)
    if (e.kind == k.kind && (e.kind != RemoteKind::Byte || e.byte == k.byte)) return e.word;
  return nullptr;
}

// The byte a caller's key stands for in the key code (0 for none).
uint8_t RemoteByte(const RemoteKey& k) {
  switch (k.kind) {
    case RemoteKind::Byte: return k.byte;
    case RemoteKind::Enter: return 13;
    case RemoteKind::Backspace: return 8;
    default: return 0;
  }
}

// What a key does to the line.
enum class EditKind : uint8_t { None, Backspace, Enter, Character };
struct Edit {
  EditKind kind = EditKind::None;
  char ch = 0;
};
// The sysop's key as an edit (BS or DEL, ENTER, a printable character).
Edit LocalEdit(const std::string& key) {
  if (key == "\b" || key == "\x7f") return {EditKind::Backspace};
  if (key == "\r") return {EditKind::Enter};
  if (key.size() == 1 && Printable(static_cast<unsigned char>(key[0]))) return {EditKind::Character, key[0]};
  return {};
}
// The caller's key as an edit.
Edit RemoteEdit(const RemoteKey& k) {
  if (k.kind == RemoteKind::Backspace) return {EditKind::Backspace};
  if (k.kind == RemoteKind::Enter) return {EditKind::Enter};
  if (k.kind == RemoteKind::Byte && Printable(k.byte)) return {EditKind::Character, static_cast<char>(k.byte)};
  return {};
}

// One call's line: the current segment is Caller.InputResult.
struct Line {
  Line(int maxLength_, int echoFore_, int echoBack_, int autoEnter_, int echo_)
      : maxLength(maxLength_), echoFore(echoFore_), echoBack(echoBack_), autoEnter(autoEnter_), echo(echo_) {}
  int maxLength, echoFore, echoBack, autoEnter, echo;
  int16_t startCol = 1;
  std::vector<std::string> segments;
  size_t total = 0;

  size_t Length() const { return Caller.InputResult.size() + total; }

  void Bell() { DISPLAY("", 15, 0, 0, 1, 0, 0, 0, 0, 0, 0); }

  // Takes one typed character; true when the line is complete (auto-enter).
  bool Accept(char c, int32_t now) {
    Caller.LastKeyTime = now;
    Caller.SuppressCodes = 1;
    if (maxLength > 0 && Length() >= static_cast<size_t>(maxLength) && autoEnter == 0) {
      Bell();
      return false;
    }
    // What is kept is what is shown: an echoed line ends at column 79, where
    // a line with a space has already wrapped; a character for column 80
    // would leave the cursor nowhere to stand after it (every later one would
    // land on the same cell unseen, and backspacing them would run back over
    // the prompt). Only the character that completes the line may take it.
    const bool completes = maxLength > 0 && autoEnter == 1 && Length() + 1 >= static_cast<size_t>(maxLength);
    if (echo == 1 && Caller.CurCol >= 80 && !completes) {
      Bell();
      return false;
    }
    // A wrap needs a free segment; without one the character is refused like on a full line.
    if (echo == 1 && segments.size() >= kMaxSegments && Caller.CurCol >= 79 &&
        (Caller.InputResult.find(' ') != std::string::npos || c == ' ')) {
      Bell();
      return false;
    }
    if (echo == 1) DISPLAY(std::string(1, c), echoFore, echoBack, 0, 0, 0, 0, 0, 0, 0, 0);
    Caller.SuppressCodes = 0;
    Caller.InputResult += c;
    if (Caller.CurCol > 79) Wrap();
    return maxLength > 0 && Length() >= static_cast<size_t>(maxLength) && autoEnter == 1;
  }

  // Moves the last word of the segment to the next row.
  void Wrap() {
    std::string& text = Caller.InputResult;
    size_t p = text.rfind(' ');
    if (p == std::string::npos) return;
    std::string word = text.substr(p + 1);
    segments.push_back(text.substr(0, p + 1));
    total += p + 1;
    Caller.CurCol = static_cast<int16_t>(Caller.CurCol - static_cast<int16_t>(word.size()));
    Caller.SuppressCodes = 1;
    DISPLAY(std::string(word.size(), ' '), echoFore, echoBack, 0, 0, Caller.CurRow, Caller.CurCol, 1, 0, 0, 0);
    Caller.SuppressCodes = 1;
    DISPLAY(word, echoFore, echoBack, 0, 0, Caller.CurRow, Caller.CurCol, 0, 0, 0, 0);
    text = word;
  }

  // Removes the last character, reaching back into the previous segment.
  void Backspace() {
    std::string& text = Caller.InputResult;
    if (!text.empty()) {
      // Unechoed input was never shown, so its backspace shows nothing either.
      if (echo == 1) {
        LocalBackspace(Caller.CurRow, Caller.CurCol);  // the shown mirror or the one kept behind the display
        WriteCaller("\b \b");
      }
      text.pop_back();
      if (echo == 1 && MirrorShown()) {
        platform::Screen().SetCursor(Caller.CurRow, Caller.CurCol);
        platform::Screen().ShowCursor(true);
      }
    }
    if (text.empty() && !segments.empty()) {
      text = segments.back();
      int16_t len = static_cast<int16_t>(text.size());
      Caller.CurCol = static_cast<int16_t>(segments.size() == 1 ? len + startCol : len + 1);
      Caller.CurRow = static_cast<int16_t>(Caller.CurRow - 1);
      DISPLAY("", 15, 0, 0, 0, Caller.CurRow, Caller.CurCol, 0, 0, 0, 0);
      segments.pop_back();
      total = 0;
      for (const std::string& s : segments) total += s.size();
    }
  }

  // End of the call by ENTER, auto-enter or an arrow word.
  void Finish() {
    if (Caller.SuppressInputNewLine == 1)
      Caller.SuppressInputNewLine = 0;
    else
      NewLines(1);
    if (segments.empty()) return;
    std::string joined;
    for (const std::string& s : segments) joined += s;
    Caller.InputResult = joined + Caller.InputResult;
  }
};

// Milliseconds until the next second at which a duty of the loop can act:
// the next :00/:30 refresh, a time limit, an idle re-opening, the call's time-out.
int64_t MsToNextDeadline(const ClockReading& clock, int32_t callStart, int32_t timeout) {
  int64_t ms = clock.DayMs;
  int32_t now = clock.Seconds();
  int32_t secs = kRefreshPeriod - now % kRefreshPeriod;
  int32_t limit = SecondsToNextTimeLimit(Caller.LastKeyTime, now);
  if (limit == 0) return 0;
  if (limit > 0) secs = std::min(secs, limit);
  if (timeout > 0) {
    int32_t left = timeout + 1 - ElapsedSeconds(callStart, now);
    if (left > 0) secs = std::min(secs, left);
  }
  return secs * 1000LL - ms % 1000 + 1;
}
}  // namespace

void KeyCodeOf(const std::string& KeyText) {
  unsigned char lo = KeyText.size() > 0 ? static_cast<unsigned char>(KeyText[0]) : 0;
  unsigned char hi = KeyText.size() > 1 ? static_cast<unsigned char>(KeyText[1]) : 0;
  Caller.LastKeyCode = static_cast<int16_t>(lo | (hi << 8));
}

void ExpectSequenceTail() { decoder.ExpectSequenceTail(); }


void CallerInput(int MaxLength, int32_t TimeoutSeconds, int EchoFore, int EchoBack, int AutoEnter,
                 const std::string& Prompt, int PromptFore, int PromptBack, int PromptRow, int PromptCol, int Echo) {
  Caller.InputResult.clear();
  platform::SetNode(Caller.NodeNumber);
  const int32_t callStart = SecondsOfDay();
  Caller.LastKeyTime = callStart;
  Line line(MaxLength, EchoFore, EchoBack, AutoEnter, Echo);
  DISPLAY(Prompt, PromptFore, PromptBack, 0, 0, PromptRow, PromptCol, 0, 0, 0, 1);
  line.startCol = Caller.CurCol;
  const int32_t timeout = TimeoutSeconds < 0 ? -TimeoutSeconds : TimeoutSeconds;
  int32_t lastRefresh = -1;  // the :00/:30 second already refreshed

  for (;;) {
    ServiceCarrierEvent();
    // The pass's one clock reading. Only an idle re-opening, which waits whole
    // seconds inside the pass, makes it read the clock again.
    ClockReading clock = ReadClock();
    if (CheckTimeLimits(Caller.LastKeyTime, clock.Seconds())) clock = ReadClock();
    SetSendDeadlineFromTimeLeft(clock);
    const int32_t now = clock.Seconds();

    if (now % kRefreshPeriod == 0 && lastRefresh != now) {
      DrawStatusLine();
      lastRefresh = now;
    }

    RemoteKey remote;
    if (Caller.LocalOnly == 0) {
      if (SerialCarrierLost()) HandleCarrierLoss();
      remote = NextRemoteKey(clock.MonotonicMs);
      if (Caller.FossilMode == 1 && remote.kind == RemoteKind::Byte && remote.byte == '*') remote = {};
      KeyCodeOf(std::string(1, static_cast<char>(RemoteByte(remote))));
    }
    std::string local = platform::LocalReadKey();
    const bool active = remote.kind != RemoteKind::None || !local.empty();

    if (Caller.ArrowMenuMode == 1) {
      if (const char* word = ArrowWord(remote)) {
        Caller.InputResult = word;
        line.Finish();
        return;
      }
    }

    // One editing key per pass. The sysop's goes first; a caller's key that
    // came in the same pass waits for the next one (or the next call), so
    // neither side's key is lost, whatever the two keys were.
    Edit edit = LocalEdit(local);
    if (edit.kind != EditKind::None) {
      if (remote.kind != RemoteKind::None) heldRemote = remote;
    } else {
      edit = RemoteEdit(remote);
    }
    switch (edit.kind) {
      case EditKind::None: break;
      case EditKind::Backspace: line.Backspace(); break;
      case EditKind::Enter: line.Finish(); return;
      case EditKind::Character:
        if (line.Accept(edit.ch, now)) {
          line.Finish();
          return;
        }
        break;
    }

    if (!local.empty()) {
      Caller.LastKeyTime = now;
      KeyCodeOf(local);
      if (SysopKeyDispatch()) {
        if (Caller.InputResult == "\x1b") return;  // the sysop's ESC ends a chat line at once
        line.Finish();
        return;
      }
    }

    if (TimeoutSeconds != 0 && ElapsedSeconds(callStart, now) > timeout) {
      Caller.InputResult = "-1";
      return;
    }

    if (!active && heldRemote.kind == RemoteKind::None) {
      SerialFlush();  // the screen so far leaves before the door waits for an answer to it
      platform::WaitForInput(MsToNextDeadline(clock, callStart, timeout));
    }
  }
}
