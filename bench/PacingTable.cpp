// orbelle-pacing-table: the simulated show (7272 frames) paced by the show's schedule and by the
// window's own frame-rate limit as before, at each refresh rate, swap model and frame-cost
// pattern. Each cell gives the frames per second over the measured frames (stalls and the frame
// after each left out), the hitches (a measured frame shown for two refreshes or more) and the
// most frames shown in any one second.
//
// Usage: orbelle-pacing-table [schedule|limit]   (both when none is given)
#include "PacingSimulation.hpp"

#include <cstdio>
#include <string>

namespace {

const long showFrames = 7272;
const double refreshRates[] = {50, 59.94, 60, 60.05, 75, 120, 144, 165};
const FrameCosts allCosts[] = {FrameCosts::Steady, FrameCosts::Noisy, FrameCosts::Stalls,
                               FrameCosts::Ragged};

void printHeader(const std::string& first) {
    std::printf("  %-14s", first.c_str());
    for (FrameCosts costs : allCosts) {
        std::printf(" | %-22s", frameCostsName(costs).c_str());
    }
    std::printf("\n");
}

void printRow(const std::string& first, const SimulatedDisplay& display, bool vsync, Pacer pacer) {
    std::printf("  %-14s", first.c_str());
    for (FrameCosts costs : allCosts) {
        const ShowFigures figures =
            measureShow(simulateShow(display, vsync, costs, pacer, showFrames), display);
        std::printf(" | %6.2f fps %4ld h %3d/s", figures.rate, figures.hitches,
                    figures.busiestSecond);
    }
    std::printf("\n");
}

void printTable(Pacer pacer) {
    std::printf("\n%s\n", pacer == Pacer::Schedule
                              ? "The show's pacing (a schedule of absolute times)"
                              : "The window's frame-rate limit (as before)");
    std::printf("fps over the measured frames, h = hitches, n/s = most frames in one second\n");
    printHeader("vsync off");
    printRow("any display", SimulatedDisplay{60, SwapModel::Immediate}, false, pacer);
    printRow("vsync ignored", SimulatedDisplay{60, SwapModel::Immediate}, true, pacer);
    for (SwapModel swap : {SwapModel::Blocking, SwapModel::Queued}) {
        printHeader("vsync on, " + std::string(swap == SwapModel::Blocking ? "block" : "queue"));
        for (double hz : refreshRates) {
            char name[32];
            std::snprintf(name, sizeof name, "%.2f Hz", hz);
            printRow(name, SimulatedDisplay{hz, swap}, true, pacer);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "";
    std::printf("Simulated show of %ld frames: costs are seeded, sleeps end 50-200 us late\n",
                showFrames);
    if (which != "limit") {
        printTable(Pacer::Schedule);
    }
    if (which != "schedule") {
        printTable(Pacer::WindowLimit);
    }
    return 0;
}
