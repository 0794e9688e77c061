// First cut of the sysop console (to be replaced by the full version).
#include "core/sysop_console.h"

bool SysopKeyDispatch() { return false; }
void SysopShell() {}
void SysopChat() {}
