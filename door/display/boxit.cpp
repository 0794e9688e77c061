// First cut of boxes and attributes (to be replaced by the full version).
#include "display/boxit.h"

void BOXIT(int, int, int, int, int, int, int, int, int, int, int, std::string&, int, int) {}
void BigText(std::string, std::string, int, int, int) {}
void LocalBackspace(int16_t& Row, int16_t& Col) { if (Col > 1) --Col; else if (Row > 1) { --Row; Col = 80; } }
void PackAttribute(int Fore, int Back, int16_t& Attribute) {
  Attribute = static_cast<int16_t>((Fore & 15) | ((Back & 15) * 16) | ((Fore & 16) ? 128 : 0));
}
void UnpackAttribute(int16_t& Fore, int16_t& Back, int Attribute) {
  Fore = static_cast<int16_t>((Attribute & 15) + ((Attribute & 128) ? 16 : 0));
  Back = static_cast<int16_t>((Attribute / 16) & 7);
}
