// Sound formats by their first bytes, and where each is read.
#include "assets/Formats.hpp"

#include "assets/Files.hpp"

#include <cstring>
#include <fstream>
#include <vector>

namespace {

struct SoundFormat {
    const char* name;
    bool (*holds)(const std::string& head); // whether a file beginning with head is in it
    const char* unreadBy;                   // the supported systems that do not read it, if any
};

bool startsWith(const std::string& head, const char* magic, std::size_t at = 0) {
    return head.compare(at, std::strlen(magic), magic) == 0;
}

bool isWav(const std::string& head) {
    return startsWith(head, "RIFF") && startsWith(head, "WAVE", 8);
}

bool isOgg(const std::string& head) {
    return startsWith(head, "OggS");
}

bool isFlac(const std::string& head) {
    return startsWith(head, "fLaC");
}

// An ID3 tag, or the sync bits of an MPEG audio frame.
bool isMp3(const std::string& head) {
    return startsWith(head, "ID3") ||
           (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xff &&
            (static_cast<unsigned char>(head[1]) & 0xe0) == 0xe0);
}

const SoundFormat soundFormats[] = {
    {"WAV", isWav, nullptr},
    {"Ogg Vorbis", isOgg, nullptr},
    {"FLAC", isFlac, nullptr},
    {"MP3", isMp3, "Debian 12's SFML 2.5"},
};

// "WAV, Ogg Vorbis and FLAC": the formats every supported system reads.
std::string formatsReadEverywhere() {
    std::vector<std::string> names;
    for (const SoundFormat& format : soundFormats) {
        if (format.unreadBy == nullptr) {
            names.push_back(format.name);
        }
    }
    std::string text = names.front();
    for (std::size_t i = 1; i < names.size(); ++i) {
        text += (i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return text;
}

} // namespace

std::string unportableSoundLine(const std::string& file) {
    std::ifstream stream(pathOf(file), std::ios::binary);
    char bytes[12] = {};
    stream.read(bytes, sizeof bytes);
    const std::string head(bytes, static_cast<std::size_t>(stream.gcount()));
    for (const SoundFormat& format : soundFormats) {
        if (format.holds(head)) {
            return format.unreadBy == nullptr
                       ? std::string()
                       : file + " is " + format.name + ", which " + format.unreadBy +
                             " does not read: " + formatsReadEverywhere() + " play everywhere.";
        }
    }
    return std::string();
}
