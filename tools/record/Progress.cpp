// Progress lines: frames made, show time, frames per second and, when the last frame is known,
// the time left.
#include "Progress.hpp"
#include "System.hpp"

#include <chrono>
#include <cstdio>

namespace {

// Frames between two plain lines: ten seconds of show.
const long plainEvery = 600;
// Frames between two updates of the line on a terminal.
const long terminalEvery = 10;

// Reads the steady clock, which only moves forward, so a change to the wall clock during a
// recording cannot make an elapsed time negative or jump.
long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Minutes and seconds, e.g. 2:01.2.
std::string clockTime(double seconds) {
    // Rounds to tenths before splitting, so that a carry reaches the minutes: 59.96 s gives 600
    // tenths, printed 1:00.0 rather than 0:60.0.
    const long tenths = static_cast<long>(seconds * 10.0 + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}

double elapsedSeconds(const Progress& progress) {
    return static_cast<double>(nowNs() - progress.startNs) / 1e9;
}

} // namespace

void startProgress(Progress& progress, long firstFrame, long lastFrame) {
    progress.terminal = errorsOnTerminal();
    progress.startNs = nowNs();
    progress.firstFrame = firstFrame;
    progress.lastFrame = lastFrame;
    // With nothing to skip (firstFrame 1), the kept frames are timed from the start; otherwise
    // showProgress moves this mark once the skipping is done.
    progress.keptStartNs = progress.startNs;
}

std::string progressLine(const Progress& progress, long frame, long long nowNs) {
    const std::string where = "frame " + std::to_string(frame) + ", " +
                              clockTime(static_cast<double>(frame) / 60.0) + " of show";
    // While skipping, the line names the show time just before firstFrame: firstFrame 601 gives
    // 600 / 60 = 10 s, shown as 0:10.0.
    if (frame < progress.firstFrame) {
        return "orbelle-record: skipping to --from " +
               clockTime(static_cast<double>(progress.firstFrame - 1) / 60.0) + ": " + where;
    }
    const double elapsed = static_cast<double>(nowNs - progress.keptStartNs) / 1e9;
    // Frames from firstFrame through frame, both included: firstFrame 1, frame 600 after 20 s
    // gives 30 frames/s; with lastFrame 1800 the 1200 frames left take 40 s, shown as 0:40.0.
    const double kept = static_cast<double>(frame - progress.firstFrame + 1);
    const double rate = elapsed > 0.0 ? kept / elapsed : 0.0;
    char figures[64];
    std::snprintf(figures, sizeof figures, ", %.1f frames/s", rate);
    std::string line = "orbelle-record: " + where + figures;
    if (progress.lastFrame > 0 && rate > 0.0 && frame <= progress.lastFrame) {
        line += ", about " + clockTime(static_cast<double>(progress.lastFrame - frame) / rate) +
                " left";
    }
    return line;
}

void showProgress(Progress& progress, long frame) {
    const long long now = nowNs();
    // The last skipped frame is done, so the kept clock restarts here and the speed leaves out the
    // skipping.
    if (frame == progress.firstFrame - 1) {
        progress.keptStartNs = now;
    }
    // Frames are counted from 1, so a terminal shows every 10th frame and other output every
    // 600th.
    if (frame % (progress.terminal ? terminalEvery : plainEvery) != 0) {
        return;
    }
    const std::string line = progressLine(progress, frame, now);
    if (progress.terminal) {
        // A carriage return goes back to the start of the line, and the erase sequence clears what
        // is left of a longer earlier line; lineOpen lets closeProgressLine end it later.
        std::fprintf(stderr, "\r%s\033[K", line.c_str());
        progress.lineOpen = true;
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    std::fflush(stderr);
}

void closeProgressLine(Progress& progress) {
    if (progress.lineOpen) {
        std::fprintf(stderr, "\n");
        progress.lineOpen = false;
    }
}

void finishProgress(Progress& progress, const std::string& file, long frames) {
    // Ends any line rewritten in place first, so the closing line stands on its own.
    closeProgressLine(progress);
    std::fprintf(stderr, "orbelle-record: wrote %s, %s of show (%ld frames) in %s\n", file.c_str(),
                 clockTime(static_cast<double>(frames) / 60.0).c_str(), frames,
                 clockTime(elapsedSeconds(progress)).c_str());
    std::fflush(stderr);
}
