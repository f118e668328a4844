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
//   - going to a moment of the show with the tools: orbelle-capture at several times and past
//     the show's end, orbelle-preview --at to its picture, orbelle-record --from for a second;
//   - the wall and CPU time orbelle-record takes for the whole show, against its length, and
//     the file it writes, at 1920 x 1080 and at 3840 x 2160.
// Every figure is the median of several runs, each run a fresh process, with min and max; the
// real-time section gives every run.
//
// Usage (needs a display of its own, e.g. under xvfb-run; reads the assets beside the sources):
//   orbelle-bench [runs] [frame] [startup] [memory] [realtime] [preview] [seek] [record]
//                 [record4k]  the table, or only the sections named; runs of each measurement
//                             (default 3). ORBELLE_PROGRAM=path plays that build of the program
//                             in the real-time section instead of this one's; ORBELLE_TOOLS=dir
//                             times the tools in dir in the seek section.
//   orbelle-bench frames      one run of the frame measurement, as raw figures
//   orbelle-bench timeline    the show at the fixed step: its frame count and the frame of
//                             every bounce
//   orbelle-bench jumps       one run of the jump measurement, as raw figures
#include "Sections.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The words that run one measurement alone, in a fresh process the sections start.
struct OneRun {
    const char* word;
    int (*run)();
};
const OneRun oneRuns[] = {
    {"frames", measureFrames},
    {"timeline", printTimeline},
    {"jumps", measureJumps},
};

// The sections of the table, in its order.
struct Section {
    const char* name;
    void (*measure)(int runs);
};
const Section sections[] = {
    {"frame", measureFrameCost},
    // Start-up varies most from run to run, and its runs are short.
    {"startup", [](int runs) { measureStartUp(5 * runs); }},
    {"memory", measureMemory},
    {"realtime", measureRealTime},
    {"preview", measurePreview},
    {"seek", measureSeeking},
    {"record", [](int runs) { measureRecording(runs, "1920x1080", 1.5); }},
    {"record4k", [](int runs) { measureRecording(runs, "3840x2160", 6.0); }},
};

} // namespace

int main(int argc, char** argv) {
    for (const OneRun& oneRun : oneRuns) {
        if (argc > 1 && std::string(argv[1]) == oneRun.word) {
            return oneRun.run();
        }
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
    for (const Section& section : sections) {
        if (wanted(section.name)) {
            section.measure(runs);
            std::fflush(stdout);
        }
    }
    std::printf("\nLoad average at the end: %s\n", loadAverage().c_str());
    return 0;
}
