// The door's main line: program identity, start-up, terminal test, the colour
// question, the title screen, the persona menu with its About page, the chat
// with the chosen persona, and the closing screen before the door exit.
#pragma once

#include <cstdint>

#include "chat/persona_script.h"

// The closing screen, the caller's own colour flag back, and the door exit; never returns.
[[noreturn]] void ShowClosingScreen();
