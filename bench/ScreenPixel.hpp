// Reads single pixels of the X screen, as a user sees them, to time what a program shows. Xlib's
// macros stay in ScreenPixel.cpp.
#pragma once

#include <SFML/Graphics/Color.hpp>

// Opens the display DISPLAY names; false when there is none.
bool openScreen();
// The pixel at (x, y) of the whole screen.
sf::Color screenPixel(int x, int y);
void closeScreen();
