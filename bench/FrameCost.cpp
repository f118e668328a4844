// Per-frame cost: the show driven at the fixed step as fast as it goes into a 1920 x 1080 render
// texture, from the intro's first frame to 8 s past the ball scene's fade-in, each frame waited
// for, with a floor frame after every show frame in the same target; CPU and wall time per frame
// of each phase, and the CPU time against the floor's.
#include "AsBefore.hpp"
#include "Sections.hpp"

#include "app/App.hpp"
#include "app/Config.hpp"
#include "app/Driver.hpp"
#include "app/Fade.hpp"
#include "scenes/BallScene.hpp"
#include "scenes/IntroScene.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Ball-scene frames measured after its fade-in, half of them as before: 8 s of the show, the
// first ball included.
const long steadyBallFrames = 480;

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

} // namespace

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

namespace {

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

} // namespace

void measureFrameCost(int runs) {
    FrameFigures figures;
    measureAllFrames(runs, figures);
    printFrames(figures);
}
