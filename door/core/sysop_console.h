// The sysop's keys on the local keyboard, the sysop shell and the sysop chat.
#pragma once

// Acts on the local key whose code is in Caller.LastKeyCode. Returns true when
// the key ends the running input call (an arrow word or ESC in a chat).
bool SysopKeyDispatch();
// F5: the sysop's shell on the local terminal; the caller waits.
void SysopShell();
// F10: chat between sysop and caller until the sysop's ESC.
void SysopChat();
