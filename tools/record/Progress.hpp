// How far a recording has come, on standard error: one line rewritten in place on a terminal,
// a plain line every ten seconds of show otherwise, and a closing line with the file, its length
// and the wall time it took.
#pragma once

#include <string>

struct Progress {
    bool terminal = false;
    long long startNs = 0;
    long lastFrame = 0; // the last frame to record; 0 while only the show's end can tell
    bool lineOpen = false;
};

// Starts the clock; lastFrame as in Progress.
void startProgress(Progress& progress, long lastFrame);

// Notes that frame (counted from 1) has been made.
void showProgress(Progress& progress, long frame);

// The closing line: file, the length of what it holds (frames at 60 per second) and the time taken.
void finishProgress(Progress& progress, const std::string& file, long frames);

// Ends a line left open in place, so that a message can follow on a line of its own.
void closeProgressLine(Progress& progress);
