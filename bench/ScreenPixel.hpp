// Reads single pixels of the X screen, as a user sees them, to time what a program shows. Xlib's
// macros stay in ScreenPixel.cpp.
#pragma once

#include <SFML/Graphics/Color.hpp>

// Opens the display DISPLAY names; false when there is none.
bool openScreen();
// The pixel at (x, y) of the whole screen.
sf::Color screenPixel(int x, int y);
void closeScreen();

// The pixel the preview's figures look at: the violet haze just above the bundled show's
// horizon, away from every ball at 20 s.
const int probeX = 300;
const int probeY = 690;

// Waits until the probe shows neither of the given colours; false after 60 s.
bool waitForProbeOtherThan(sf::Color a, sf::Color b);
