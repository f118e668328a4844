// The check for a display, made before anything of the graphics library exists. Xlib's macros
// (None, Bool, Status) clash with names elsewhere, so it has a file of its own.
#include "app/App.hpp"

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

void requireDisplay() {
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("Orbelle needs a display: set DISPLAY, or run it under Xvfb (xvfb-run -a "
                   "orbelle).\n",
                   stderr);
        std::exit(1);
    }
    XCloseDisplay(display);
}
