// orbelle-capture: runs the show off-screen at 60 frames per second and saves the frames at the
// requested show times as PNG files. Run from the repository root, like the program, so that
// config.json and assets/ are found.
//
//   orbelle-capture [--size WxH] TIME FILE [TIME FILE ...]    e.g. orbelle-capture 3.0 first.png
//
// The frame saved for a time t is the first whose accumulated show time reaches t. It is
// 1920 x 1080, or what a window of the --size given shows: the same picture, fitted to it.
#include "app/App.hpp"
#include "app/Config.hpp"
#include "app/Driver.hpp"
#include "assets/SoundManager.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Shot {
    long frame; // 1-based number of the frame to save
    std::string path;
};

bool parseShots(int argc, char** argv, std::vector<Shot>& shots) {
    if (argc < 3 || argc % 2 == 0) {
        return false;
    }
    for (int i = 1; i < argc; i += 2) {
        double seconds = 0.0;
        if (!parseShowTime(argv[i], seconds)) {
            std::cerr << "orbelle-capture: not a show time: " << argv[i] << std::endl;
            return false;
        }
        const long frame = frameShowing(seconds);
        shots.push_back(Shot{frame, argv[i + 1]});
    }
    std::stable_sort(shots.begin(), shots.end(),
                     [](const Shot& a, const Shot& b) { return a.frame < b.frame; });
    return true;
}

bool saveFrame(const sf::RenderTexture& target, const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ignored);
    }
    if (!frameImage(target).saveToFile(path)) {
        std::cerr << "orbelle-capture: unable to write " << path << std::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    sf::Vector2u size(pictureWidth, pictureHeight);
    if (!takeSizeOption("orbelle-capture", argc, argv, size)) {
        return 2;
    }
    std::vector<Shot> shots;
    if (!parseShots(argc, argv, shots)) {
        std::cerr << "usage: orbelle-capture [--size WxH] TIME FILE [TIME FILE ...]" << std::endl;
        return 2;
    }
    // The frames are the point; sounds are only registered, with no audio device opened.
    audioOutput = AudioOutput::Offline;
    loadConfig();
    loadAssets();
    sf::RenderTexture target;
    if (!createFrameTarget(target, size)) {
        std::cerr << "orbelle-capture: unable to create the off-screen target" << std::endl;
        return 1;
    }

    bool ok = true;
    std::size_t next = 0;
    long frame = 0;
    bool goesOn = true;
    while (next < shots.size() && goesOn) {
        goesOn = stepFrame(target, fixedStep);
        ++frame;
        for (; next < shots.size() && shots[next].frame == frame; ++next) {
            ok = saveFrame(target, shots[next].path) && ok;
        }
    }
    for (; next < shots.size(); ++next) {
        std::cerr << "orbelle-capture: the show ended after frame " << frame << ", before "
                  << shots[next].path << std::endl;
        ok = false;
    }
    return ok ? 0 : 1;
}
