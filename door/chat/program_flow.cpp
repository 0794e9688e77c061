// The door's main line, from the program identity to the closing screen. The
// menu, title and closing texts are the door's own; what the caller types
// comes through CallerInput, what the caller sees goes through DISPLAY.
#include "chat/program_flow.h"

#include "reva_version.h"  // generated: the project's version

#include "base/caller_record.h"
#include "base/run_state.h"
#include "base/text.h"
#include "chat/conversation.h"
#include "chat/data_files.h"
#include "core/caller_input.h"
#include "core/exit.h"
#include "core/file_display.h"
#include "core/startup.h"
#include "core/timekeeping.h"
#include "display/boxit.h"
#include "display/clreol.h"
#include "display/display.h"

int16_t SavedColourFlag = 0;
int16_t SelectedItem = 1;

namespace {
const RunStateReset resetMenu([] {
  SavedColourFlag = 0;
  SelectedItem = 1;
});

// A UTF-8 text of this file in code page 437 (ASCII and the frame and shade characters of the title).
std::string Cp437(const char* utf8) {
  struct Glyph { char32_t code; unsigned char byte; };
  static constexpr Glyph kGlyphs[] = {
      {U'░', 0xB0}, {U'│', 0xB3}, {U'║', 0xBA}, {U'╗', 0xBB}, {U'╝', 0xBC}, {U'┐', 0xBF}, {U'└', 0xC0},
      {U'─', 0xC4}, {U'╚', 0xC8}, {U'╔', 0xC9}, {U'╩', 0xCA}, {U'═', 0xCD}, {U'┘', 0xD9}, {U'┌', 0xDA},
      {U'█', 0xDB}, {U'▄', 0xDC}, {U'▀', 0xDF},
  };
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
    char32_t code = *p;
    int extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
    if (extra) code &= (0x3F >> extra);
    ++p;
    for (int i = 0; i < extra && *p; ++i) code = (code << 6) | (*p++ & 0x3F);
    unsigned char byte = '?';
    if (code < 0x80) byte = static_cast<unsigned char>(code);
    for (const Glyph& g : kGlyphs) if (g.code == code) byte = g.byte;
    out += static_cast<char>(byte);
  }
  return out;
}

// The text of a menu item at its row, in the given colours.
void ShowMenuItem(int item, int back) { DISPLAY(MenuItems[item - 1], 0, back, 0, 0, item + 6, 33, 1, 0, 0, 1); }

}  // namespace

// The whole run: identity, start-up, then the main line.
void RunDoor() {
  Caller.ProgramTitle = " REVA ";
  Caller.ProgramVersion = " " REVA_VERSION;
  StartSession();
  // A door folder without its scripts or About page is said now, not when a caller picks them.
  ReportMissingDataFiles(DataFolders());
  // The configuration file was read whole and closed by StartSession: nothing stays open here.
  RunMainLine();
}

// Terminal test, colour question, title screen and menu.
void RunMainLine() {
  DetectTerminal();
  if (Caller.AnsiOn == 0) {
    ClearScreen(0);
    DISPLAY("This Door requires ANSI.SYS compatibility!", 15, 0, 0, 0, 1, 1, 1, 0, 0, 0);
    DISPLAY("Returning you to the BBS", 15, 0, 0, 0, 2, 1, 1, 0, 0, 0);
    WaitSeconds(3);
    EndSession("Y");
  }
  SavedColourFlag = Caller.ColourOn;
  if (Caller.ColourOn == 0) AskForColour();
  ShowTitleScreen();
  ShowMenu();
}

// The colour question: anything but "N" switches colour on.
void AskForColour() {
  DISPLAY("You will need to be in Color Mode to see this Reva.", 15, 0, 0, 1, 10, 1, 1, 1, 0, 0);
  DISPLAY("Type Y to switch to Color or N to return to BBS [Y/n] > ", 15, 0, 0, 0, 12, 1, 0, 1, 0, 0);
  CallerInput(1, 0, 15, 0, 1, "", 15, 0, 0, 0, 1);
  if (UpperCase(Caller.InputResult) == "N") EndSession("Y");
  Caller.ColourOn = -1;
}

// The seventeen rows of the title frame; rows 8 and 12-15 are the door's own words.
const std::array<std::string, 17>& TitleRows() {
  static const std::array<std::string, 17> rows{
      Cp437("┌──────────────────────────────────────────┐"),
      Cp437("│       ░░░     ░            ▀▀▀██▀▀▀      │"),
      Cp437("│     ▀▀░│░▀▀▀▀▀█▀▀▀▀▀▀▀▀▀██▀▀▀▀▀▀         │"),
      Cp437("│        ║     ╔░╗        ▄▄               │"),
      Cp437("│╔═══════╩═════╩═╩════════╩╩══════════════╗│"),
      Cp437("│║             `R  E  V  A`                 ║│"),
      Cp437("│║     `THE SEMI-INTELLIGENT BBS DOOR`      ║│"),
      Cp437("│║       {six friends, one keyboard{        ║│"),
      Cp437("│║               ^┌┐┌┐┌┐┌┐^                 ║│"),
      Cp437("│║              ^─┘│││││││┌─^               ║│"),
      Cp437("│║                ^└┘└┘└┘└┘^                ║│"),
      Cp437("│║   @Reva@ and five friends are waiting    ║│"),
      Cp437("│║    @Betty, Carla, Inez, Otto, Selma@     ║│"),
      Cp437("│║    Just {talk{ to them in plain words    ║│"),
      Cp437("│║        Type ^QUIT^ to say goodbye        ║│"),
      Cp437("│╚════════════════════════════════════════╝│"),
      Cp437("└──────────────────────────────────────────┘"),
  };
  return rows;
}

// The framed title, centred, then the pause prompt.
void ShowTitleScreen() {
  ClearScreen(0);
  const auto& rows = TitleRows();
  for (int r = 0; r < 17; ++r) DISPLAY(rows[r], 15, 0, 0, 0, r + 1, 1, 1, 1, 0, 1);
  PressEnter();
}

// Hot keys pick their item; UP and DOWN move the highlight round; ENTER takes the highlighted item.
MenuAction MenuChoice(const std::string& Choice, int16_t& Selected, int& Item) {
  static constexpr const char kHotKeys[] = "ABCRIOSQ";
  if (Choice.size() == 1) {
    for (int i = 0; i < 8; ++i) {
      if (Choice[0] == kHotKeys[i]) {
        Item = i + 1;
        return MenuAction::Item;
      }
    }
  }
  if (Choice == "UP") {
    Selected = static_cast<int16_t>(Selected == 1 ? 8 : Selected - 1);
    return MenuAction::MoveHighlight;
  }
  if (Choice == "DOWN") {
    Selected = static_cast<int16_t>(Selected == 8 ? 1 : Selected + 1);
    return MenuAction::MoveHighlight;
  }
  if (!Choice.empty()) return MenuAction::Invalid;
  Item = Selected;
  return MenuAction::Item;
}

// The menu: drawn anew (highlight on item 1) each time it is entered, including after the About page.
void ShowMenu() {
  for (;;) {
    ClearScreen(4);
    Caller.ArrowMenuMode = 1;
    SelectedItem = 1;
    BOXIT(5, 30, 15, 52, 2, 15, 3, 15, 3, 32, 0, "Menu", 0, 7);
    for (int item = 1; item <= 8; ++item) ShowMenuItem(item, 3);
    ShowMenuItem(SelectedItem, 7);
    DISPLAY("If you are using Qmodem, switch to DoorWay mode to use the arrows.", 15, 1, 0, 0, 22, 1, 1, 1, 0, 0);
    int item = 0;
    for (;;) {
      CallerInput(1, 0, 11, 1, 1, "Your Choice? ", 10, 1, 19, 34, 1);
      int16_t before = SelectedItem;
      MenuAction action = MenuChoice(UpperCase(Caller.InputResult), SelectedItem, item);
      if (action == MenuAction::Item) break;
      if (action == MenuAction::MoveHighlight) {
        ShowMenuItem(before, 3);
        ShowMenuItem(SelectedItem, 7);
        continue;
      }
      DISPLAY("Invalid selection!", 12, 1, 0, 1, 19, 32, 0, 0, 0, 0);
      WaitSeconds(2);
      CLREOL(19, 32, 1);
    }
    if (item == 8) ShowClosingScreen();
    if (item >= 2) StartPersonaChat(PersonaTable[item - 2]);
    ClearScreen(0);
    std::string about = DataFilePath("reva1.ans");
    ShowFile(about, 1, 1);
  }
}

// The chat screen, the persona's script, and the conversation.
void StartPersonaChat(const PersonaEntry& Who) {
  Persona persona = MakePersona(Who, Caller.UserName);
  // Arrow words would end the caller's line on every capital H, P, K or M ("Hello" could never be
  // typed): the chat reads plain lines.
  Caller.ArrowMenuMode = 0;
  ClearScreen(0);
  DISPLAY("Type ^QUIT^ to EXIT", 14, 0, 0, 0, 21, 1, 1, 1, 0, 1);
  LoadPersonaScript(DataFilePath(Who.ScriptFile), CurrentScript);
  RunConversation(persona, CurrentScript);
}

// The closing screen, then the door exit with the caller's own colour setting.
void ShowClosingScreen() {
  ClearScreen(0);
  DISPLAY("THANK YOU FOR USING ", 15, 0, 0, 1, 2, 1, 1, 1, 0, 1);
  DISPLAY("REVA, THE SEMI-INTELLIGENT DOOR", 15, 0, 0, 0, 4, 1, 1, 1, 0, 1);
  DISPLAY("ANOTHER FINE REASON TO", 15, 0, 0, 0, 6, 1, 1, 1, 0, 1);
  DISPLAY("SUPPORT", 15, 0, 0, 0, 8, 1, 1, 1, 0, 1);
  WaitSeconds(2);
  ClearScreen(0);
  Caller.ArrowMenuMode = 0;
  Caller.ColourOn = SavedColourFlag;
  EndSession("Y");
}
