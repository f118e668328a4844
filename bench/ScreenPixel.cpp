// Single pixels of the X screen, read from the root window.
#include "ScreenPixel.hpp"

#include "BenchSupport.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <thread>

namespace {

::Display* screenDisplay = nullptr;

} // namespace

// Stores the connection in the file's one shared pointer, which screenPixel and
// waitForProbeOtherThan read, so it must come before them and closeScreen after.
bool openScreen() {
    screenDisplay = XOpenDisplay(nullptr);
    return screenDisplay != nullptr;
}

sf::Color screenPixel(int x, int y) {
    // A 1 x 1 image of the root window, so it reads whatever window covers that point.
    XImage* image =
        XGetImage(screenDisplay, DefaultRootWindow(screenDisplay), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return sf::Color::Transparent;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Red is bits 16-23, green 8-15, blue 0-7; for example 0xff8000 gives (255, 128, 0).
    return sf::Color(static_cast<sf::Uint8>((pixel >> 16) & 0xff),
                     static_cast<sf::Uint8>((pixel >> 8) & 0xff),
                     static_cast<sf::Uint8>(pixel & 0xff));
}

void closeScreen() {
    if (screenDisplay != nullptr) {
        XCloseDisplay(screenDisplay);
        // Back to null, so a second closeScreen does nothing and openScreen can be called again.
        screenDisplay = nullptr;
    }
}

bool waitForProbeOtherThan(sf::Color a, sf::Color b) {
    const long long deadline = monotonicNs() + 60000000000LL;
    while (monotonicNs() < deadline) {
        const sf::Color seen = screenPixel(probeX, probeY);
        if (seen != a && seen != b) {
            return true;
        }
        // About one read per millisecond, so a timed wait ends at most about a millisecond plus
        // one read after the change.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
