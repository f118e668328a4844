// Settings read once from config.json in the working directory: the window's (app/App.hpp) and
// the sound registry's mute flag (assets/SoundManager.hpp).
#pragma once

void loadConfig();
