// The program's command line: options for one run that override what config.json set, read after
// it and never written to it.
#pragma once

#include "app/CommandLine.hpp"

#include <string>

// The options given. Each one that is set overrides config.json's setting for this run.
struct RunOptions {
    bool fullscreen = false;
    bool window = false;
    bool noSound = false;
    bool noVsync = false;
    // --check [DIR]: the show is read and checked, not played; an empty checkDir is the
    // current folder.
    bool check = false;
    std::string checkDir;
};

extern const ProgramHelp programHelp;

// Reads the program's arguments. It takes options only, the show being the working directory's,
// but for the folder --check may name. --fullscreen with --window is a usage error, and so is
// --check with any option for playing.
Parsed parseRunOptions(int argc, char** argv, RunOptions& options);

// Puts the options over the settings loadConfig read.
void applyRunOptions(const RunOptions& options);
