// The sysop's keys on the local keyboard, the sysop shell and the sysop chat.
// Only keys from the sysop's own keyboard reach here: the caller's bytes go
// to the line editor and never to this table.
#pragma once

// Acts on the local key whose code is in Caller.LastKeyCode. Returns true when
// the key ends the running input call: an arrow word (the call ends as for
// ENTER) or ESC in a chat (Caller.InputResult is then ESC and the call returns at once).
bool SysopKeyDispatch();
// F5: the sysop's shell on the local terminal; the caller waits.
void SysopShell();
// F10: chat between sysop and caller until the sysop's ESC.
void SysopChat();
// F9: switches the local display off or on.
void ToggleLocalDisplay();
