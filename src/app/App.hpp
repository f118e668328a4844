// The program core: process-wide settings, the window, the background shader and the scene
// state, the start-up sequence and the work of one frame.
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

// The shader that draws the ball scene's background, built on its first use. Building it opens
// the display, so it comes after requireDisplay.
sf::Shader& backgroundShader();

// Ends the process with one line and status 1 when there is no display to open. Without one the
// graphics library aborts the process, so every program calls this, once its command line is
// read, before anything opens the display. The line names the program and shows its command line
// run under Xvfb.
void requireDisplay(int argc, char** argv);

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

// One frame's work between event handling and display: advance the fade, clear, run the
// current scene, draw the overlay. The real loop and the fixed-step driver both use it.
void renderFrame(sf::RenderTarget& target, float dt);

// Reads the command line, then start-up, frame loop and shutdown; returns the process exit
// status.
int runProgram(int argc, char** argv);
