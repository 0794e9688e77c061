// The door's main line: program identity, start-up, terminal test, the colour
// question, the title screen, the persona menu with its About page, the chat
// with the chosen persona, and the closing screen before the door exit.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "chat/persona_script.h"

// The colour flag the caller came with, put back before the door exit.
extern int16_t SavedColourFlag;
// The highlighted menu item (1-8).
extern int16_t SelectedItem;

// The eight menu items in order; the "}" marker pair shows each hot key.
inline constexpr std::array<const char*, 8> MenuItems{
    "}A}bout Your Choices", "}B}etty", "}C}arla ", "}R}eva", "}I}nez", "}O}tto", "}S}elma", "}Q}uit to BBS!"};

// What a menu choice asks for.
enum class MenuAction { Item, MoveHighlight, Invalid };

// The whole run from the program identity to the door exit; never returns.
[[noreturn]] void RunDoor();
// The main line after StartSession: terminal test, colour question, title, menu; never returns.
[[noreturn]] void RunMainLine();
// Asks a caller without colour to switch it on; "N" ends the session.
void AskForColour();
// The title screen in CP437, one row per entry (row 1 first), colour markers included.
const std::array<std::string, 17>& TitleRows();
// The framed title screen and the pause.
void ShowTitleScreen();
// Reads a choice (already upper-cased) against the highlight: the item to act on,
// a moved highlight (SelectedItem changed), or an invalid choice.
MenuAction MenuChoice(const std::string& Choice, int16_t& Selected, int& Item);
// The persona menu and its choice loop; never returns.
[[noreturn]] void ShowMenu();
// The chat with one persona: screen, script, conversation; never returns.
[[noreturn]] void StartPersonaChat(const PersonaEntry& Who);
// The closing screen, the caller's own colour flag back, and the door exit; never returns.
[[noreturn]] void ShowClosingScreen();
