// The recorder's progress line: what it says while the frames before --from run, and the speed
// and time left of the frames it keeps, from a clock given to it.
#include "Progress.hpp"

#include <gtest/gtest.h>

namespace {

const long long second = 1000000000LL;

struct LineCase {
    const char* name;
    long firstFrame;
    long lastFrame;
    long long keptStartNs; // when the skipped frames were done
    long frame;
    long long nowNs;
    const char* line;
};

const LineCase lineCases[] = {
    // --from 60 --to 70: a minute of show skipped, in a second, then ten seconds kept.
    {"Skipping", 3601, 4200, 0, 3000, second / 2,
     "orbelle-record: skipping to --from 1:00.0: frame 3000, 0:50.0 of show"},
    {"LastFrameSkipped", 3601, 4200, 0, 3600, second,
     "orbelle-record: skipping to --from 1:00.0: frame 3600, 1:00.0 of show"},
    // 300 frames kept in 10 s after the skip: 30 a second, 300 left.
    {"KeptAfterASkip", 3601, 4200, second, 3900, 11 * second,
     "orbelle-record: frame 3900, 1:05.0 of show, 30.0 frames/s, about 0:10.0 left"},
    {"FromTheStart", 1, 1200, 0, 600, 20 * second,
     "orbelle-record: frame 600, 0:10.0 of show, 30.0 frames/s, about 0:20.0 left"},
    // Without --to only the show's end tells how much is left.
    {"ToTheShowsEnd", 601, 0, 2 * second, 1200, 12 * second,
     "orbelle-record: frame 1200, 0:20.0 of show, 60.0 frames/s"},
};

TEST(RecordProgress, SaysItSkipsToFromAndTimesOnlyTheFramesKept) {
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.name);
        Progress progress;
        progress.firstFrame = c.firstFrame;
        progress.lastFrame = c.lastFrame;
        progress.keptStartNs = c.keptStartNs;
        EXPECT_EQ(progressLine(progress, c.frame, c.nowNs), c.line);
    }
}

// The kept frames' clock starts when the last skipped frame is done, not when recording starts.
TEST(RecordProgress, TheKeptFramesClockStartsWhenTheSkipEnds) {
    Progress progress;
    startProgress(progress, 601, 1200);
    EXPECT_EQ(progress.keptStartNs, progress.startNs);
    showProgress(progress, 599);
    EXPECT_EQ(progress.keptStartNs, progress.startNs);
    showProgress(progress, 600);
    EXPECT_GT(progress.keptStartNs, progress.startNs);
}

} // namespace
