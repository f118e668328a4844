// What the programs need from the system they run on, behind one set of functions. Each system
// has its own file: X11.cpp and Posix.cpp on Linux, Windows.cpp on Windows; CMake picks them.
// They answer questions and do what is asked; the lines a program writes are its own.
#pragma once

#include <SFML/Window/WindowHandle.hpp>
#include <string>

// Where a window with a title bar may go: the work area, the screen less the task bar and the
// panels, in screen pixels, and the frame the system puts around a window's inside, each edge's
// thickness. Without a window manager to ask (a bare X server), the whole screen and no frame.
struct WindowRoom {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int frameLeft = 0;
    int frameTop = 0;
    int frameRight = 0;
    int frameBottom = 0;
};
// Asked before the window is made, so it is made at its size at once.
WindowRoom windowRoom();

// Gives the window the program's own icon, where the system takes it from the program file
// (Windows) rather than from the desktop's files (Linux, where this does nothing).
void showProgramIcon(sf::WindowHandle window);

// Called first by every program with its command line. On Windows the arguments are turned into
// UTF-8 (the system hands main them in its ANSI code page), and a program started from a console
// writes its output there unless that output is redirected. Elsewhere it changes nothing.
void startProgram(int& argc, char**& argv);

// Whether the program was started without a console and without standard error redirected, so
// that what it writes there reaches no one: a window's program double-clicked on Windows. Asked
// after startProgram. Elsewhere standard error always goes somewhere and this is false.
bool startedWithoutConsole();

// Shows a message box with the title and the text, both UTF-8, and waits until it is closed.
// Where there are no message boxes the text goes to standard error.
void showMessageBox(const std::string& title, const std::string& text);

// Where the programs choose the show's folder themselves, no launcher doing it for them
// (Windows): the folder of the show that comes with them, the program's own, in UTF-8. Empty
// elsewhere: there a launcher has chosen the working directory before the program starts.
std::string showBesideProgram();

// Whether there is a display to open. Asked once; the answer holds for the process. Without one
// the graphics library aborts the process, so every program asks before anything opens it.
bool displayAvailable();

// Standard error, file descriptor 2 itself, goes nowhere between these two calls: the audio
// library writes its own lines there, which the program says in its own words instead.
void hideStandardError();
void restoreStandardError();

// Whether the graphics and audio libraries open a UTF-8 file name as it is. On Windows they open
// names in the system's ANSI code page, so the program reads files with other letters itself.
bool libraryOpensUtf8Names();

// Sets or removes an environment variable of this process and the programs it starts.
void setEnvironment(const char* name, const std::string& value);
void removeEnvironment(const char* name);

// Starts this program afresh with the same command line in place of this process, which ends;
// returns only when that fails, with the system's reason. Where there is no exec (Windows) the new
// process is another, started in the folder this one was started in.
std::string restartProgram(char** argv);

// The monospaced font the preview draws its text with.
std::string monospaceFontFile();
