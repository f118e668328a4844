// The check for a display, made before anything of the graphics library exists. Xlib's macros
// (None, Bool, Status) clash with names elsewhere, so it has a file of its own.
#include "platform/Platform.hpp"

#include <X11/Xlib.h>
#include <cstdlib>

namespace {

// The check's connection stays open until the process exits. Closing it could leave a fresh X
// server without a client, and one started without -noreset (as xvfb-run starts it) then resets
// itself just as the graphics library connects, which fails and aborts the process.
::Display* checkedDisplay = nullptr;

void closeCheckedDisplay() {
    XCloseDisplay(checkedDisplay);
}

} // namespace

bool displayAvailable() {
    static const bool available = [] {
        checkedDisplay = XOpenDisplay(nullptr);
        if (checkedDisplay != nullptr) {
            std::atexit(closeCheckedDisplay);
        }
        return checkedDisplay != nullptr;
    }();
    return available;
}
