// orbelle-close-request WINDOW: asks the window with that X id (as xdotool search prints it) to
// close, as a window manager does when its close button is clicked. For the tests of programs
// that do not run on the tests' own side, such as the Windows build under Wine.
#include "support/TestSupport.hpp"

#include <cstdlib>
#include <iostream>
#include <memory>
// After every other header: Xlib's macros.
#include "support/XSupport.hpp"

int main(int argc, char** argv) {
    const char* name = std::getenv("DISPLAY");
    Display* display = argc == 2 && name != nullptr ? XOpenDisplay(name) : nullptr;
    if (display == nullptr) {
        std::cerr << "usage: DISPLAY=:N orbelle-close-request WINDOW_ID" << std::endl;
        return 2;
    }
    requestClose(display, static_cast<Window>(std::strtoul(argv[1], nullptr, 0)));
    XCloseDisplay(display);
    return 0;
}
