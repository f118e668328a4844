// The program's command line: options for one run that override what config.json set, read after
// it and never written to it.
#pragma once

#include "app/CommandLine.hpp"

// The options given. Each one that is set overrides config.json's setting for this run.
struct RunOptions {
    bool fullscreen = false;
    bool window = false;
    bool noSound = false;
    bool noVsync = false;
};

extern const ProgramHelp programHelp;

// Reads the program's arguments. It takes options only: the show is always the working
// directory's. --fullscreen with --window is a usage error.
Parsed parseRunOptions(int argc, char** argv, RunOptions& options);

// Puts the options over the settings loadConfig read.
void applyRunOptions(const RunOptions& options);
