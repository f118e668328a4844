// The sound formats the audio library reads on each system the project supports, told from a
// file's first bytes: Debian 12's SFML 2.5 reads WAV, Ogg Vorbis and FLAC; Debian 13's SFML 2.6
// and the Windows build's SFML 2.6.2 read MP3 as well. Images load alike on all three.
#pragma once

#include <string>

// Whether the sound registry writes a line for each sound file in a format that a supported
// system does not read. The show leaves it off; orbelle --check turns it on, so that a show made
// on one system is not silent on another.
extern bool reportUnportableSounds;

// The line for a sound file whose first bytes are those of a format some supported system does
// not read, naming the file, the format and those systems; empty for any other file.
std::string unportableSoundLine(const std::string& file);
