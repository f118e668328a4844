// A simulated clock, display and frame costs driving the show's pacing or the window's limit.
#include "PacingSimulation.hpp"

#include "app/Pacing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

const double frame = 1.0 / 60.0;

// Uniform in [low, high) from the generator's raw output, the same on every standard library.
double uniform(std::mt19937& random, double low, double high) {
    return low + (high - low) * static_cast<double>(random() >> 8) / 16777216.0;
}

struct CostSource {
    FrameCosts costs;
    double frame; // the time a frame has for its work
    std::mt19937 random{20261211};
    long nextStall = 0;

    double next(long index) {
        switch (costs) {
        case FrameCosts::Steady:
            return 0.9 * frame;
        case FrameCosts::Noisy:
            return uniform(random, 0.8, 0.98) * frame;
        case FrameCosts::Stalls:
            if (nextStall == 0) {
                nextStall = static_cast<long>(uniform(random, 500, 900));
            }
            if (index == nextStall) {
                nextStall += static_cast<long>(uniform(random, 500, 900));
                return uniform(random, 0.1, 0.4);
            }
            return uniform(random, 0.8, 0.98) * frame;
        case FrameCosts::Ragged:
            if (uniform(random, 0, 8) < 1) {
                return uniform(random, 1.15, 1.35) * frame;
            }
            return uniform(random, 0.78, 0.88) * frame;
        }
        return frame;
    }
};

// The display's refreshes, and the frame shown at each.
struct Display {
    double period;
    double phase = 0.0037; // the first refresh after the show's clock starts
    SwapModel swap;
    double lastShown = -1; // when the latest swapped frame is or will be shown
    double firstRefreshAfter(double t) const {
        double r = phase + std::ceil((t - phase) / period) * period;
        while (r <= lastShown + period / 2) {
            r += period;
        }
        return r;
    }
    // Swaps a frame at time t; gives when the swap returns, and sets lastShown to when the
    // frame appears.
    double swapAt(double t) {
        switch (swap) {
        case SwapModel::Immediate:
            lastShown = t;
            return t;
        case SwapModel::Blocking:
            lastShown = firstRefreshAfter(t);
            return lastShown;
        case SwapModel::Queued: {
            const double returns = std::max(t, lastShown);
            lastShown = firstRefreshAfter(returns);
            return returns;
        }
        }
        return t;
    }
};

// The window's limit as the graphics library runs it: after the swap, sleep the rest of its
// limit (1/60 s in whole microseconds) since its clock was last restarted, then restart it.
struct WindowLimit {
    double lastWake = 0;
    double waitAfter(double swapped) {
        const double rest = 16666e-6 - (swapped - lastWake);
        return std::max(0.0, rest);
    }
};

sf::Time clockReading(double t) {
    return sf::microseconds(static_cast<std::int64_t>(std::llround(t * 1e6)));
}

} // namespace

SimulatedShow simulateShow(const SimulatedDisplay& simulated, bool vsync, FrameCosts costs,
                           Pacer pacer, long frames) {
    // A blocking swap holds the loop until the refresh, so a frame's work cannot overlap the
    // wait: to be shown on the next refresh it must fit in a refresh period. Costs are fractions
    // of that period when it is shorter than 1/60 s.
    const double budget =
        simulated.swap == SwapModel::Blocking ? std::min(frame, 1.0 / simulated.refreshHz) : frame;
    CostSource source{costs, budget};
    std::mt19937 oversleep(7);
    Display display{1.0 / simulated.refreshHz, 0.0037, simulated.swap};
    Pacing pacing = startPacing(sf::Time::Zero, vsync);
    WindowLimit limit;
    SimulatedShow show;
    double now = 0;
    for (long i = 0; i < frames; ++i) {
        const double cost = source.next(i);
        now = display.swapAt(now + cost);
        show.shown.push_back(display.lastShown);
        if (cost > 0.1) {
            show.stalls.push_back(i);
        }
        const double wait = pacer == Pacer::Schedule
                                ? paceFrame(pacing, clockReading(now)).asSeconds()
                                : limit.waitAfter(now);
        // A sleep ends a little late, by 50 to 200 microseconds.
        if (wait > 0) {
            now += wait + uniform(oversleep, 50e-6, 200e-6);
        }
        limit.lastWake = now;
    }
    show.measured.assign(show.shown.size(), true);
    show.measured[0] = false;
    for (long stall : show.stalls) {
        show.measured[stall] = false;
        if (stall + 1 < frames) {
            show.measured[stall + 1] = false;
        }
    }
    return show;
}

ShowFigures measureShow(const SimulatedShow& show, const SimulatedDisplay& display) {
    ShowFigures figures;
    const std::vector<double>& shown = show.shown;
    const double period = 1.0 / display.refreshHz;
    double time = 0;
    long counted = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        if (!show.measured[i]) {
            continue;
        }
        const double interval = shown[i] - shown[i - 1];
        time += interval;
        counted += 1;
        if (display.swap != SwapModel::Immediate && interval > 1.5 * period) {
            figures.hitches += 1;
        }
    }
    figures.rate = counted / time;
    // Frames shown in the second that begins with each frame.
    const auto framesInSecondFrom = [&](std::size_t first, double from) {
        return static_cast<int>(std::lower_bound(shown.begin() + first, shown.end(), from + 1.0) -
                                (shown.begin() + first));
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] + 1.0 <= shown.back()) {
            figures.busiestSecond =
                std::max(figures.busiestSecond, framesInSecondFrom(i, shown[i]));
        }
    }
    figures.fewestAfterStall = show.stalls.empty() ? 0 : 1000;
    for (long stall : show.stalls) {
        if (shown[stall] + 1.0 > shown.back()) {
            continue;
        }
        const int after = framesInSecondFrom(stall + 1, shown[stall]);
        figures.fewestAfterStall = std::min(figures.fewestAfterStall, after);
        figures.mostAfterStall = std::max(figures.mostAfterStall, after);
    }
    return figures;
}

std::string swapModelName(SwapModel swap) {
    switch (swap) {
    case SwapModel::Immediate:
        return "shown at once";
    case SwapModel::Blocking:
        return "blocking swap";
    case SwapModel::Queued:
        return "one-frame queue";
    }
    return "";
}

std::string frameCostsName(FrameCosts costs) {
    switch (costs) {
    case FrameCosts::Steady:
        return "steady";
    case FrameCosts::Noisy:
        return "noisy";
    case FrameCosts::Stalls:
        return "stalls";
    case FrameCosts::Ragged:
        return "ragged";
    }
    return "";
}
