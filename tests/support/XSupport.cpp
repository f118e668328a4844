/*
 * Drives the program's windows on a private X server: finding a window by its title, asking it to
 * close, reading its position and size, and grabbing its pixels from the screen. ProgramOnScreen
 * starts an XvfbServer, runs the program with DISPLAY pointing at it, opens a connection of its
 * own and waits for the titled window. openTestDisplay turns every X error into a test failure,
 * and the window search relaxes that only for vanished windows while it walks the tree. FocusThief
 * maps a window of its own and holds the input focus for its lifetime.
 */
#include "support/TestSupport.hpp"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
// After every other header: Xlib's macros.
#include "support/XSupport.hpp"
#include <X11/Xutil.h>

namespace {

// Depth first: a window's own name is checked before its children, and the walk stops at the first
// match; the fetched name and the child list are both freed with XFree.
Window findWindowNamed(Display* display, Window parent, const std::string& name) {
    char* windowName = nullptr;
    if (XFetchName(display, parent, &windowName) && windowName != nullptr) {
        const bool match = name == windowName;
        XFree(windowName);
        if (match) {
            return parent;
        }
    }
    Window root, owner, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, parent, &root, &owner, &children, &count)) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            found = findWindowNamed(display, children[i], name);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return found;
}

int failOnXError(Display* display, XErrorEvent* error) {
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    ADD_FAILURE() << "X error: " << text << " (request " << int(error->request_code) << ")";
    // ADD_FAILURE does not stop the test, and Xlib ignores the handler's return value.
    return 0;
}

// Windows come and go while the tree is walked (a window manager's, the program's own short-lived
// ones): one that is gone between being listed and being asked about is no failure.
int ignoreVanishedWindows(Display* display, XErrorEvent* error) {
    return error->error_code == BadWindow ? 0 : failOnXError(display, error);
}

Window findWindowNamedNow(Display* display, const std::string& name) {
    const XErrorHandler previous = XSetErrorHandler(ignoreVanishedWindows);
    const Window found = findWindowNamed(display, DefaultRootWindow(display), name);
    // XSync makes the server answer every request of the walk while the lenient handler is still
    // set; errors arriving later would reach the strict one.
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

} // namespace

Display* openTestDisplay(const std::string& name) {
    // Xlib's error handler is process-wide, so it covers every connection, not just this one.
    XSetErrorHandler(failOnXError);
    return XOpenDisplay(name.c_str());
}

Window waitForWindow(Display* display, const std::string& name, ChildProcess& child) {
    Window found = 0;
    waitFor(30, [&] {
        // A child that has ended stops the wait with 0 instead of searching on for 30 s.
        found = child.finished() ? 0 : findWindowNamedNow(display, name);
        return found != 0 || child.finished();
    });
    return found;
}

void requestClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The WM_DELETE_WINDOW client message a window manager sends for its close button; with no
    // event mask it goes to the client that created the window.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Flushed so the event leaves now, as no reply is awaited that would send it.
    XFlush(display);
}

sf::Vector2i windowPosition(Display* display, Window window) {
    int x = 0, y = 0;
    Window child;
    // The window's (0, 0) translated to root coordinates, so a window manager's frame around it
    // does not shift the result.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return sf::Vector2i(x, y);
}

sf::IntRect windowArea(Display* display, Window window) {
    XWindowAttributes attributes{};
    // The size from the attributes leaves out the border.
    XGetWindowAttributes(display, window, &attributes);
    return sf::IntRect(windowPosition(display, window),
                       sf::Vector2i(attributes.width, attributes.height));
}

sf::Image grabScreen(Display* display, const sf::IntRect& area) {
    sf::Image image;
    image.create(static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                 sf::Color::Black);
    // The server refuses a grab that reaches past the screen.
    const sf::IntRect screen(0, 0, DisplayWidth(display, DefaultScreen(display)),
                             DisplayHeight(display, DefaultScreen(display)));
    sf::IntRect shown;
    // Area outside the screen stays black, and with no overlap at all the result is an all-black
    // image of the requested size.
    if (!area.intersects(screen, shown)) {
        return image;
    }
    XImage* grabbed = XGetImage(display, DefaultRootWindow(display), shown.left, shown.top,
                                static_cast<unsigned>(shown.width),
                                static_cast<unsigned>(shown.height), AllPlanes, ZPixmap);
    if (grabbed == nullptr) {
        return image;
    }
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const unsigned long pixel = XGetPixel(grabbed, x, y);
            // Pixels shift back into area's coordinates: area (-10, 0, 100, 50) grabs shown (0, 0,
            // 90, 50), and shown x 0 lands at image x 10; the shifts read a 24-bit 0xRRGGBB pixel.
            image.setPixel(static_cast<unsigned>(x + shown.left - area.left),
                           static_cast<unsigned>(y + shown.top - area.top),
                           sf::Color(static_cast<sf::Uint8>((pixel >> 16) & 0xff),
                                     static_cast<sf::Uint8>((pixel >> 8) & 0xff),
                                     static_cast<sf::Uint8>(pixel & 0xff)));
        }
    }
    XDestroyImage(grabbed);
    return image;
}

ProgramOnScreen::ProgramOnScreen(const std::string& screen, const std::string& program,
                                 const std::string& folder, const std::string& title)
    : server(std::make_unique<XvfbServer>(screen)) {
    child =
        std::make_unique<ChildProcess>("env DISPLAY=" + server->display + " " + program, folder);
    // A connection of the test's own, separate from the program's; if it fails, no window is
    // searched for.
    display = openTestDisplay(server->display);
    if (display != nullptr) {
        window = waitForWindow(display, title, *child);
    }
}

ProgramOnScreen::~ProgramOnScreen() {
    // The child is released first, while the connection is still open; the server member goes only
    // after this body, once no test client uses it.
    child.reset();
    if (display != nullptr) {
        XCloseDisplay(display);
    }
}

FocusThief::FocusThief(Display* display) : display(display) {
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 200, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    // A freshly mapped window can refuse the focus until it is viewable.
    for (int attempt = 0; attempt < 100; ++attempt) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // RevertToParent hands the focus to the root, this window's parent, once the window goes.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

FocusThief::~FocusThief() {
    XDestroyWindow(display, window);
    // Synced so the window is gone and the focus has reverted before the destructor returns.
    XSync(display, False);
}
