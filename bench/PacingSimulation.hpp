// A simulated show for the frame pacing: a simulated clock, frame costs and a display that swaps
// the way real drivers do, driven either by the show's pacing (paceFrame) or by the window's own
// frame-rate limit as the show had it before. The pacing test and orbelle-pacing-table use it.
#pragma once

#include <string>
#include <vector>

enum class SwapModel {
    Immediate, // no vertical synchronisation: a frame is shown when it is swapped
    Blocking,  // the swap returns at the refresh that shows the frame
    Queued,    // the swap returns at once, one frame may wait for its refresh; swapping a second
               // one waits until the first is shown
};

// Fractions of 1/60 s, or of the refresh period with a blocking swap on a faster display.
enum class FrameCosts {
    Steady, // every frame 90 % of 1/60 s
    Noisy,  // 80 % to 98 % of 1/60 s
    Stalls, // noisy, and every 500 to 900 frames one of 0.1 to 0.4 s
    Ragged, // most frames 78 % to 88 %, one in eight 115 % to 135 % (late by less than a frame)
};

enum class Pacer {
    Schedule,    // the show's pacing: paceFrame
    WindowLimit, // the window's limit: after the swap, sleep what is left of 1/60 s since the
                 // last wake-up
};

struct SimulatedDisplay {
    double refreshHz = 60.0;
    SwapModel swap = SwapModel::Immediate;
};

struct SimulatedShow {
    std::vector<double> shown;  // when each frame appeared on the display, in seconds
    std::vector<bool> measured; // false for a stall and the frame after it
    std::vector<long> stalls;   // the frames that stalled
};

// A show of frames frames; vsync is the user's setting, passed to the pacing, and the display's
// swap model says whether the driver honours it. Frame costs and sleeps are drawn from a fixed
// seed, so every run gives the same show.
SimulatedShow simulateShow(const SimulatedDisplay& display, bool vsync, FrameCosts costs,
                           Pacer pacer, long frames);

struct ShowFigures {
    double rate = 0;          // frames per second over the measured frames
    long hitches = 0;         // measured frames shown for two refreshes or more
    int busiestSecond = 0;    // most frames shown in any one second
    int fewestAfterStall = 0; // fewest frames shown in the second after a stall (0 without)
    int mostAfterStall = 0;   // most frames shown in the second after a stall
};
ShowFigures measureShow(const SimulatedShow& show, const SimulatedDisplay& display);

std::string swapModelName(SwapModel swap);
std::string frameCostsName(FrameCosts costs);
