// What every program of the project does with its command line, the same way in each: --help
// (or -h) prints the usage and options and --version the program's name and the project's
// version, both on standard output with status 0; a wrong argument is one line naming it, then
// the usage line and where to read the rest, on standard error with status 2. Each program reads
// its own options and hands the rest here.
#pragma once

#include <string>

// A program's name and its help: the usage line first, then what it does and its options.
// Where the programs take the show's folder on their command line (app/ShowFolder.hpp), the
// usage line and paragraph of folderIntro, when it has one, stand for the text's own before its
// first empty line.
struct ProgramHelp {
    const char* name;
    const char* text;
    const char* folderIntro = nullptr;
};

// The help as this system's program prints it.
std::string helpText(const ProgramHelp& help);

// What reading a command line decided: run, or exit at once with exitStatus.
enum class Parsed { Run, Answered, Wrong };

// 0 after --help or --version, 2 after a usage error.
int exitStatus(Parsed parsed);

// An option the program does not take itself: --help, -h and --version are answered on standard
// output (Answered); anything else is reported as an unknown option (Wrong).
Parsed otherOption(const ProgramHelp& help, const std::string& option);

// Writes "NAME: PROBLEM", the help's usage line and "Try 'NAME --help' for more information." on
// standard error; gives Wrong.
Parsed usageError(const ProgramHelp& help, const std::string& problem);

// Whether the folder dir, the current one when empty, holds a show: an assets/ folder. When it
// does not, writes "PROGRAM: no show in 'DIR': it has no assets/ folder" on standard error, the
// current folder named by its full path: the launcher's line for a folder given to it.
bool holdsShow(const char* program, const std::string& dir = "");

// The line a program run without a display writes: its name, and the command it was given, the
// program's path as typed and its arguments, run under Xvfb, quoted for the shell where they
// need it. Under the launcher, which sets ORBELLE_LAUNCHER_DIR to the folder it was given (empty
// when none), the command is the launcher's: orbelle, the options, then that folder.
std::string noDisplayLine(int argc, char** argv);

// Ends the process with noDisplayLine and status 1 when there is no display to open. Every
// program that draws calls it once its command line is read and before anything opens the
// display, which the graphics library would otherwise abort on.
void requireDisplay(int argc, char** argv);
