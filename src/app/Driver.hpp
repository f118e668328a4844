// The fixed-step driver: runs the show's frame work at a fixed time step into an off-screen
// target, 1920 x 1080 or the size of a window it stands for, for tests, the capture tool, the
// recorder, the preview and the benchmark.
// Start-up (loadConfig, loadAssets) is the caller's; the frames are renderFrame's, exactly as the
// real loop runs them, and the frames no one sees are advanceFrame's: the same work, undrawn.
#pragma once

#include "app/App.hpp"
#include "app/CommandLine.hpp"

#include <SFML/Graphics.hpp>
#include <cstdint>

// One frame of the show at 60 frames per second.
const float fixedStep = 1.0f / 60.0f;

// Reads a show time given on a command line: seconds, from 0 to 10 hours.
bool parseShowTime(const char* text, double& seconds);

// The frame sizes the tools draw at, and how one is written on their command lines.
const sf::Vector2u smallestFrame(320, 180);
const sf::Vector2u largestFrame(7680, 4320);
const char* const frameSizeForm = "WIDTHxHEIGHT, from 320x180 to 7680x4320";

// Reads a frame size given on a command line, e.g. 3840x2160: two whole numbers of pixels
// joined by an x, each between smallestFrame's and largestFrame's.
bool parseFrameSize(const char* text, sf::Vector2u& size);

// Reads the value of a tool's "--size" option, the argument after argv[i], and moves i onto it.
// A missing value or one that is not a frame size is a usage error.
Parsed readSizeOption(const ProgramHelp& help, int argc, char** argv, int& i, sf::Vector2u& size);

// The number of the frame on screen at a show time, counting from 1: frame n appears at
// (n - 1) / 60 s, so it is the one that appeared at or before that time, floor(60 t) + 1, and a
// whole second names the frame a video of the show shows at that second. A time less than a
// microsecond before a frame appears names that frame, so that 20.0 or 1/60 written in
// decimal names the frame meant. Every tool that takes a time reads it through this.
long frameShowing(double seconds);

// Creates target at the given size, by default the picture's own, and fits the picture to it
// as a window of that size does (fitPicture), so the frames are the ones that window shows.
// Needs a display for its GL context.
bool createFrameTarget(sf::RenderTexture& target,
                       sf::Vector2u size = sf::Vector2u(pictureWidth, pictureHeight));

// Runs one frame with dt into target and resolves it for reading back. Returns whether the show
// goes on, false once the frame after Quit has run.
bool stepFrame(sf::RenderTexture& target, float dt);

// Runs one frame with dt that no one sees: its work without its picture (advanceFrame), so it
// costs no drawing, and the show, its sounds and its bounce log go on exactly as after stepFrame.
// Returns whether the show goes on, as stepFrame does.
bool passFrame(float dt);

// The last frame as the window shows it: the target's colours with every pixel opaque.
sf::Image frameImage(const sf::RenderTexture& target);

// Bytes of one frame of the given size as readFrame writes it: 4 per pixel.
std::size_t frameBytes(sf::Vector2u size);

// Copies the last frame straight from the renderer into pixels (frameBytes long) in the
// renderer's own layout, which costs no conversion: B, G, R, A bytes per pixel, the bottom row
// first. Alpha is what the frame left there; a window ignores it.
void readFrame(sf::RenderTexture& target, std::uint8_t* pixels);

// Puts the show back at its start: running, scene, fade, the scenes' state and the ball list, so
// the next frame run is the show's first. The ball records of earlier runs are left alone, like
// the program leaves them.
void resetShow();

// The show run frame by frame for moving about in it: the picture of the frame run last.
struct Replay {
    sf::RenderTexture picture;
    long frame = 0; // frames run since the show's start; 0 before the first
};

// Creates the picture's target as createFrameTarget does; the show itself is left as it is.
bool createReplay(Replay& replay, sf::Vector2u size = sf::Vector2u(pictureWidth, pictureHeight));

// Runs the show to the given frame, counted from 1, and leaves that frame in replay.picture:
// forwards from the frame run last, backwards from the show's start. The frames before it are
// passed (passFrame), not drawn, so going anywhere costs the show's logic and one picture. Stops
// at the show's last frame when it ends earlier.
void seekFrame(Replay& replay, long frame);
