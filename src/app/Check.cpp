// orbelle --check: start-up's own loading, run without a window and with every line counted, and
// then the scenes' own requests for what they play.
#include "app/Check.hpp"

#include "app/App.hpp"
#include "app/CommandLine.hpp"
#include "app/Config.hpp"
#include "app/ErrorLines.hpp"
#include "app/RunOptions.hpp"
#include "assets/Formats.hpp"
#include "assets/Manifest.hpp"
#include "assets/SoundManager.hpp"
#include "assets/SpriteManager.hpp"
#include "assets/TextureManager.hpp"
#include "platform/Platform.hpp"
#include "scenes/Ball.hpp"
#include "scenes/BallScene.hpp"
#include "scenes/IntroScene.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <unistd.h>
#include <vector>

namespace {

// Asks for the sprites and the sound the scenes ask for as they play, so that a missing one gets
// the line the show writes when it gets there. The fade overlay's sprite, the background's too,
// was asked for by loadAssets.
void askForSceneKeys() {
    for (const char* key : introLogos) {
        SpriteManager::get(key);
    }
    for (const char* key : ballLaunchOrder) {
        SpriteManager::get(key);
    }
    SoundManager::get(bounceSound);
}

} // namespace

int checkShow(const std::string& dir) {
    if (!holdsShow(programHelp.name, dir)) {
        return 1;
    }
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
        std::cerr << programHelp.name << ": unable to enter '" << dir
                  << "': " << std::strerror(errno) << std::endl;
        return 1;
    }
    std::vector<std::string> lines;
    {
        ErrorCapture capture(lines);
        reportUnknownKeys = true;
        reportUnportableSounds = true;
        // Sounds are decoded without an audio device. Textures need a display to be made; without
        // one their images are decoded, which is where a file that does not load fails.
        audioOutput = AudioOutput::Offline;
        TextureManager::setDecodeOnly(!displayAvailable());
        loadConfig();
        loadAssets();
        askForSceneKeys();
    }
    return lines.empty() ? 0 : 1;
}
