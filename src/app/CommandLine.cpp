// --help, --version and usage errors, answered alike by every program, and what each says when
// its folder holds no show or there is no display.
#include "app/CommandLine.hpp"

#include "assets/Files.hpp"
#include "platform/Platform.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

std::string helpText(const ProgramHelp& help) {
    const std::string text = help.text;
    // Where the program chooses the show's folder itself, its help says how.
    if (help.folderIntro == nullptr || showBesideProgram().empty()) {
        return text;
    }
    return help.folderIntro + text.substr(text.find("\n\n") + 1);
}

int exitStatus(Parsed parsed) {
    return parsed == Parsed::Wrong ? 2 : 0;
}

Parsed otherOption(const ProgramHelp& help, const std::string& option) {
    if (option == "--help" || option == "-h") {
        std::cout << helpText(help) << std::flush;
        return Parsed::Answered;
    }
    if (option == "--version") {
        // The version is the one CMake's project() gives, the package's too.
        std::cout << help.name << ' ' << ORBELLE_VERSION << std::endl;
        return Parsed::Answered;
    }
    return usageError(help, "unknown option '" + option + "'");
}

Parsed usageError(const ProgramHelp& help, const std::string& problem) {
    const std::string text = helpText(help);
    std::cerr << help.name << ": " << problem << '\n'
              << text.substr(0, text.find('\n') + 1) << "Try '" << help.name
              << " --help' for more information." << std::endl;
    return Parsed::Wrong;
}

bool holdsShow(const char* program, const std::string& dir) {
    std::error_code error;
    if (std::filesystem::is_directory(pathOf(dir.empty() ? "." : dir) / "assets", error)) {
        return true;
    }
    std::string folder = dir;
    if (folder.empty()) {
        // A folder removed while a shell still stands in it has no path: "." names it then.
        const std::filesystem::path current = std::filesystem::current_path(error);
        folder = error ? "." : current.u8string();
    }
    std::cerr << program << ": no show in '" << folder << "': it has no assets/ folder"
              << std::endl;
    return false;
}

namespace {

// A word as the shell reads it back: as it is when it holds only safe characters, else in
// single quotes.
std::string shellWord(const std::string& word) {
    const bool plain =
        !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789_-+=.,:/@%") == std::string::npos;
    if (plain) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

} // namespace

std::string noDisplayLine(int argc, char** argv) {
    const std::string given = argc > 0 ? argv[0] : "orbelle";
    const std::string name = std::filesystem::path(given).filename().string();
    // Started by the launcher, the program runs under its own path, in the folder the launcher
    // chose, without the folder the launcher was given: the command to repeat is the launcher's.
    const char* const launcherFolder = std::getenv("ORBELLE_LAUNCHER_DIR");
    std::string command = "xvfb-run -a " + shellWord(launcherFolder != nullptr ? name : given);
    for (int i = 1; i < argc; ++i) {
        command += " " + shellWord(argv[i]);
    }
    if (launcherFolder != nullptr && *launcherFolder != '\0') {
        command += " " + shellWord(launcherFolder);
    }
    return name + " needs a display: set DISPLAY, or run it under Xvfb (" + command + ").\n";
}

void requireDisplay(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fputs(noDisplayLine(argc, argv).c_str(), stderr);
        std::exit(1);
    }
}
