// orbelle --check: the show in a folder read the way the show reads it, without a window, a
// display or a sound device, for whoever is making an intro of their own.
#pragma once

#include <string>

// Reads config.json, the three manifests and every file they name in dir (the current folder
// when empty) as start-up does: images and sounds decoded, the shader's files read and, when
// there is a display, compiled; then asks for every key the scenes ask for as they play. Writes
// the lines the show would write while loading, those it would write for a key the scenes ask
// for that no manifest gives, one for each key that nothing reads and one for each sound file in
// a format that some supported system does not read. Returns the exit status: 0 when it wrote
// nothing, 1 otherwise.
int checkShow(const std::string& dir);
