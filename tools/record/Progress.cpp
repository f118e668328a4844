// Progress lines: frames made, show time, frames per second and, when the last frame is known,
// the time left.
#include "Progress.hpp"

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Frames between two plain lines: ten seconds of show.
const long plainEvery = 600;
// Frames between two updates of the line on a terminal.
const long terminalEvery = 10;

long long nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Minutes and seconds, e.g. 2:01.2.
std::string clockTime(double seconds) {
    const long tenths = static_cast<long>(seconds * 10.0 + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}

double elapsedSeconds(const Progress& progress) {
    return static_cast<double>(nowNs() - progress.startNs) / 1e9;
}

} // namespace

void startProgress(Progress& progress, long lastFrame) {
    progress.terminal = isatty(STDERR_FILENO) == 1;
    progress.startNs = nowNs();
    progress.lastFrame = lastFrame;
}

void showProgress(Progress& progress, long frame) {
    if (frame % (progress.terminal ? terminalEvery : plainEvery) != 0) {
        return;
    }
    const double elapsed = elapsedSeconds(progress);
    const double rate = elapsed > 0.0 ? static_cast<double>(frame) / elapsed : 0.0;
    std::string line = "orbelle-record: frame " + std::to_string(frame) + ", " +
                       clockTime(static_cast<double>(frame) / 60.0) + " of show, ";
    char figures[64];
    std::snprintf(figures, sizeof figures, "%.1f frames/s", rate);
    line += figures;
    if (progress.lastFrame > 0 && rate > 0.0 && frame <= progress.lastFrame) {
        line += ", about " + clockTime(static_cast<double>(progress.lastFrame - frame) / rate) +
                " left";
    }
    if (progress.terminal) {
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
    closeProgressLine(progress);
    std::fprintf(stderr, "orbelle-record: wrote %s, %s of show (%ld frames) in %s\n", file.c_str(),
                 clockTime(static_cast<double>(frames) / 60.0).c_str(), frames,
                 clockTime(elapsedSeconds(progress)).c_str());
    std::fflush(stderr);
}
