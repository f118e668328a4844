// Frame pacing against a schedule of absolute times, or against the display's refreshes when
// vertical synchronisation holds the show at about 60 Hz.
#include "app/Pacing.hpp"

namespace {

// The most frames run ahead of the schedule to see whether the display holds the swaps. With a
// one-frame swap queue and frames that take nearly a refresh it takes a few dozen to fill it.
const int probeFrames = 60;

// Real "60 Hz" displays run at 59.94 to 60.05 Hz; within 1 % of 60 Hz the display sets the pace.
const sf::Time paceTolerance = sf::microseconds(167);

sf::Time distance(sf::Time a, sf::Time b) {
    return a < b ? b - a : a - b;
}

// The time the next frame is due: the anchor plus whole 60ths of a second, so that rounding
// never adds up.
sf::Time dueTime(const Pacing& pacing) {
    return pacing.anchor + sf::microseconds(pacing.dueFrames * 1000000 / 60);
}

void restartSchedule(Pacing& pacing, sf::Time now) {
    pacing.anchor = now;
    pacing.dueFrames = 0;
}

sf::Time finishWait(Pacing& pacing, sf::Time wait) {
    pacing.lastWait = wait;
    return wait;
}

} // namespace

Pacing startPacing(sf::Time start, bool vsync) {
    Pacing pacing;
    pacing.vsync = vsync;
    pacing.anchor = start;
    pacing.probes = vsync ? probeFrames : 0;
    return pacing;
}

sf::Time paceFrame(Pacing& pacing, sf::Time swapped) {
    // A frame begun at once that still came a 60th of a second after the previous one was held
    // by the display.
    const bool wasPaced = pacing.displayPaced;
    pacing.displayPaced = pacing.vsync && pacing.swapped && pacing.lastWait <= paceTolerance &&
                          distance(swapped - pacing.lastSwap, frameTime) <= paceTolerance;
    pacing.lastSwap = swapped;
    pacing.swapped = true;

    pacing.dueFrames += 1;
    if (swapped - dueTime(pacing) > frameTime) {
        // More than a frame behind: start again from now rather than rush frames out to catch up.
        restartSchedule(pacing, swapped);
        pacing.probes = pacing.vsync ? probeFrames : 0;
    }
    sf::Time wait = sf::Time::Zero;
    if (pacing.displayPaced) {
        // The display holds each swap until its refresh: waiting as well would miss refreshes.
        // The schedule follows a display that runs ahead of it.
        if (dueTime(pacing) > swapped) {
            restartSchedule(pacing, swapped);
        }
        return finishWait(pacing, wait);
    }
    if (wasPaced) {
        pacing.probes = probeFrames;
    }
    // While probing, frames may run up to one frame ahead of the schedule, which fills a
    // one-frame swap queue before they get there. Once they get there the display did not hold
    // them back, and the schedule makes up for them.
    sf::Time earliest = dueTime(pacing);
    if (pacing.probes > 0) {
        earliest -= frameTime;
        pacing.probes = earliest > swapped ? 0 : pacing.probes - 1;
    }
    if (earliest > swapped) {
        wait = earliest - swapped;
    }
    return finishWait(pacing, wait);
}
