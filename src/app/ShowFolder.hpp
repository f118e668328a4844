// The show's folder, where the programs choose it themselves rather than a launcher before them
// (Windows, platform/Platform.hpp's showBesideProgram): a folder given on the command line, else
// the current folder. The show also falls back on the show beside it.
#pragma once

#include <string>

// Whether the programs take the show's folder on their command line: where they choose it.
bool takesShowFolder();

// Makes the folder given, in UTF-8, the working directory when it holds a show. False after
// holdsShow's line, or a line of the program's own when the folder cannot be entered.
bool enterGivenFolder(const char* program, const std::string& folder);

// The show's choice, before its options are read: the one argument that is not an option is the
// folder, and is taken off the command line. Without one, the current folder when it holds
// assets/, else the show beside the program; --check first says which show it checks then, on
// standard output. A current folder without assets/ and no show beside the program is refused.
// Gives -1 to go on, or the status to exit with. Where a launcher chose the folder, -1 at once.
int enterShowFolder(const char* program, int& argc, char** argv);
