// Frame pacing: how long the frame loop waits after each frame's swap, decided from clock
// readings alone so that a simulated clock and display can drive it as well as the real ones.
//
// The show holds 60 frames a second against a schedule of absolute times (the first frame plus
// n/60 s), so a frame that ran late is made up by a shorter wait after it. More than a frame
// behind (a stall), the schedule starts again from now rather than rushing frames out back to
// back. With vertical synchronisation, a display within about 1 % of 60 Hz sets the pace: the
// loop then never waits and the schedule follows the swaps, one frame per refresh. Whether the
// display paces is seen in the swaps: frames started at once that still come one 60th of a
// second apart were held by the display. With vsync on, a few frames are run without a wait at
// the start and after every change of pace (a stall, the display letting go) to find that out.
#pragma once

#include <SFML/System/Time.hpp>
#include <cstdint>

struct Pacing {
    bool vsync = false;
    sf::Time anchor; // when the schedule (re)started
    // Frames due since the anchor, the next one included. 64 bits: dueTime multiplies it by a
    // million, past 32 bits after 36 s.
    std::int64_t dueFrames = 0;
    sf::Time lastSwap; // when the previous swap returned
    bool swapped = false;
    sf::Time lastWait; // the wait before the frame just presented
    int probes = 0;    // frames still to be run without a wait to see whether the display paces
    bool displayPaced = false;
};

// The frame period the schedule holds.
const sf::Time frameTime = sf::microseconds(16667);

// A schedule whose first frame begins at start.
Pacing startPacing(sf::Time start, bool vsync);

// Takes the time at which a frame's swap returned and gives how long to wait before the next
// frame begins.
sf::Time paceFrame(Pacing& pacing, sf::Time swapped);
