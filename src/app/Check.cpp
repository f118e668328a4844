// orbelle --check: start-up's own loading, run without a window and with every line counted.
#include "app/Check.hpp"

#include "app/App.hpp"
#include "app/CommandLine.hpp"
#include "app/Config.hpp"
#include "app/ErrorLines.hpp"
#include "app/RunOptions.hpp"
#include "assets/Manifest.hpp"
#include "assets/SoundManager.hpp"
#include "assets/TextureManager.hpp"
#include "platform/Platform.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <unistd.h>
#include <vector>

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
        // Sounds are decoded without an audio device. Textures need a display to be made; without
        // one their images are decoded, which is where a file that does not load fails.
        audioOutput = AudioOutput::Offline;
        TextureManager::setDecodeOnly(!displayAvailable());
        loadConfig();
        loadAssets();
    }
    return lines.empty() ? 0 : 1;
}
