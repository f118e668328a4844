// The frame pacing, driven by a simulated clock and display: the schedule's waits, and a whole
// simulated show at each refresh rate, swap model and frame-cost pattern.
#include "PacingSimulation.hpp"
#include "app/Pacing.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

const long showFrames = 7272;

sf::Time ms(double milliseconds) {
    return sf::microseconds(static_cast<sf::Int64>(std::llround(milliseconds * 1000)));
}

// Waits in milliseconds, to the clock's microsecond.
double inMs(sf::Time wait) {
    return wait.asMicroseconds() / 1000.0;
}

// The schedule is absolute: a frame that ran late shortens the next wait; more than a frame
// behind, it starts again from now with whole frames, never frames back to back.
TEST(PacingTest, WaitsUntilTheNextFrameIsDueAndStartsAgainAfterAStall) {
    Pacing pacing = startPacing(ms(0), false);
    EXPECT_NEAR(inMs(paceFrame(pacing, ms(10))), 6.667, 0.002);
    // The second frame, due at 16.667 ms, swapped at 41.667 ms: no wait for the third...
    EXPECT_EQ(inMs(paceFrame(pacing, ms(41.667))), 0);
    // ...which still is due at 50 ms, however long the late frame made it wait.
    EXPECT_NEAR(inMs(paceFrame(pacing, ms(46.667))), 3.333, 0.002);
    EXPECT_NEAR(inMs(paceFrame(pacing, ms(60))), 6.667, 0.002);
    // A stall: the frame due at 83.333 ms would be more than a frame late, so it starts now...
    EXPECT_EQ(inMs(paceFrame(pacing, ms(200))), 0);
    // ...and the one after it a whole frame later.
    EXPECT_NEAR(inMs(paceFrame(pacing, ms(210))), 6.667, 0.002);
}

struct DisplayCase {
    std::string name;
    SimulatedDisplay display;
    bool vsync;
};

std::vector<DisplayCase> displayCases() {
    std::vector<DisplayCase> cases = {
        {"vsync off", {60, SwapModel::Immediate}, false},
        {"vsync on but not honoured by the driver", {60, SwapModel::Immediate}, true},
    };
    for (SwapModel swap : {SwapModel::Blocking, SwapModel::Queued}) {
        for (double hz : {50.0, 59.94, 60.0, 60.05, 75.0, 120.0, 144.0, 165.0}) {
            cases.push_back({"vsync on, " + swapModelName(swap) + ", " + std::to_string(hz) + " Hz",
                             {hz, swap},
                             true});
        }
    }
    return cases;
}

// The rate the show should keep on a display: 60, or the display's own within 1 % of 60 Hz and
// below, where it shows one frame per refresh.
double targetRate(const DisplayCase& c) {
    if (c.display.swap == SwapModel::Immediate) {
        return 60.0;
    }
    return c.display.refreshHz < 60.0 * 1.01 ? c.display.refreshHz : 60.0;
}

bool nearSixtyHertz(const DisplayCase& c) {
    return c.display.swap != SwapModel::Immediate && std::abs(c.display.refreshHz - 60.0) <= 0.6;
}

TEST(PacingTest, TheSimulatedShowKeepsItsTimeOnEveryDisplay) {
    for (const DisplayCase& c : displayCases()) {
        for (FrameCosts costs : {FrameCosts::Steady, FrameCosts::Noisy, FrameCosts::Stalls}) {
            SCOPED_TRACE(c.name + ", " + frameCostsName(costs) + " frames");
            const SimulatedShow show =
                simulateShow(c.display, c.vsync, costs, Pacer::Schedule, showFrames);
            const ShowFigures figures = measureShow(show, c.display);
            const double target = targetRate(c);
            EXPECT_NEAR(figures.rate, target, 0.005 * target);
            if (nearSixtyHertz(c)) {
                EXPECT_EQ(figures.hitches, 0);
            }
            EXPECT_LE(figures.busiestSecond, 61);
            if (costs == FrameCosts::Stalls) {
                ASSERT_GE(show.stalls.size(), 5u);
                // After a stall the show goes on at its rate, without a burst.
                EXPECT_GE(figures.fewestAfterStall, std::floor(target) - 1);
                EXPECT_LE(figures.mostAfterStall, 61);
            }
        }
    }
}

// Frames late by less than a frame are made up by the frames after them. Making up means
// frames a little closer together, so a second may then hold one frame more.
TEST(PacingTest, LateFramesAreMadeUpWithoutADisplayThatHoldsTheSwaps) {
    for (const bool vsync : {false, true}) {
        SCOPED_TRACE(vsync ? "vsync on but not honoured" : "vsync off");
        const SimulatedDisplay display{60, SwapModel::Immediate};
        const SimulatedShow show =
            simulateShow(display, vsync, FrameCosts::Ragged, Pacer::Schedule, showFrames);
        const ShowFigures figures = measureShow(show, display);
        EXPECT_NEAR(figures.rate, 60.0, 0.3);
        EXPECT_LE(figures.busiestSecond, 62);
    }
}

} // namespace
