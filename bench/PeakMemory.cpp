// Peak memory: the real program with and without an audio device, and the floor, each read
// 20 s after its start.
#include "Sections.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const int memorySeconds = 20;

// Lines of the show's bounce log in the file at path.
int bouncesLogged(const std::string& path) {
    std::ifstream log(path);
    int bounces = 0;
    for (std::string line; std::getline(log, line);) {
        bounces += line == "bouncing!";
    }
    return bounces;
}

// One run of the real program: its peak resident memory 20 s after its start, and whether its
// bounce log says the first ball had reached the floor by then.
double showPeakMb(const std::string& log, bool& bounced) {
    WatchedChild show = startWatched({programPath}, sourceDir, log);
    std::this_thread::sleep_for(std::chrono::seconds(memorySeconds));
    const double peak = peakResidentKb(show) / 1024.0;
    stopWatched(show);
    bounced = bouncesLogged(log) > 0;
    return peak;
}

} // namespace

// The show is measured as users run it, with an audio device (OpenAL Soft's null backend plays
// nowhere but costs what a sound card would), and as on a machine without one (this machine's
// own setting: no sound card, no sound server). The floor plays no sound, so the device's cost
// is the show's.
void measureMemory(int runs) {
    const std::string showLog = "/tmp/orbelle-bench-" + std::to_string(getpid()) + ".log";
    std::vector<double> floorMb, showMb, silentMb, extraMb, silentExtraMb;
    int bounced = 0;
    for (int run = 0; run < runs; ++run) {
        // One after the other: started side by side on one X server, one of the two now and
        // then read far below its other runs.
        bool logged = false;
        childrenHaveAudioDevice(true);
        const double showPeak = showPeakMb(showLog, logged);
        bounced += logged;
        childrenHaveAudioDevice(false);
        const double silentPeak = showPeakMb(showLog, logged);
        bounced += logged;
        WatchedChild floor =
            startWatched({floorPath, std::to_string(memorySeconds + 5)}, sourceDir, "/dev/null");
        std::this_thread::sleep_for(std::chrono::seconds(memorySeconds));
        const double floorPeak = peakResidentKb(floor) / 1024.0;
        stopWatched(floor);
        showMb.push_back(showPeak);
        silentMb.push_back(silentPeak);
        floorMb.push_back(floorPeak);
        extraMb.push_back(showPeak - floorPeak);
        silentExtraMb.push_back(silentPeak - floorPeak);
    }
    std::remove(showLog.c_str());
    std::printf("\nPeak resident memory (VmHWM) over the first %d s, MB, median (min - max)\n",
                memorySeconds);
    // By then the show is in its ball scene with every texture, the sound and the shader in use.
    std::printf("  (the show had logged its first bounce in %d of %d runs)\n", bounced, 2 * runs);
    printRow("floor", summarise(floorMb), msFormat);
    printRow("show (the real program), with an audio device", summarise(showMb), msFormat);
    printRow("show minus floor", summarise(extraMb), msFormat);
    printRow("show without an audio device", summarise(silentMb), msFormat);
    printRow("show without an audio device minus floor", summarise(silentExtraMb), msFormat);
}
