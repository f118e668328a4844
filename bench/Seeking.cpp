// Going to a moment of the bundled show with the tools, as an intro maker does again and again:
// orbelle-capture at several times and past the show's end, orbelle-preview --at to its first
// picture, and orbelle-record --from for one second; each a fresh process, timed from its start
// to its end (the preview: to its picture on the screen).
#include "ScreenPixel.hpp"
#include "Sections.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The capture times, the first of them the one the others are set against.
const char* const captureTimes[] = {"1.01", "20", "60", "100.01", "500"};

struct Timed {
    double wallMs = -1.0; // -1: the command did not do what it should
    double cpuMs = -1.0;
};

// ORBELLE_TOOLS=folder times the tools of another build, for a figure from before a change.
std::string toolPath(const std::string& built, const char* name) {
    const char* other = std::getenv("ORBELLE_TOOLS");
    return other != nullptr ? std::string(other) + "/" + name : built;
}

// A tool run from its start to its end; expected is the exit status it should give.
Timed timeTool(const std::vector<std::string>& argv, int expected) {
    const ChildRun run = runChild(argv, sourceDir);
    Timed timed;
    if (run.status == expected) {
        timed.wallMs = elapsedNs(run.startNs) / 1e6;
        timed.cpuMs = run.cpuNs / 1e6;
    }
    return timed;
}

// The preview from its start to the first look at the screen that shows the picture.
Timed timePreviewAt(const std::string& seconds) {
    Timed timed;
    if (!openScreen()) {
        return timed;
    }
    const long long start = monotonicNs();
    WatchedChild preview = startWatched({toolPath(previewPath, "orbelle-preview"), "--at", seconds},
                                        sourceDir, "/dev/null");
    if (waitForProbeOtherThan(sf::Color::Black, sf::Color::Transparent)) {
        timed.wallMs = elapsedNs(start) / 1e6;
    }
    stopWatched(preview);
    closeScreen();
    return timed;
}

void printTimedRow(const std::string& title, const std::vector<Timed>& runs) {
    std::vector<double> wall, cpu;
    for (const Timed& run : runs) {
        wall.push_back(run.wallMs);
        if (run.cpuMs >= 0.0) {
            cpu.push_back(run.cpuMs);
        }
    }
    const Summary w = summarise(wall);
    std::printf("  %-58s %9.1f (%8.1f - %8.1f)", title.c_str(), w.median, w.min, w.max);
    if (!cpu.empty()) {
        const Summary c = summarise(cpu);
        std::printf("   %9.1f (%8.1f - %8.1f)", c.median, c.min, c.max);
    }
    std::printf("\n");
}

// The wall time of the capture at time against the capture at the first time, run by run.
void printCaptureRatio(const std::string& time, std::map<std::string, std::vector<Timed>>& runs,
                       const char* goal) {
    std::vector<double> ratios;
    const std::vector<Timed>& first = runs[captureTimes[0]];
    const std::vector<Timed>& other = runs[time];
    for (std::size_t run = 0; run < first.size() && run < other.size(); ++run) {
        ratios.push_back(other[run].wallMs / first[run].wallMs);
    }
    const Summary r = summarise(ratios);
    const std::string title =
        std::string("capture ") + time + " / capture " + captureTimes[0] + goal;
    std::printf("  %-58s %9.2f (%8.2f - %8.2f)\n", title.c_str(), r.median, r.min, r.max);
}

} // namespace

void measureSeeking(int runs) {
    const std::string capture = toolPath(capturePath, "orbelle-capture");
    const std::string record = toolPath(recordPath, "orbelle-record");
    const std::string scratch = "/tmp/orbelle-bench-" + std::to_string(getpid());
    // One run of every command in turn, so a busy machine slows them alike.
    std::map<std::string, std::vector<Timed>> timed;
    for (int run = 0; run < runs; ++run) {
        for (const char* time : captureTimes) {
            // The show has 7272 frames, 121.2 s: a time past its end is refused.
            const int status = std::string(time) == "500" ? 1 : 0;
            timed[time].push_back(timeTool({capture, time, scratch + ".png"}, status));
        }
        timed["preview"].push_back(timePreviewAt("100"));
        for (const char* file : {".mp4", ".wav"}) {
            timed[file].push_back(
                timeTool({record, "--from", "100", "--to", "101", scratch + file}, 0));
            std::remove((scratch + file).c_str());
        }
        std::remove((scratch + ".png").c_str());
    }
    const char* other = std::getenv("ORBELLE_TOOLS");
    std::printf("\nGoing to a moment of the bundled show, ms from the command's start, median "
                "(min - max); -1: it failed%s%s\n",
                other != nullptr ? "; the tools in " : "", other != nullptr ? other : "");
    std::printf("  %-58s %-34s%s\n", "", "wall", "CPU (every thread, ffmpeg's too)");
    for (const char* time : captureTimes) {
        const std::string ending = std::string(time) == "500" ? ", past the show's end" : "";
        printTimedRow(std::string("orbelle-capture ") + time + ending, timed[time]);
    }
    printTimedRow("orbelle-preview --at 100, to its picture on the screen", timed["preview"]);
    printTimedRow("orbelle-record --from 100 --to 101 clip.mp4", timed[".mp4"]);
    printTimedRow("orbelle-record --from 100 --to 101 clip.wav", timed[".wav"]);
    std::printf("wall time against the first capture's, median (min - max)\n");
    printCaptureRatio("100.01", timed, " (goal: at most 3)");
    printCaptureRatio("500", timed, "");
}
