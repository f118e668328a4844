// Keeping time: the bundled show played whole by the real program with an audio device and
// watched from outside, against the 60 frames a second it is made for and against the same show
// stepped at the fixed step.
#include "Sections.hpp"
#include "ShowWatch.hpp"

#include "app/App.hpp"
#include "app/Config.hpp"
#include "app/Driver.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// The show's timeline at the fixed step: the number of frames and the frame (counted from 1)
// in which each bounce is logged. Only the frame numbers matter, so it draws nothing.
int printTimeline() {
    loadConfig();
    loadAssets();
    std::ostringstream log;
    std::streambuf* const standardOutput = std::cout.rdbuf(log.rdbuf());
    std::vector<long> bounces;
    long frame = 0;
    std::size_t seen = 0;
    for (bool more = true; more;) {
        frame += 1;
        more = passFrame(fixedStep);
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

namespace {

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

} // namespace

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
