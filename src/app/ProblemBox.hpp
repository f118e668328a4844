// What a program started without a console does with the lines it writes on standard error,
// which would reach no one (a program double-clicked on Windows): it keeps them, and when it
// ends with a failure it shows the first screenful in a message box and writes them all to a
// file that the box names.
#pragma once

// Starts keeping the lines written to std::cerr and to the graphics library's error stream when
// the program was started without a console; else does nothing. Called once, after startProgram.
void keepLinesWithoutConsole();

// Whether the lines kept report a problem with the show, one that makes it play otherwise than
// made: any line but the one about a missing audio device.
bool keptProblems();

// Gives status back. When it is not 0 and lines were kept, first writes them all to
// PROGRAM-problems.txt in the temporary folder and shows them in a message box, at most a
// screenful, with the name of that file.
int showKeptLines(const char* program, int status);
