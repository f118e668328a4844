// The process-wide registry of sounds, filled from assets/sounds.json at start-up. Each sound
// is decoded once and gets a pool of players; play() restarts the first player. Without an
// audio device the show runs silent: entries then keep their decoded samples and no players.
#pragma once

#include <SFML/Audio.hpp>
#include <string>
#include <unordered_map>
#include <vector>

// Where the registry's sounds go. Found out at the first sound file the registry decodes, unless
// a tool has chosen Offline before: it works out the sound itself and needs no device.
enum class AudioOutput : int { Unknown = 0, Device = 1, NoDevice = 2, Offline = 3 };

extern AudioOutput audioOutput;

// The line the registry writes once when there is no audio device: it is about the machine, and
// the show plays on without sound.
extern const char* const noAudioDeviceLine;

struct SoundEntry;

// Told by play() that a registered sound starts, while sound is not muted. The show leaves it
// unset; a tool that works out the sound itself (the recorder) sets it to hear every start.
using SoundStartHook = void (*)(const std::string& key, const SoundEntry& entry);

extern SoundStartHook soundStartHook;

// Whether play() is silent: set from the configuration's "sound" and the program's --no-sound.
extern bool soundMuted;

struct SoundEntry {
    sf::SoundBuffer* buffer = nullptr; // null without an audio device
    sf::Sound* players = nullptr;      // playerCount players bound to buffer; none without a device
    int playerCount = 0;
    // Without an audio device: the decoded samples, interleaved by channel.
    std::vector<sf::Int16> samples;
    unsigned channelCount = 0;
    unsigned sampleRate = 0;
};

class SoundManager {
  public:
    static bool loadFromFile(std::string path);
    static bool load(std::string key, std::string file, int instances);
    static bool exists(std::string key);
    static SoundEntry* get(std::string key);
    static void play(std::string key);
    // Destroys every player and buffer so the audio device closes before the process ends; the
    // entries stay registered, silent.
    static void closeAudio();

  private:
    static std::unordered_map<std::string, SoundEntry*> sounds;
};
