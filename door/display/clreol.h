// Clearing the rest of a line on both screens.
#pragma once

// Clears from Row, Col to the end of that line, both sides.
void CLREOL(int Row, int Col, int Back);
