// orbelle-capture: runs the show off-screen at 60 frames per second and saves the frames at the
// requested show times as PNG files. Run from the repository root, like the program, so that
// config.json and assets/ are found.
//
//   orbelle-capture [--size WxH] TIME FILE [TIME FILE ...]    e.g. orbelle-capture 3.0 first.png
//
// The frame saved for a time t is the one on screen at t (frameShowing). It is 1920 x 1080, or
// what a window of the --size given shows: the same picture, fitted to it. Only the frames saved
// are drawn; the show runs through the others without drawing them (seekFrame).
#include "app/App.hpp"
#include "app/CommandLine.hpp"
#include "app/Config.hpp"
#include "app/Driver.hpp"
#include "app/ShowFolder.hpp"
#include "assets/Files.hpp"
#include "assets/SoundManager.hpp"
#include "platform/Platform.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

const ProgramHelp help = {
    "orbelle-capture",
    "usage: orbelle-capture [--size WxH] TIME FILE [TIME FILE ...]\n"
    "Runs the show in the current folder (config.json and assets/) off-screen at exactly 60\n"
    "frames a second and saves the frame shown at each TIME, in seconds, as a PNG FILE: the\n"
    "1920 x 1080 picture, or what a screen of the --size given shows. Frame n is shown from\n"
    "(n - 1)/60 s, so 20 names frame 1201, the one a recording shows at 20 s. Needs a display\n"
    "for its GL context (xvfb-run -a works).\n"
    "\n"
    "Options:\n"
    "  --size WxH  the frame as a window or screen of that size shows it, the picture scaled\n"
    "              to fit between black bars; 320x180 to 7680x4320\n"
    "  --help      print this help and exit\n"
    "  --version   print the version and exit\n",
    "usage: orbelle-capture [--size WxH] [FOLDER] TIME FILE [TIME FILE ...]\n"
    "Runs the show in FOLDER, else in the current folder (config.json and assets\\),\n"
    "off-screen at exactly 60 frames a second and saves the frame shown at each TIME, in\n"
    "seconds, as a PNG FILE: the 1920 x 1080 picture, or what a screen of the --size given\n"
    "shows. Frame n is shown from (n - 1)/60 s, so 20 names frame 1201, the one a recording\n"
    "shows at 20 s. A FILE's folder is made when it is not there.\n"};

struct Shot {
    long frame; // 1-based number of the frame to save
    std::string path;
};

// Where the programs take the show's folder, an odd number of operands begins with it. The files
// are then named from the current folder, before the show's is entered.
Parsed parseShots(int argc, char** argv, std::vector<Shot>& shots, sf::Vector2u& size,
                  std::string& folder) {
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--size") {
            const Parsed parsed = readSizeOption(help, argc, argv, i, size);
            if (parsed != Parsed::Run) {
                return parsed;
            }
        } else if (argument.rfind("--", 0) == 0 || argument == "-h") {
            return otherOption(help, argument);
        } else {
            operands.push_back(argument);
        }
    }
    if (takesShowFolder() && operands.size() % 2 != 0) {
        folder = operands.front();
        operands.erase(operands.begin());
        for (std::size_t i = 1; i < operands.size(); i += 2) {
            operands[i] = std::filesystem::absolute(pathOf(operands[i])).u8string();
        }
    }
    if (operands.empty()) {
        return usageError(help, "no TIME and FILE given");
    }
    if (operands.size() % 2 != 0) {
        return usageError(help, "no FILE after the time " + operands.back());
    }
    for (std::size_t i = 0; i < operands.size(); i += 2) {
        double seconds = 0.0;
        if (!parseShowTime(operands[i].c_str(), seconds)) {
            return usageError(help, "not a show time: " + operands[i]);
        }
        shots.push_back(Shot{frameShowing(seconds), operands[i + 1]});
    }
    std::stable_sort(shots.begin(), shots.end(),
                     [](const Shot& a, const Shot& b) { return a.frame < b.frame; });
    return Parsed::Run;
}

bool saveFrame(const sf::RenderTexture& target, const std::string& path) {
    const std::filesystem::path parent = pathOf(path).parent_path();
    std::error_code ignored;
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ignored);
    }
    std::string reason;
    if (!saveImageFile(frameImage(target), path, reason)) {
        std::cerr << "orbelle-capture: unable to write " << path
                  << (reason.empty() ? "" : ": " + reason) << std::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    startProgram(argc, argv);
    sf::Vector2u size(pictureWidth, pictureHeight);
    std::vector<Shot> shots;
    std::string folder;
    const Parsed parsed = parseShots(argc, argv, shots, size, folder);
    if (parsed != Parsed::Run) {
        return exitStatus(parsed);
    }
    if (folder.empty() ? !holdsShow(help.name) : !enterGivenFolder(help.name, folder)) {
        return 1;
    }
    requireDisplay(argc, argv);
    // The frames are the point; sounds are only registered, with no audio device opened.
    audioOutput = AudioOutput::Offline;
    loadConfig();
    loadAssets();
    Replay replay;
    if (!createReplay(replay, size)) {
        std::cerr << "orbelle-capture: unable to create the off-screen target" << std::endl;
        return 1;
    }

    // The shots are in frame order, so the show only runs forwards, and only the frames saved
    // are drawn.
    bool ok = true;
    for (const Shot& shot : shots) {
        seekFrame(replay, shot.frame);
        if (replay.frame != shot.frame) {
            std::cerr << "orbelle-capture: the show ended after frame " << replay.frame
                      << ", before " << shot.path << std::endl;
            ok = false;
            continue;
        }
        ok = saveFrame(replay.picture, shot.path) && ok;
    }
    return ok ? 0 : 1;
}
