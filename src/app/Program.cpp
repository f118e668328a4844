// The program's entry, above both things it can do: check the show or play it.
#include "app/Program.hpp"

#include "app/App.hpp"
#include "app/Check.hpp"
#include "app/CommandLine.hpp"
#include "app/Config.hpp"
#include "app/RunOptions.hpp"

int runProgram(int argc, char** argv) {
    RunOptions options;
    const Parsed parsed = parseRunOptions(argc, argv, options);
    if (parsed != Parsed::Run) {
        return exitStatus(parsed);
    }
    if (options.check) {
        return checkShow(options.checkDir);
    }
    requireDisplay(argc, argv);
    loadConfig();
    applyRunOptions(options);
    return playShow();
}
