// The check for a display, made before anything of the graphics library exists, and the room a
// window has on the screen. Xlib's macros (None, Bool, Status) clash with names elsewhere, so it
// has a file of its own.
#include "platform/Platform.hpp"

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <vector>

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

namespace {

// A property of a window made of 32-bit numbers, which Xlib hands over as longs; none when the
// window does not have it.
std::vector<long> numbersOf(::Display* display, ::Window window, const char* name) {
    std::vector<long> numbers;
    const Atom property = XInternAtom(display, name, True);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (property != 0 &&
        XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &left, &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            const long* values = reinterpret_cast<const long*>(data);
            numbers.assign(values, values + count);
        }
        XFree(data);
    }
    return numbers;
}

bool managerSupports(::Display* display, const char* name) {
    const std::vector<long> supported =
        numbersOf(display, DefaultRootWindow(display), "_NET_SUPPORTED");
    const long wanted = static_cast<long>(XInternAtom(display, name, False));
    return std::find(supported.begin(), supported.end(), wanted) != supported.end();
}

// The frame the window manager gives a new window, asked for a window not yet shown, as its
// hints allow: left, right, top and bottom. Waits a second at most for the answer.
std::vector<long> frameOfNewWindow(::Display* display) {
    const ::Window root = DefaultRootWindow(display);
    const ::Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
    std::vector<long> frame;
    for (int i = 0; i < 100 && frame.size() < 4; ++i) {
        usleep(10000);
        frame = numbersOf(display, probe, "_NET_FRAME_EXTENTS");
    }
    XDestroyWindow(display, probe);
    XFlush(display);
    return frame;
}

} // namespace

// The work area and the frame come from the window manager; a bare server has neither.
WindowRoom windowRoom() {
    WindowRoom room;
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return room;
    }
    room.width = DisplayWidth(display, DefaultScreen(display));
    room.height = DisplayHeight(display, DefaultScreen(display));
    const ::Window root = DefaultRootWindow(display);
    const std::vector<long> area = numbersOf(display, root, "_NET_WORKAREA");
    const std::vector<long> desktop = numbersOf(display, root, "_NET_CURRENT_DESKTOP");
    const std::size_t first = desktop.empty() ? 0 : 4 * static_cast<std::size_t>(desktop[0]);
    if (area.size() >= first + 4) {
        room.left = static_cast<int>(area[first]);
        room.top = static_cast<int>(area[first + 1]);
        room.width = static_cast<int>(area[first + 2]);
        room.height = static_cast<int>(area[first + 3]);
    }
    if (managerSupports(display, "_NET_REQUEST_FRAME_EXTENTS")) {
        const std::vector<long> frame = frameOfNewWindow(display);
        if (frame.size() >= 4) {
            room.frameLeft = static_cast<int>(frame[0]);
            room.frameRight = static_cast<int>(frame[1]);
            room.frameTop = static_cast<int>(frame[2]);
            room.frameBottom = static_cast<int>(frame[3]);
        }
    }
    XCloseDisplay(display);
    return room;
}
