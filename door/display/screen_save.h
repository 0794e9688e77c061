// Saving the local screen and replaying it to both sides.
#pragma once

#include <array>
#include <cstdint>

using SavedScreen = std::array<uint16_t, 2000>;  // low byte character, high byte attribute

// Copies the local text screen into Buffer.
void SCRSAVE(SavedScreen& Buffer, int Page, int Fast);
// Clears both screens and replays rows 1-23 of Buffer through DISPLAY.
void RedrawSavedScreen(const SavedScreen& Buffer);
