// How far a recording has come, on standard error: one line rewritten in place on a terminal,
// a plain line every ten seconds of show otherwise, and a closing line with the file, its length
// and the wall time it took. While the frames before --from run, the line says it is skipping
// to it; the speed and the time left are those of the frames kept, which make the recording's
// cost: a skipped frame costs next to nothing.
#pragma once

#include <string>

struct Progress {
    bool terminal = false;
    long long startNs = 0;
    long firstFrame = 1;       // the first frame to record, counted from 1
    long lastFrame = 0;        // the last frame to record; 0 while only the show's end can tell
    long long keptStartNs = 0; // when the frames before firstFrame were done
    bool lineOpen = false;
};

// Starts the clock; firstFrame and lastFrame as in Progress.
void startProgress(Progress& progress, long firstFrame, long lastFrame);

// Notes that frame (counted from 1) has been made.
void showProgress(Progress& progress, long frame);

// The line for frame, made at the monotonic time nowNs (in nanoseconds, as startNs).
std::string progressLine(const Progress& progress, long frame, long long nowNs);

// The closing line: file, the length of what it holds (frames at 60 per second) and the time taken.
void finishProgress(Progress& progress, const std::string& file, long frames);

// Ends a line left open in place, so that a message can follow on a line of its own.
void closeProgressLine(Progress& progress);
