// The sound registry: every sound decoded once at start-up with a pool of players bound to it,
// owned for the life of the process. Without an audio device the sounds are still decoded and
// registered, but no player is made: the audio library would report every one of them.
#include "assets/SoundManager.hpp"

#include "assets/Files.hpp"
#include "assets/Formats.hpp"
#include "assets/Manifest.hpp"
#include "platform/Platform.hpp"

#include <AL/alc.h>
#include <algorithm>
#include <iostream>
#include <iterator>

const char* const noAudioDeviceLine = "SoundManager: No audio device, sounds are off.";

namespace {

// The most players one sound may ask for. The pool is allocated whole at load time, and play()
// always uses the first player, so a sound needs at least one.
constexpr int maxPlayers = 256;

// The properties loadSoundEntry reads.
const char* const soundProperties[] = {"file", "instances", nullptr};

// "instances" is converted before "file", so a bad "instances" is the one reported.
void loadSoundEntry(const std::string& key, const nlohmann::json& entry) {
    const nlohmann::json& file = entry.at("file");
    const int instances = readProperty(entry, "instances", 1);
    SoundManager::load(key, convertProperty<std::string>(file, "file"), instances);
}

// Opens and closes the default audio device to learn whether there is one. The audio library
// and the sound system under it report every failed attempt straight on standard error, many
// lines of it; the registry says it in one line of its own instead.
AudioOutput findAudioOutput() {
    std::cerr.flush();
    hideStandardError();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device != nullptr) {
        alcCloseDevice(device);
    }
    restoreStandardError();
    return device != nullptr ? AudioOutput::Device : AudioOutput::NoDevice;
}

// Whether a sound file declares a format any of the programs can play: the channel layouts the
// audio library has (mono, stereo, quad, 5.1, 6.1, 7.1) and rates sounds are made at. An absurd
// rate would make the recorder's conversion to its own rate grow with it.
bool playableFormat(unsigned channelCount, unsigned sampleRate) {
    const unsigned layouts[] = {1, 2, 4, 6, 7, 8};
    return std::find(std::begin(layouts), std::end(layouts), channelCount) != std::end(layouts) &&
           sampleRate >= 1000 && sampleRate <= 384000;
}

// The file's samples as a new entry without buffer or players, or null when it has none or its
// format is not one the programs play. The show, the recorder and the preview all read a sound
// here, so they agree on every file. Read in pieces until the decoder has no more: memory follows
// the samples really in the file, whatever its header says. A WAV written to a pipe carries no
// sizes, and one cut short keeps the samples it has; both play what they hold.
SoundEntry* readSoundFile(const std::string& file) {
    std::vector<char> bytes; // read by the decoder as long as it is open
    sf::InputSoundFile decoder;
    if (!openSoundFile(decoder, file, bytes) ||
        !playableFormat(decoder.getChannelCount(), decoder.getSampleRate())) {
        return nullptr;
    }
    SoundEntry* entry = new SoundEntry();
    entry->channelCount = decoder.getChannelCount();
    entry->sampleRate = decoder.getSampleRate();
    sf::Int16 piece[4096];
    for (;;) {
        const sf::Uint64 read = decoder.read(piece, 4096);
        if (read == 0) {
            break;
        }
        entry->samples.insert(entry->samples.end(), piece, piece + read);
    }
    // Whole frames only: a last frame cut short has no sample for some channels.
    entry->samples.resize(entry->samples.size() - entry->samples.size() % entry->channelCount);
    if (entry->samples.empty()) {
        delete entry;
        return nullptr;
    }
    entry->samples.shrink_to_fit();
    return entry;
}

// The file's sound in a buffer with its pool of players, or null when the file does not load.
// The samples go to the buffer and are not kept twice.
SoundEntry* loadPlayers(const std::string& file, int instances) {
    SoundEntry* entry = readSoundFile(file);
    if (entry == nullptr) {
        return nullptr;
    }
    sf::SoundBuffer* buffer = new sf::SoundBuffer();
    const bool loaded = buffer->loadFromSamples(entry->samples.data(), entry->samples.size(),
                                                entry->channelCount, entry->sampleRate);
    delete entry;
    if (!loaded) {
        delete buffer;
        return nullptr;
    }
    sf::Sound* players = new sf::Sound[instances];
    for (int i = 0; i < instances; ++i) {
        players[i].setBuffer(*buffer);
    }
    entry = new SoundEntry();
    entry->buffer = buffer;
    entry->players = players;
    entry->playerCount = instances;
    return entry;
}

} // namespace

bool SoundManager::loadFromFile(std::string path) {
    const ManifestKind kind{"SoundManager", "sounds", "file", loadSoundEntry, soundProperties};
    return loadManifest(path, kind);
}

bool SoundManager::load(std::string key, std::string file, int instances) {
    if (exists(key)) {
        std::cerr << "SoundManager: Sound with key " << key << " already exists." << std::endl;
        return false;
    }
    // Checked before the file is decoded, so a refused entry costs nothing.
    if (instances < 1 || instances > maxPlayers) {
        std::cerr << "SoundManager: Invalid instances " << instances << " for [" << key << "]."
                  << std::endl;
        return false;
    }
    if (audioOutput == AudioOutput::Unknown) {
        audioOutput = findAudioOutput();
    }
    SoundEntry* entry =
        audioOutput == AudioOutput::Device ? loadPlayers(file, instances) : readSoundFile(file);
    if (entry == nullptr) {
        std::cerr << "SoundManager: Unable to load file " << file << "." << std::endl;
    }
    if (reportUnportableSounds) {
        const std::string line = unportableSoundLine(file);
        if (!line.empty()) {
            std::cerr << "SoundManager: " << line << std::endl;
        }
    }
    if (entry == nullptr) {
        return false;
    }
    // Said once, with the first sound that decodes: every sound before it failed to load.
    if (audioOutput == AudioOutput::NoDevice && sounds.empty()) {
        std::cerr << noAudioDeviceLine << std::endl;
    }
    sounds[key] = entry;
    return true;
}

bool SoundManager::exists(std::string key) {
    return sounds.find(key) != sounds.end();
}

SoundEntry* SoundManager::get(std::string key) {
    const auto found = sounds.find(key);
    if (found == sounds.end()) {
        std::cerr << "SoundManager: Sound with key " << key << " does not exist." << std::endl;
        return nullptr;
    }
    return found->second;
}

void SoundManager::play(std::string key) {
    SoundEntry* entry = get(key);
    if (entry == nullptr || soundMuted) {
        return;
    }
    if (soundStartHook != nullptr) {
        soundStartHook(key, *entry);
    }
    if (entry->players == nullptr) {
        return;
    }
    // Restarting the first player cuts off a sound still playing, so copies never overlap.
    entry->players[0].stop();
    entry->players[0].play();
}

void SoundManager::closeAudio() {
    // The audio library closes its device when its last buffer and player are gone; players go
    // first, since they are bound to the buffer.
    for (auto& [key, entry] : sounds) {
        delete[] entry->players;
        delete entry->buffer;
        entry->players = nullptr;
        entry->buffer = nullptr;
        entry->playerCount = 0;
    }
}
