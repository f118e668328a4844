// orbelle-bench: what the show costs next to the floor of its own stack (a bare window that
// clears, draws one full-screen sprite and displays), printed as a table:
//   - CPU and wall time per frame of the intro and of the ball scene, driven at the fixed step
//     as fast as they go into a 1920 x 1080 render texture, each frame waited for, with the
//     floor frame measured in the same run, interleaved frame by frame;
//   - start-up, from process start to the window, the loaded assets and the first intro frame;
//   - peak resident memory of the real program over its first 20 seconds, with and without an
//     audio device;
//   - real time: the bundled show played whole, with an audio device, watched from outside,
//     against the 60 frames a second it is made for;
//   - the preview: a jump to the bundled show's last second, and the time from saving an edit
//     to seeing it in the real orbelle-preview's window;
//   - the wall and CPU time orbelle-record takes for the whole show, against its length, and
//     the file it writes, at 1920 x 1080 and at 3840 x 2160.
// Every figure is the median of several runs, each run a fresh process, with min and max; the
// real-time section gives every run.
//
// Usage (needs a display of its own, e.g. under xvfb-run; reads the assets beside the sources):
//   orbelle-bench [runs] [frame] [startup] [memory] [realtime] [preview] [record] [record4k]
//                             the table, or only the sections named; runs of each measurement
//                             (default 3). ORBELLE_PROGRAM=path plays that build of the program
//                             in the real-time section instead of this one's.
//   orbelle-bench frames      one run of the frame measurement, as raw figures
//   orbelle-bench timeline    the show at the fixed step: its frame count and the frame of
//                             every bounce
//   orbelle-bench jumps       one run of the jump measurement, as raw figures
#include "AsBefore.hpp"
#include "BenchSupport.hpp"
#include "ScreenPixel.hpp"
#include "ShowWatch.hpp"

#include "app/App.hpp"
#include "app/Config.hpp"
#include "app/Driver.hpp"
#include "app/Fade.hpp"
#include "assets/SoundManager.hpp"
#include "scenes/BallScene.hpp"
#include "scenes/IntroScene.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::string sourceDir = ORBELLE_SOURCE_DIR;
const std::string programPath = ORBELLE_BINARY;
const std::string floorPath = ORBELLE_FLOOR_BINARY;
const std::string startupPath = ORBELLE_STARTUP_BINARY;
const std::string previewPath = ORBELLE_PREVIEW_BINARY;
const std::string recordPath = ORBELLE_RECORD_BINARY;

// Ball-scene frames measured after its fade-in, half of them as before: 8 s of the show, the
// first ball included.
const long steadyBallFrames = 480;
const int memorySeconds = 20;

// Frame phases, in the order of the table.
const char* const phaseNames[] = {"floor",      "intro", "intro-before",
                                  "balls-fade", "balls", "balls-before"};
const char* const phaseTitles[] = {
    "floor: clear + 1 full-screen sprite + display",
    "intro",
    "intro, transparent layers drawn (as before)",
    "ball scene, 2 s fade-in",
    "ball scene, after the fade-in",
    "ball scene, after the fade-in, transparent overlay drawn (as before)",
};
const int phaseCount = 6;

struct Phase {
    long frames = 0;
    long long wallNs = 0;
    long long cpuNs = 0;
};

template <typename Frame> void timeFrame(Phase& phase, Frame&& frame) {
    const long long wall = monotonicNs();
    const long long cpu = processCpuNs();
    frame();
    finishRendering();
    phase.wallNs += monotonicNs() - wall;
    phase.cpuNs += processCpuNs() - cpu;
    phase.frames += 1;
}

// One run: the show from its first frame to steadyBallFrames past the ball scene's fade-in,
// every show frame followed by a floor frame. Every other show frame also draws the layers
// that are now skipped, which gives the figures from before that change in the same run.
int measureFrames() {
    loadConfig();
    loadAssets();
    sf::RenderTexture target;
    if (!createFrameTarget(target)) {
        return 1;
    }
    FloorSprite floor;
    setUpFloor(floor);

    Phase phases[phaseCount];
    long steadyFrames = 0;
    for (long i = 0; running && steadyFrames < steadyBallFrames; ++i) {
        const bool before = i % 2 == 1;
        int phase = 0;
        if (scene == Scene::Intro) {
            phase = before ? 2 : 1;
        } else if (ballScene.setup || fadeMode != FadeMode::None) {
            phase = 3;
        } else {
            phase = before ? 5 : 4;
            steadyFrames += 1;
        }
        const bool inIntro = scene == Scene::Intro;
        timeFrame(phases[phase], [&] {
            stepFrame(target, fixedStep);
            if (before) {
                // The intro's last frame hands over without drawing.
                drawTransparentLayers(target, inIntro && scene == Scene::Intro);
            }
        });
        timeFrame(phases[0], [&] {
            drawFloorFrame(target, floor);
            target.display();
        });
    }
    for (int p = 0; p < phaseCount; ++p) {
        std::printf("%s %ld\n%s-wall %lld\n%s-cpu %lld\n", phaseNames[p], phases[p].frames,
                    phaseNames[p], phases[p].wallNs, phaseNames[p], phases[p].cpuNs);
    }
    return 0;
}

std::string selfPath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Whether the children started from now on have a sound device, as on a desktop: OpenAL Soft's
// null backend mixes like a sound card but plays nowhere. Without it they get the machine's own
// setting (on the reference machine: no sound card, no sound server, so no device).
void childrenHaveAudioDevice(bool device) {
    static const std::string config = "/tmp/orbelle-bench-" + std::to_string(getpid()) + ".conf";
    if (device) {
        std::ofstream(config) << "[general]\ndrivers = null\n";
        setenv("ALSOFT_CONF", config.c_str(), 1);
    } else {
        unsetenv("ALSOFT_CONF");
        std::remove(config.c_str());
    }
}

void printRow(const std::string& title, const Summary& s, const char* format) {
    std::printf("  %-70s ", title.c_str());
    std::printf(format, s.median, s.min, s.max);
    std::printf("\n");
}

struct FrameFigures {
    std::vector<double> cpu[phaseCount];  // ms per frame
    std::vector<double> wall[phaseCount]; // ms per frame
};

void measureAllFrames(int runs, FrameFigures& figures) {
    for (int run = 0; run < runs; ++run) {
        const ChildRun child = runChild({selfPath(), "frames"}, sourceDir);
        if (child.status != 0) {
            std::fprintf(stderr, "frame run %d failed\n", run + 1);
            continue;
        }
        for (int p = 0; p < phaseCount; ++p) {
            const std::string name = phaseNames[p];
            const double frames = static_cast<double>(figureOf(child.out, name));
            figures.cpu[p].push_back(figureOf(child.out, name + "-cpu") / frames / 1e6);
            figures.wall[p].push_back(figureOf(child.out, name + "-wall") / frames / 1e6);
        }
    }
}

void printFrames(const FrameFigures& figures) {
    std::printf("\nPer-frame cost, median (min - max) of the runs' means\n");
    std::printf("  %-70s %-26s %-26s %s\n", "", "CPU ms/frame", "wall ms/frame",
                "CPU time / floor's");
    for (int p = 0; p < phaseCount; ++p) {
        std::vector<double> ratios;
        for (std::size_t run = 0; run < figures.cpu[p].size(); ++run) {
            ratios.push_back(figures.cpu[p][run] / figures.cpu[0][run]);
        }
        const Summary cpu = summarise(figures.cpu[p]);
        const Summary wall = summarise(figures.wall[p]);
        const Summary ratio = summarise(ratios);
        std::printf(
            "  %-70s %6.2f (%6.2f - %6.2f)   %6.2f (%6.2f - %6.2f)   %5.2f (%4.2f - %4.2f)\n",
            phaseTitles[p], cpu.median, cpu.min, cpu.max, wall.median, wall.min, wall.max,
            ratio.median, ratio.min, ratio.max);
    }
}

void measureStartUp(int runs) {
    std::map<std::string, std::vector<double>> ms;
    for (int run = 0; run < runs; ++run) {
        const ChildRun floor = runChild({floorPath}, sourceDir);
        const ChildRun show = runChild({startupPath}, sourceDir);
        const ChildRun before = runChild({startupPath, "before"}, sourceDir);
        const double floorFrame = (figureOf(floor.out, "frame") - floor.startNs) / 1e6;
        const double showFrame = (figureOf(show.out, "frame") - show.startNs) / 1e6;
        const double floorWindow = (figureOf(floor.out, "window") - floor.startNs) / 1e6;
        ms["floor-window"].push_back(floorWindow);
        ms["floor"].push_back(floorFrame);
        ms["over-window"].push_back(showFrame - floorWindow);
        ms["window"].push_back((figureOf(show.out, "window") - show.startNs) / 1e6);
        ms["assets"].push_back((figureOf(show.out, "assets") - show.startNs) / 1e6);
        ms["frame"].push_back(showFrame);
        ms["extra"].push_back(showFrame - floorFrame);
        ms["before"].push_back((figureOf(before.out, "frame") - before.startNs) / 1e6 - floorFrame);
        // Both end right after their first frame, so their CPU times compare like for like.
        ms["floor-cpu"].push_back(floor.cpuNs / 1e6);
        ms["show-cpu"].push_back(show.cpuNs / 1e6);
        ms["extra-cpu"].push_back((show.cpuNs - floor.cpuNs) / 1e6);
        ms["before-cpu"].push_back((before.cpuNs - floor.cpuNs) / 1e6);
        // orbelle --check reads the whole show; with a display it also makes the textures and
        // compiles the shader.
        for (const bool display : {false, true}) {
            std::vector<std::string> argv = {programPath, "--check"};
            if (!display) {
                argv.insert(argv.begin(), {"/usr/bin/env", "-u", "DISPLAY"});
            }
            const long long start = monotonicNs();
            const ChildRun check = runChild(argv, sourceDir);
            const double wall = (monotonicNs() - start) / 1e6;
            ms[display ? "check-display" : "check"].push_back(check.status == 0 ? wall : -1.0);
        }
    }
    std::printf("\nStart-up, ms from process start, median (min - max)\n");
    const char* format = "%8.1f (%6.1f - %6.1f)";
    printRow("floor: window shown black", summarise(ms["floor-window"]), format);
    printRow("floor: first frame displayed", summarise(ms["floor"]), format);
    printRow("show: window shown black", summarise(ms["window"]), format);
    printRow("show: assets loaded", summarise(ms["assets"]), format);
    printRow("show: first intro frame displayed", summarise(ms["frame"]), format);
    printRow("show's first intro frame minus the floor's window shown",
             summarise(ms["over-window"]), format);
    printRow("show's first intro frame minus the floor's first frame", summarise(ms["extra"]),
             format);
    printRow("  the same, transparent layers drawn (as before)", summarise(ms["before"]), format);
    std::printf("CPU time of the whole run up to that frame, ms, median (min - max)\n");
    printRow("floor", summarise(ms["floor-cpu"]), format);
    printRow("show", summarise(ms["show-cpu"]), format);
    printRow("show minus floor", summarise(ms["extra-cpu"]), format);
    printRow("  the same, transparent layers drawn (as before)", summarise(ms["before-cpu"]),
             format);
    std::printf("orbelle --check on the bundled show, ms of the whole run (-1: it failed)\n");
    printRow("without a display", summarise(ms["check"]), format);
    printRow("with a display (textures made, shader compiled)", summarise(ms["check-display"]),
             format);
}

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
    const char* format = "%8.1f (%6.1f - %6.1f)";
    printRow("floor", summarise(floorMb), format);
    printRow("show (the real program), with an audio device", summarise(showMb), format);
    printRow("show minus floor", summarise(extraMb), format);
    printRow("show without an audio device", summarise(silentMb), format);
    printRow("show without an audio device minus floor", summarise(silentExtraMb), format);
}

// The show's timeline at the fixed step: the number of frames and the frame (counted from 1)
// in which each bounce is logged. Only the frame numbers matter, so it draws into one pixel.
int printTimeline() {
    loadConfig();
    sf::RenderTexture target;
    if (!target.create(1, 1)) {
        return 1;
    }
    loadAssets();
    std::ostringstream log;
    std::streambuf* const standardOutput = std::cout.rdbuf(log.rdbuf());
    std::vector<long> bounces;
    long frame = 0;
    std::size_t seen = 0;
    for (bool more = true; more;) {
        frame += 1;
        more = stepFrame(target, fixedStep);
        const std::string text = log.str();
        for (std::size_t at; (at = text.find("bouncing!\n", seen)) != std::string::npos;) {
            bounces.push_back(frame);
            seen = at + 1;
        }
    }
    std::cout.rdbuf(standardOutput);
    std::printf("frames %ld\n", frame);
    for (long bounce : bounces) {
        std::printf("bounce %ld\n", bounce);
    }
    return 0;
}

struct Timeline {
    long frames = 0;
    std::vector<long> bounces;
};

Timeline readTimeline(const std::string& text) {
    Timeline timeline;
    std::istringstream lines(text);
    std::string word;
    for (long value; lines >> word >> value;) {
        if (word == "frames") {
            timeline.frames = value;
        } else if (word == "bounce") {
            timeline.bounces.push_back(value);
        }
    }
    return timeline;
}

// The show's first frame: the window is shown black before the assets load, so the frame loop's
// first frame is the one after the longest pause among the first few.
std::size_t firstLoopFrame(const std::vector<long long>& frameNs) {
    std::size_t first = 0;
    long long longest = -1;
    for (std::size_t i = 1; i < frameNs.size() && i < 10; ++i) {
        if (frameNs[i] - frameNs[i - 1] > longest) {
            longest = frameNs[i] - frameNs[i - 1];
            first = i;
        }
    }
    return first;
}

// The frame that shows a bounce: the first drawn after its log line, which is written while the
// frame is made.
std::size_t frameShowingLine(const std::vector<long long>& frameNs, long long lineNs) {
    return static_cast<std::size_t>(std::upper_bound(frameNs.begin(), frameNs.end(), lineNs) -
                                    frameNs.begin());
}

// Every figure is taken against the frames this run really showed. Their number differs from the
// fixed-step show's by up to about 1 %: the ball falls by its speed times the measured dt while
// gravity is one step per frame, so a dt a few microseconds off moves a bounce to the next frame
// now and then, and the bounces after it follow (see docs/PERFORMANCE.md).
void measureRealTime(int runs) {
    const Timeline timeline = readTimeline(runChild({selfPath(), "timeline"}, sourceDir).out);
    if (timeline.bounces.size() < 2) {
        std::printf("\nReal time: the fixed-step timeline could not be made\n");
        return;
    }
    const char* other = std::getenv("ORBELLE_PROGRAM");
    const std::string program = other != nullptr ? other : programPath;
    childrenHaveAudioDevice(true);

    const double frame = 1.0 / 60.0;
    std::printf("\nReal time of the bundled show, watched from outside: %s\n", program.c_str());
    std::printf("  at the fixed step: %ld frames (%.2f s), first bounce in frame %ld, last in "
                "frame %ld\n",
                timeline.frames, timeline.frames * frame, timeline.bounces.front(),
                timeline.bounces.back());
    std::printf("  times from the first frame drawn; x = against the frames' own time at 60 a "
                "second\n");
    std::printf("  %-3s %-11s %6s %-28s %-17s %-27s %s\n", "run", "load", "frames",
                "whole show (x, x 121.2 s)", "first bounce", "first to last bounce (frames)",
                "intervals > 16.7 / 20 / 33.3 ms");
    std::vector<double> whole, stretch;
    for (int run = 0; run < runs; ++run) {
        const std::string load = loadAverage();
        const WatchedShow show = watchShow(program, sourceDir);
        const std::size_t first = firstLoopFrame(show.frameNs);
        const std::size_t firstBounce =
            show.bounceNs.empty() ? 0 : frameShowingLine(show.frameNs, show.bounceNs.front());
        const std::size_t lastBounce =
            show.bounceNs.empty() ? 0 : frameShowingLine(show.frameNs, show.bounceNs.back());
        if (show.status != 0 || show.frameNs.size() < 10 || show.bounceNs.size() < 2 ||
            lastBounce >= show.frameNs.size()) {
            std::printf("  %-3d the show failed (status %d)\n", run + 1, show.status);
            continue;
        }
        const long long start = show.frameNs[first];
        const long frames = static_cast<long>(show.frameNs.size() - first);
        // The last frame is shown for a frame too.
        const double wholeS = (show.frameNs.back() - start) / 1e9 + frame;
        const double firstBounceS = (show.frameNs[firstBounce] - start) / 1e9;
        const long stretchFrames = static_cast<long>(lastBounce - firstBounce);
        const double stretchS = (show.frameNs[lastBounce] - show.frameNs[firstBounce]) / 1e9;
        long late[3] = {0, 0, 0};
        for (std::size_t i = first + 1; i < show.frameNs.size(); ++i) {
            const double interval = (show.frameNs[i] - show.frameNs[i - 1]) / 1e9;
            late[0] += interval > frame;
            late[1] += interval > 0.020;
            late[2] += interval > 2 * frame;
        }
        whole.push_back(wholeS / (frames * frame));
        stretch.push_back(stretchS / (stretchFrames * frame));
        std::printf(
            "  %-3d %-11.11s %6ld %7.2f s %.4f x %.4f x %6.2f s %.4f x %7.2f s (%4ld) %.4f x"
            "   %5.1f %% / %4.1f %% / %4.1f %%\n",
            run + 1, load.c_str(), frames, wholeS, whole.back(), wholeS / (timeline.frames * frame),
            firstBounceS, firstBounceS / ((firstBounce - first) * frame), stretchS, stretchFrames,
            stretch.back(), 100.0 * late[0] / (frames - 1), 100.0 * late[1] / (frames - 1),
            100.0 * late[2] / (frames - 1));
        std::fflush(stdout);
    }
    childrenHaveAudioDevice(false);
    const Summary w = summarise(whole);
    const Summary st = summarise(stretch);
    std::printf("  whole show x %.4f (%.4f - %.4f), first to last bounce x %.4f (%.4f - %.4f)\n",
                w.median, w.min, w.max, st.median, st.min, st.max);
}

// The bundled show's last second begins with this frame, at 120.2 s: it lasts 7272 frames.
const long bundledLastSecond = 7212;

long long elapsedNs(long long sinceNs) {
    return monotonicNs() - sinceNs;
}

// One run: the preview's jumps in the bundled show, made as the preview makes them. The first
// one, from the start, is what --at and the restart after an edit pay in a fresh process; the
// second, back from the show's end, replays the whole show again as Page Up and Home do.
int measureJumps() {
    // The bounce log of the replayed frames; the figures go out through printf.
    std::cout.rdbuf(nullptr);
    loadConfig();
    audioOutput = AudioOutput::Offline;
    Replay replay;
    if (!createReplay(replay)) {
        return 1;
    }
    loadAssets();
    long long wall = monotonicNs();
    long long cpu = processCpuNs();
    seekFrame(replay, bundledLastSecond);
    finishRendering();
    std::printf("first-wall %lld\nfirst-cpu %lld\n", elapsedNs(wall), processCpuNs() - cpu);
    seekFrame(replay, bundledLastSecond + 1000);
    std::printf("end %ld\n", replay.frame);
    wall = monotonicNs();
    cpu = processCpuNs();
    seekFrame(replay, bundledLastSecond);
    finishRendering();
    std::printf("back-wall %lld\nback-cpu %lld\n", elapsedNs(wall), processCpuNs() - cpu);
    std::printf("frame %ld\n", replay.frame);
    return 0;
}

void measureAllJumps(int runs) {
    std::map<std::string, std::vector<double>> ms;
    for (int run = 0; run < runs; ++run) {
        const ChildRun child = runChild({selfPath(), "jumps"}, sourceDir);
        if (child.status != 0 || figureOf(child.out, "frame") != bundledLastSecond) {
            std::fprintf(stderr, "jump run %d failed\n", run + 1);
            continue;
        }
        for (const char* figure : {"first-wall", "first-cpu", "back-wall", "back-cpu"}) {
            ms[figure].push_back(figureOf(child.out, figure) / 1e6);
        }
    }
    std::printf("\nPreview: a jump to the bundled show's last second (frame %ld of 7272), ms, "
                "median (min - max)\n",
                bundledLastSecond);
    const char* format = "%8.1f (%6.1f - %6.1f)";
    printRow("from the start, first in the process (--at, after an edit): wall",
             summarise(ms["first-wall"]), format);
    printRow("  CPU", summarise(ms["first-cpu"]), format);
    printRow("back from the end, replaying from the start (Page Up, Home): wall",
             summarise(ms["back-wall"]), format);
    printRow("  CPU", summarise(ms["back-cpu"]), format);
}

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The pixel looked at: the violet haze just above the horizon, away from every ball at 20 s,
// where the two versions of the shader below differ.
const int probeX = 300;
const int probeY = 690;

// Waits until the probe shows neither of the given colours; false after 60 s.
bool waitForProbeOtherThan(sf::Color a, sf::Color b) {
    const long long deadline = monotonicNs() + 60000000000LL;
    while (monotonicNs() < deadline) {
        const sf::Color seen = screenPixel(probeX, probeY);
        if (seen != a && seen != b) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The real preview, paused at 20 s in a copy of the bundled show, while the background shader is
// saved again and again, each time with red and blue swapped or back: the time from the save to
// the first look at the screen that shows the new picture. The window is black for a moment
// while the preview restarts, so black does not count as the new picture.
void measureEditToScreen(int edits) {
    namespace fs = std::filesystem;
    const std::string folder = "/tmp/orbelle-bench-preview-" + std::to_string(getpid());
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    fs::copy(sourceDir + "/assets", folder + "/assets", fs::copy_options::recursive, ignored);
    fs::copy(sourceDir + "/config.json", folder + "/config.json", ignored);
    const std::string shaderPath = folder + "/assets/shaders/bg.frag";
    const std::string original = fileText(shaderPath);
    const std::string line = "gl_FragColor = vec4(colour, 1.0);";
    std::string swapped = original;
    const std::size_t at = swapped.find(line);
    if (at == std::string::npos || !openScreen()) {
        std::fprintf(stderr, "no shader line to edit, or no display\n");
        fs::remove_all(folder, ignored);
        return;
    }
    swapped.replace(at, line.size(), "gl_FragColor = vec4(colour.bgr, 1.0);");

    WatchedChild preview = startWatched({previewPath, "--at", "20"}, folder, "/dev/null");
    std::vector<double> ms;
    bool shown = waitForProbeOtherThan(sf::Color::Black, sf::Color::Transparent);
    for (int edit = 0; shown && edit < edits; ++edit) {
        // Settled: the picture is on the screen and the preview has looked at the files again.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        const sf::Color before = screenPixel(probeX, probeY);
        const long long saved = monotonicNs();
        std::ofstream(shaderPath) << (edit % 2 == 0 ? swapped : original);
        shown = waitForProbeOtherThan(before, sf::Color::Black);
        if (shown) {
            ms.push_back(elapsedNs(saved) / 1e6);
        }
    }
    stopWatched(preview);
    closeScreen();
    fs::remove_all(folder, ignored);
    std::printf("\nPreview: from saving bg.frag to seeing it, paused at 20 s of the bundled show, "
                "ms, median (min - max) of %zu edits\n",
                ms.size());
    printRow("save to screen", summarise(ms), "%8.1f (%6.1f - %6.1f)");
}

// The video frames ffprobe counts in the file's header; -1 when it cannot tell.
long videoFrames(const std::string& path) {
    const std::string command = "ffprobe -v error -select_streams v:0 -show_entries "
                                "stream=nb_frames -of default=nw=1:nk=1 '" +
                                path + "'";
    FILE* probe = popen(command.c_str(), "r");
    if (probe == nullptr) {
        return -1;
    }
    long frames = -1;
    if (std::fscanf(probe, "%ld", &frames) != 1) {
        frames = -1;
    }
    pclose(probe);
    return frames;
}

// The recorder on the whole bundled show at the given size (WIDTHxHEIGHT), from the command's
// start to its end: wall and CPU time (ffmpeg's included), each against the length of the video
// it wrote, and the file's size.
void measureRecording(int runs, const std::string& size, double wallGoal) {
    const std::string video = "/tmp/orbelle-bench-" + std::to_string(getpid()) + ".mp4";
    std::vector<double> wall, cpu, wallRatio, cpuRatio, length, megabytes;
    for (int run = 0; run < runs; ++run) {
        const ChildRun child = runChild({recordPath, "--size", size, video}, sourceDir);
        const double wallSeconds = (monotonicNs() - child.startNs) / 1e9;
        const long frames = videoFrames(video);
        std::error_code unknown;
        const std::uintmax_t bytes = std::filesystem::file_size(video, unknown);
        std::remove(video.c_str());
        if (child.status != 0 || frames <= 0) {
            std::fprintf(stderr, "recording run %d failed\n", run + 1);
            continue;
        }
        const double seconds = frames / 60.0;
        length.push_back(seconds);
        wall.push_back(wallSeconds);
        cpu.push_back(child.cpuNs / 1e9);
        wallRatio.push_back(wallSeconds / seconds);
        cpuRatio.push_back(child.cpuNs / 1e9 / seconds);
        megabytes.push_back(unknown ? 0.0 : bytes / 1e6);
    }
    std::printf("\nRecording the whole show to MP4 at %s (orbelle-record --size %s), median "
                "(min - max)\n",
                size.c_str(), size.c_str());
    const char* format = "%8.2f (%6.2f - %6.2f)";
    char goal[64];
    std::snprintf(goal, sizeof goal, "wall time / show's length (goal: at most %.1f)", wallGoal);
    printRow("show's length, s", summarise(length), format);
    printRow("wall time, s", summarise(wall), format);
    printRow("CPU time, s (the recorder and ffmpeg, every thread)", summarise(cpu), format);
    printRow(goal, summarise(wallRatio), format);
    printRow("CPU time / show's length (2 cores: at most 2 per second)", summarise(cpuRatio),
             format);
    printRow("file size, MB", summarise(megabytes), format);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "frames") {
        return measureFrames();
    }
    if (argc > 1 && std::string(argv[1]) == "timeline") {
        return printTimeline();
    }
    if (argc > 1 && std::string(argv[1]) == "jumps") {
        return measureJumps();
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const auto wanted = [&](const char* section) {
        if (argc <= 2) {
            return true;
        }
        for (int i = 2; i < argc; ++i) {
            if (std::string(argv[i]) == section) {
                return true;
            }
        }
        return false;
    };
    std::printf("Orbelle benchmark: %d runs per figure (start-up: %d), load average %s\n", runs,
                5 * runs, loadAverage().c_str());
    std::fflush(stdout);
    if (wanted("frame")) {
        FrameFigures frames;
        measureAllFrames(runs, frames);
        printFrames(frames);
        std::fflush(stdout);
    }
    if (wanted("startup")) {
        measureStartUp(5 * runs);
        std::fflush(stdout);
    }
    if (wanted("memory")) {
        measureMemory(runs);
        std::fflush(stdout);
    }
    if (wanted("realtime")) {
        measureRealTime(runs);
        std::fflush(stdout);
    }
    if (wanted("preview")) {
        measureAllJumps(runs);
        std::fflush(stdout);
        measureEditToScreen(4 * runs);
        std::fflush(stdout);
    }
    if (wanted("record")) {
        measureRecording(runs, "1920x1080", 1.5);
        std::fflush(stdout);
    }
    if (wanted("record4k")) {
        measureRecording(runs, "3840x2160", 6.0);
    }
    std::printf("\nLoad average at the end: %s\n", loadAverage().c_str());
    return 0;
}
