// The program's options for one run, over the settings read from config.json.
#include "app/RunOptions.hpp"

#include "app/App.hpp"
#include "assets/SoundManager.hpp"

#include <string>

// Where the program takes the show's folder itself (Windows), in place of the first paragraph.
const char* const folderIntro =
    "usage: orbelle [OPTION...] [FOLDER]\n"
    "Plays the show in FOLDER, a folder that holds config.json and assets\\. Without FOLDER it\n"
    "plays the show of the current folder when that holds assets\\, and the show beside\n"
    "orbelle.exe anywhere else.\n";

// The help of the orbelle command, which the launcher (Windows: the program itself) makes of
// the program by choosing its folder: the launcher prints this text as it is.
const ProgramHelp programHelp = {
    "orbelle",
    "usage: orbelle [OPTION...] [DIR]\n"
    "Plays the show in DIR, a folder that holds assets/ and config.json, as if started\n"
    "there. Without DIR, it plays the show of the current folder when that holds assets/,\n"
    "and the installed show anywhere else (see orbelle(6)).\n"
    "\n"
    "Options, for this run only (config.json is read as usual and never written):\n"
    "  --fullscreen  full screen at the desktop's resolution\n"
    "  --window      a window with a title bar, 1920 x 1080 where the screen has room\n"
    "  --no-sound    no sound\n"
    "  --no-vsync    no vertical synchronisation\n"
    "  --check [DIR] check the show in DIR, else the one orbelle would play (named\n"
    "                first when it is not the current folder's), without playing it:\n"
    "                print what the show would report and every key nothing reads;\n"
    "                status 0 when there is nothing to say\n"
    "  -h, --help    print this help and exit\n"
    "  --version     print the version and exit\n",
    folderIntro};

// Reads argv from index 1 and sets one flag per known option, returning at the first argument it
// cannot place, so nothing after --help, --version or a wrong option is read. The rules on
// combinations are checked only after the loop, so order does not matter: "DIR --check" and
// "--check DIR" both end with check set and checkDir holding DIR.
Parsed parseRunOptions(int argc, char** argv, RunOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--check") {
            options.check = true;
        } else if (argument == "--fullscreen") {
            options.fullscreen = true;
        } else if (argument == "--window") {
            options.window = true;
        } else if (argument == "--no-sound") {
            options.noSound = true;
        } else if (argument == "--no-vsync") {
            options.noVsync = true;
        } else if (argument.rfind("-", 0) == 0) {
            return otherOption(programHelp, argument);
        } else if (options.checkDir.empty() && !argument.empty()) {
            options.checkDir = argument;
        } else {
            return usageError(programHelp, "unexpected argument '" + argument + "'");
        }
    }
    // A folder is accepted only when --check was also given, whatever its position on the line.
    if (!options.checkDir.empty() && !options.check) {
        return usageError(programHelp, "unexpected argument '" + options.checkDir + "'");
    }
    if (options.fullscreen && options.window) {
        return usageError(programHelp, "--fullscreen and --window cannot both be given");
    }
    // A playing option such as --no-sound given with --check is refused rather than ignored.
    if (options.check &&
        (options.fullscreen || options.window || options.noSound || options.noVsync)) {
        return usageError(programHelp, "--check plays nothing and takes no other option");
    }
    return Parsed::Run;
}

// Only options that were given change a setting, and unset ones leave loadConfig's values as they
// are. parseRunOptions never lets fullscreen and window both be set, so the order of the first two
// steps decides nothing.
void applyRunOptions(const RunOptions& options) {
    if (options.fullscreen) {
        fullscreen = true;
    }
    if (options.window) {
        fullscreen = false;
    }
    // Only ever mutes: without --no-sound, a mute set by config.json stays.
    if (options.noSound) {
        soundMuted = true;
    }
    if (options.noVsync) {
        vsyncEnabled = false;
    }
}
