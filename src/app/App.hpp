// The show's core: process-wide settings, the window, the background shader and the scene
// state, the start-up sequence, the work of one frame and the frame loop.
#pragma once

#include "scenes/Scene.hpp"

#include <SFML/Graphics.hpp>
#include <string>

extern bool running;
extern bool fullscreen;
extern bool vsyncEnabled;
extern std::string windowTitle;
extern sf::RenderWindow* window;
extern Scene scene;

// The size of the picture the scenes draw, in window pixels.
const unsigned pictureWidth = 1920;
const unsigned pictureHeight = 1080;

// The inside of a window for the picture, given the room the work area leaves it inside its
// frame: the picture's own size where that fits (or nothing is known of the room), else the
// largest size of the picture's shape that does.
sf::Vector2u windowedSize(sf::Vector2u room);

// Creates the window with the configured style, sets it up and shows it black while the
// assets load. Full screen keeps the desktop's resolution; a window of the picture's size is
// centred on the screen, a smaller one in the work area.
void openWindow();

// Closes and destroys the window openWindow made.
void closeWindow();

// The view that shows the whole picture in a window of the given size: scaled to fit, its
// aspect kept, centred between black bars.
sf::View letterboxView(sf::Vector2u windowSize);

// Whether a target of the given size shows the picture pixel for pixel: the scale that fits it
// is exactly 1, as in a window 1920 pixels wide or 1080 high and no smaller.
bool showsPictureOneToOne(sf::Vector2u size);

// Fits the picture to a target of the given size, the window or an off-screen frame alike:
// letterboxed by the target's view, and the textures sampled smoothly whenever the picture is
// scaled. Drawn 1:1 they are sampled nearest, which keeps those frames exactly as they have
// always been. Textures loaded afterwards are sampled the same way.
void fitPicture(sf::RenderTarget& target, sf::Vector2u size);

// What the show does with a window event: a close request clears running, a new size
// fits the picture to it again. Other events are left to the caller.
void handleWindowEvent(sf::RenderWindow& target, const sf::Event& event);

// Loads the three manifests, the background shader and the fade overlay sprite. Needs no
// window, so an off-screen driver can use it too. Without a display (orbelle --check) the
// shader's files are only read, since compiling them needs one.
void loadAssets();

// One frame's work without its picture: the fade advances, the current scene takes its step (its
// sounds and bounce log included) and names the next frame's scene. It leaves the show exactly
// where rendering the frame would, so the tools run it alone for the frames no one sees.
void advanceFrame(float dt);

// One frame's work between event handling and display: advanceFrame, then the picture: clear,
// the scene that ran, the overlay. The real loop and the fixed-step driver both use it.
void renderFrame(sf::RenderTarget& target, float dt);

// Plays the show with the settings read before: opens the window, loads the assets, runs the
// frame loop until the show ends and shuts down. Returns the process exit status.
int playShow();
