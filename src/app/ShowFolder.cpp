// Choosing and entering the show's folder where no launcher has done it.
#include "app/ShowFolder.hpp"

#include "app/CommandLine.hpp"
#include "assets/Files.hpp"
#include "platform/Platform.hpp"

#include <cstring>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// The error_code overload turns a missing or unreadable folder into false instead of an exception.
bool hasAssets(const std::string& folder) {
    std::error_code error;
    return fs::is_directory(pathOf(folder) / "assets", error);
}

bool asksForCheck(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// An empty showBesideProgram() is the sign that a launcher chose the folder.
bool takesShowFolder() {
    return !showBesideProgram().empty();
}

bool enterGivenFolder(const char* program, const std::string& folder) {
    if (!holdsShow(program, folder)) {
        return false;
    }
    std::error_code error;
    fs::current_path(pathOf(folder), error);
    if (error) {
        std::cerr << program << ": unable to enter '" << folder << "': " << error.message()
                  << std::endl;
        return false;
    }
    return true;
}

int enterShowFolder(const char* program, int& argc, char** argv) {
    const std::string beside = showBesideProgram();
    if (beside.empty()) {
        return -1;
    }
    // Options are moved down in their order, and the one folder is dropped. For example, "orbelle
    // -x show --y" becomes "orbelle -x --y", with argc 3.
    int kept = 1;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            argv[kept++] = argv[i];
        } else if (folder != nullptr) {
            std::cerr << program << ": one folder only, not also '" << argv[i] << "'" << std::endl;
            // Status 2 is for two folders given, and 1 is for a folder that cannot be used.
            return 2;
        } else {
            folder = argv[i];
        }
    }
    // Keeps argv ending in nullptr after the compaction.
    argv[kept] = nullptr;
    argc = kept;
    if (folder != nullptr) {
        return enterGivenFolder(program, folder) ? -1 : 1;
    }
    // A current folder holding assets/ wins over the show beside the program.
    if (hasAssets(".")) {
        return -1;
    }
    if (!hasAssets(beside)) {
        return holdsShow(program) ? -1 : 1;
    }
    // Runs after the compaction, so only options are scanned.
    if (asksForCheck(argc, argv)) {
        std::cout << "No show here: checking the one in " << beside << "." << std::endl;
    }
    return enterGivenFolder(program, beside) ? -1 : 1;
}
