// --help, --version and usage errors, answered alike by every program, and what each says when
// its folder holds no show or there is no display.
#include "app/CommandLine.hpp"

#include "app/ShowFolder.hpp"
#include "assets/Files.hpp"

#include <filesystem>
#include <iostream>

std::string helpText(const ProgramHelp& help) {
    const std::string text = help.text;
    if (help.folderIntro == nullptr || !takesShowFolder()) {
        return text;
    }
    return help.folderIntro + text.substr(text.find("\n\n") + 1);
}

int exitStatus(Parsed parsed) {
    return parsed == Parsed::Wrong ? 2 : 0;
}

Parsed otherOption(const ProgramHelp& help, const std::string& option) {
    if (option == "--help") {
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
    std::cerr << help.name << ": " << problem << '\n' << helpText(help) << std::flush;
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
    const std::string name =
        std::filesystem::path(argc > 0 ? argv[0] : "orbelle").filename().string();
    std::string command = "xvfb-run -a " + shellWord(name);
    for (int i = 1; i < argc; ++i) {
        command += " " + shellWord(argv[i]);
    }
    return name + " needs a display: set DISPLAY, or run it under Xvfb (" + command + ").\n";
}
