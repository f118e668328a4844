// Start-up: the floor's and the show's start-up programs from fork to their first frame, each
// stage against the process's start, their CPU time, and orbelle --check on the bundled show.
#include "Sections.hpp"

#include <map>
#include <string>
#include <vector>

// Each run starts three children in turn (the floor, the show, and the show given "before"), then
// times orbelle --check without and with a display. Every figure collected is in milliseconds,
// kept per key, and summarised once all runs are done.
void measureStartUp(int runs) {
    std::map<std::string, std::vector<double>> ms;
    for (int run = 0; run < runs; ++run) {
        const ChildRun floor = runChild({floorPath}, sourceDir);
        const ChildRun show = runChild({startupPath}, sourceDir);
        const ChildRun before = runChild({startupPath, "before"}, sourceDir);
        // A stage's time is the figure the child's output gives for it, less the child's start,
        // both in ns. For example, a frame figure of 1,250,000,000 against a start of
        // 1,200,000,000 gives 50 ms.
        const double floorFrame = (figureOf(floor.out, "frame") - floor.startNs) / 1e6;
        const double showFrame = (figureOf(show.out, "frame") - show.startNs) / 1e6;
        const double floorWindow = (figureOf(floor.out, "window") - floor.startNs) / 1e6;
        ms["floor-window"].push_back(floorWindow);
        ms["floor"].push_back(floorFrame);
        // This mixes two processes: each side is measured from its own process's start, so the
        // difference compares stages, not instants.
        ms["over-window"].push_back(showFrame - floorWindow);
        ms["window"].push_back((figureOf(show.out, "window") - show.startNs) / 1e6);
        ms["assets"].push_back((figureOf(show.out, "assets") - show.startNs) / 1e6);
        ms["frame"].push_back(showFrame);
        ms["extra"].push_back(showFrame - floorFrame);
        // Taken against this run's floor frame rather than the show's, so it reads on the same
        // scale as "extra".
        ms["before"].push_back((figureOf(before.out, "frame") - before.startNs) / 1e6 - floorFrame);
        // Both end right after their first frame, so their CPU times compare like for like.
        ms["floor-cpu"].push_back(floor.cpuNs / 1e6);
        ms["show-cpu"].push_back(show.cpuNs / 1e6);
        // A difference of two separate runs, so it can come out negative when the floor happened
        // to cost more.
        ms["extra-cpu"].push_back((show.cpuNs - floor.cpuNs) / 1e6);
        ms["before-cpu"].push_back((before.cpuNs - floor.cpuNs) / 1e6);
        // orbelle --check reads the whole show; with a display it also makes the textures and
        // compiles the shader.
        for (const bool display : {false, true}) {
            std::vector<std::string> argv = {programPath, "--check"};
            if (!display) {
                // Prefixing env -u DISPLAY removes DISPLAY from the child's environment, giving
                // {"/usr/bin/env", "-u", "DISPLAY", programPath, "--check"}.
                argv.insert(argv.begin(), {"/usr/bin/env", "-u", "DISPLAY"});
            }
            // Timed from here around the whole child run, env included, since --check reports no
            // stage figures of its own.
            const long long start = monotonicNs();
            const ChildRun check = runChild(argv, sourceDir);
            const double wall = (monotonicNs() - start) / 1e6;
            // A failed check is recorded as -1, so a failure shows in the summary instead of being
            // dropped.
            ms[display ? "check-display" : "check"].push_back(check.status == 0 ? wall : -1.0);
        }
    }
    std::printf("\nStart-up, ms from process start, median (min - max)\n");
    printRow("floor: window shown black", summarise(ms["floor-window"]), msFormat);
    printRow("floor: first frame displayed", summarise(ms["floor"]), msFormat);
    printRow("show: window shown black", summarise(ms["window"]), msFormat);
    printRow("show: assets loaded", summarise(ms["assets"]), msFormat);
    printRow("show: first intro frame displayed", summarise(ms["frame"]), msFormat);
    printRow("show's first intro frame minus the floor's window shown",
             summarise(ms["over-window"]), msFormat);
    printRow("show's first intro frame minus the floor's first frame", summarise(ms["extra"]),
             msFormat);
    printRow("  the same, transparent layers drawn (as before)", summarise(ms["before"]), msFormat);
    std::printf("CPU time of the whole run up to that frame, ms, median (min - max)\n");
    printRow("floor", summarise(ms["floor-cpu"]), msFormat);
    printRow("show", summarise(ms["show-cpu"]), msFormat);
    printRow("show minus floor", summarise(ms["extra-cpu"]), msFormat);
    printRow("  the same, transparent layers drawn (as before)", summarise(ms["before-cpu"]),
             msFormat);
    std::printf("orbelle --check on the bundled show, ms of the whole run (-1: it failed)\n");
    printRow("without a display", summarise(ms["check"]), msFormat);
    printRow("with a display (textures made, shader compiled)", summarise(ms["check-display"]),
             msFormat);
}
