// What the programs need from the system they run on, behind one set of functions. Each system
// has its own file: X11.cpp and Posix.cpp on Linux, Windows.cpp on Windows; CMake picks them.
// They answer questions and do what is asked; the lines a program writes are its own.
#pragma once

#include <string>

// Called first by every program with its command line. On Windows the arguments are turned into
// UTF-8 (the system hands main them in its ANSI code page), and a program started from a console
// writes its output there unless that output is redirected. Elsewhere it changes nothing.
void startProgram(int& argc, char**& argv);

// Where the show's folder is chosen by the program itself rather than by a launcher (Windows):
// a folder given on the command line, else the current folder when it holds assets/, else the
// program's own folder, becomes the working directory, and the folder is taken off the command
// line. Gives -1 to go on, or the status to exit with after a wrong folder. Elsewhere the
// launcher script chooses the folder and this gives -1 at once.
int enterShowFolder(const char* programName, int& argc, char** argv);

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

// Starts this program afresh with the same command line in place of this process; returns only
// when that fails, with the system's reason.
std::string restartProgram(char** argv);

// The monospaced font the preview draws its text with.
std::string monospaceFontFile();
