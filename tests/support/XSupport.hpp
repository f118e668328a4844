// What the end-to-end tests do as a user or a window manager would on a private X server: find
// the show's window, ask it to close, move the keyboard focus, look at the screen. Xlib defines
// macros such as None and Bool, so this header comes after every other one.
#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <X11/Xlib.h>
#include <string>

struct ChildProcess;

// Opens the display for a test. An X error (a window that went away, a grab off the screen) then
// fails the test instead of ending the whole test process.
Display* openTestDisplay(const std::string& name);

// The window with the given title, waited for while child runs; 0 when it never came.
Window waitForWindow(Display* display, const std::string& name, ChildProcess& child);

// What a window manager sends when the user clicks the close button.
void requestClose(Display* display, Window window);

// The window's top-left corner on the screen.
sf::Vector2i windowPosition(Display* display, Window window);

// Where the window is on the screen and how large it is now.
sf::IntRect windowArea(Display* display, Window window);

// What the screen shows in area, read from the root window; black where area is off the screen.
sf::Image grabScreen(Display* display, const sf::IntRect& area);

// A program started in folder on a private X server with a screen of the given size
// (WIDTHxHEIGHTxDEPTH), a display connection of the test's own, and the program's window once it
// is there (0 when it never came). The program is killed when the object goes away.
struct ProgramOnScreen {
    ProgramOnScreen(const std::string& screen, const std::string& program,
                    const std::string& folder, const std::string& title = "Vantor - Orbelle");
    ~ProgramOnScreen();
    ProgramOnScreen(const ProgramOnScreen&) = delete;
    ProgramOnScreen& operator=(const ProgramOnScreen&) = delete;
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<ChildProcess> child;
    Display* display = nullptr;
    Window window = 0;
};

// A bare window of another client that takes the keyboard focus, as an editor or a terminal in
// front of the show would.
struct FocusThief {
    explicit FocusThief(Display* display);
    ~FocusThief();
    FocusThief(const FocusThief&) = delete;
    FocusThief& operator=(const FocusThief&) = delete;
    Display* display;
    Window window;
};
