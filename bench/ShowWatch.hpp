// The real program's frames and bounces seen from outside, as a user's screen would see them:
// every frame the X server draws into the show's window (an X Damage event) and every bounce
// line on its standard output, each with the time the benchmark received it.
#pragma once

#include <string>
#include <vector>

struct WatchedShow {
    int status = -1;                 // exit status, -1 when it did not exit normally
    std::vector<long long> frameNs;  // frames drawn into the show's window, monotonic ns
    std::vector<long long> bounceNs; // "bouncing!" lines
};

// Runs program in folder on this process's display until it ends by itself. Needs the display
// to itself: every window created while the show runs is watched, and the one drawn into most
// is taken as the show's.
WatchedShow watchShow(const std::string& program, const std::string& folder);
