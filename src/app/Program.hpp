// The program's entry: its command line, then orbelle --check or the show.
#pragma once

// Reads the options, then checks the show or plays it; returns the process exit status.
int runProgram(int argc, char** argv);
