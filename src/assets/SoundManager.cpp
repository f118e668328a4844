// The sound registry: every sound decoded once at start-up with a pool of players bound to it,
// owned for the life of the process. Without an audio device the sounds are still decoded and
// registered, but no player is made: the audio library would report every one of them.
#include "assets/SoundManager.hpp"

#include "app/Config.hpp"
#include "assets/Files.hpp"
#include "assets/Manifest.hpp"
#include "platform/Platform.hpp"

#include <AL/alc.h>
#include <algorithm>
#include <iostream>

namespace {

// The most players one sound may ask for. The pool is allocated whole at load time, and play()
// always uses the first player, so a sound needs at least one.
constexpr int maxPlayers = 256;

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

// A sound buffer loaded from the file and its pool of players, or null when the file does not
// load.
SoundEntry* loadPlayers(const std::string& file, int instances) {
    sf::SoundBuffer* buffer = new sf::SoundBuffer();
    if (!loadSoundBufferFile(*buffer, file)) {
        delete buffer;
        return nullptr;
    }
    sf::Sound* players = new sf::Sound[instances];
    for (int i = 0; i < instances; ++i) {
        players[i].setBuffer(*buffer);
    }
    SoundEntry* entry = new SoundEntry();
    entry->buffer = buffer;
    entry->players = players;
    entry->playerCount = instances;
    return entry;
}

// The file's decoded samples without buffer or players, or null when the file does not decode
// whole. Refuses what a sound buffer refuses: a file without samples, or one shorter than its
// header says. Read in pieces, so a header that claims more than the file holds costs nothing.
SoundEntry* loadSamples(const std::string& file) {
    std::vector<char> bytes; // read by the decoder as long as it is open
    sf::InputSoundFile decoder;
    if (!openSoundFile(decoder, file, bytes)) {
        return nullptr;
    }
    SoundEntry* entry = new SoundEntry();
    const sf::Uint64 expected = decoder.getSampleCount();
    sf::Int16 piece[4096];
    while (entry->samples.size() < expected) {
        const sf::Uint64 wanted = std::min<sf::Uint64>(4096, expected - entry->samples.size());
        const sf::Uint64 read = decoder.read(piece, wanted);
        if (read == 0) {
            break;
        }
        entry->samples.insert(entry->samples.end(), piece, piece + read);
    }
    entry->channelCount = decoder.getChannelCount();
    entry->sampleRate = decoder.getSampleRate();
    if (expected == 0 || entry->samples.size() != expected || entry->channelCount == 0 ||
        entry->sampleRate == 0) {
        delete entry;
        return nullptr;
    }
    return entry;
}

} // namespace

bool SoundManager::loadFromFile(std::string path) {
    const ManifestKind kind{"SoundManager", "sounds", "file", loadSoundEntry};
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
        audioOutput == AudioOutput::Device ? loadPlayers(file, instances) : loadSamples(file);
    if (entry == nullptr) {
        std::cerr << "SoundManager: Unable to load file " << file << "." << std::endl;
        return false;
    }
    // Said once, with the first sound that decodes: every sound before it failed to load.
    if (audioOutput == AudioOutput::NoDevice && sounds.empty()) {
        std::cerr << "SoundManager: No audio device, sounds are off." << std::endl;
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
