// Boxes, big letters, the local backspace and PC attribute bytes.
#pragma once

#include <cstdint>
#include <string>

// Draws a framed, optionally filled and shadowed box with a title, on both screens.
void BOXIT(int Top, int Left, int Bottom, int Right, int Style, int BorderFore, int BorderBack, int FillFore,
           int FillBack, int FillChar, int ShadowColour, std::string& Title, int TitleFore, int TitleBack);
inline void BOXIT(int Top, int Left, int Bottom, int Right, int Style, int BorderFore, int BorderBack,
                  int FillFore, int FillBack, int FillChar, int ShadowColour, const std::string& Title,
                  int TitleFore, int TitleBack) {
  std::string t = Title;
  BOXIT(Top, Left, Bottom, Right, Style, BorderFore, BorderBack, FillFore, FillBack, FillChar, ShadowColour, t,
        TitleFore, TitleBack);
}
// Writes Text in 8 x 8 letters made of FillText's first character on the local screen only.
void BigText(std::string Text, std::string FillText, int Row, int Col, int Attribute);
// Blanks the cell before the local cursor; Row, Col receive the blanked cell.
void LocalBackspace(int16_t& Row, int16_t& Col);
// Colour numbers to a PC attribute byte and back (a foreground + 16 blinks).
void PackAttribute(int Fore, int Back, int16_t& Attribute);
void UnpackAttribute(int16_t& Fore, int16_t& Back, int Attribute);
