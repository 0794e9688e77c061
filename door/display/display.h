// Caller output: DISPLAY writes one text to the caller and to the sysop's
// local screen with the tracked cursor (Caller.CurRow / CurCol); NewLines ends
// lines on both sides; ClearScreen clears both. Integer arguments follow the
// door's 16-bit conventions; where the door changes the caller's variable
// (DISPLAY case-converts Text, ClearScreen normalises Back) the reference form
// is used, and a form taking a temporary serves literals.
// Each DISPLAY is one write of the output path (base/session_output.h),
// which decides what reaches the caller and the sysop's mirror.
#pragma once

#include <cstdint>
#include <string>

// Shows Text on both screens at the tracked (or given) position; Case 1 / -1
// converts Text itself to upper / lower case first.
void DISPLAY(std::string& Text, int Fore, int Back, int Blink, int Beep, int Row, int Col, int NewLine,
             int Centre, int Case, int Codes);
// DISPLAY of a text nobody gets back: a case conversion is shown, not kept.
void DisplayText(const std::string& Text, int Fore, int Back, int Blink, int Beep, int Row, int Col, int NewLine,
                 int Centre, int Case, int Codes);
inline void DISPLAY(const std::string& Text, int Fore, int Back, int Blink, int Beep, int Row, int Col,
                    int NewLine, int Centre, int Case, int Codes) {
  DisplayText(Text, Fore, Back, Blink, Beep, Row, Col, NewLine, Centre, Case, Codes);
}

// Ends Count lines on both sides.
void NewLines(int Count);

// Clears both screens to background Back (normalised and written back) and homes the cursor.
void ClearScreen(int16_t& Back);
inline void ClearScreen(int Back) {
  int16_t b = static_cast<int16_t>(Back);
  ClearScreen(b);
}

// A number as the door's text output writes it: a blank (or the minus sign),
// the digits and one trailing blank (" 53 ", "-5 ").
std::string NumberText(long Value);
