// The preview: a jump to the bundled show's last second made as the preview makes it, and the
// time from saving an edit to seeing it in the real orbelle-preview's window.
#include "ScreenPixel.hpp"
#include "Sections.hpp"

#include "app/Config.hpp"
#include "app/Driver.hpp"
#include "assets/SoundManager.hpp"

#include <chrono>
#include <cstdio>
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

// The bundled show's last second begins with this frame, at 120.2 s: it lasts 7272 frames.
const long bundledLastSecond = 7212;

} // namespace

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

namespace {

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
    printRow("from the start, first in the process (--at, after an edit): wall",
             summarise(ms["first-wall"]), msFormat);
    printRow("  CPU", summarise(ms["first-cpu"]), msFormat);
    printRow("back from the end, replaying from the start (Page Up, Home): wall",
             summarise(ms["back-wall"]), msFormat);
    printRow("  CPU", summarise(ms["back-cpu"]), msFormat);
}

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The real preview, paused at 20 s in a copy of the bundled show, while the background shader is
// saved again and again, each time with red and blue swapped or back: the time from the save to
// the first look at the probe that shows the new picture (the two versions of the shader differ
// there). The window is black for a moment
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
    printRow("save to screen", summarise(ms), msFormat);
}

} // namespace

void measurePreview(int runs) {
    measureAllJumps(runs);
    std::fflush(stdout);
    measureEditToScreen(4 * runs);
}
