// The show's sound track, worked out from the moments its sounds start rather than recorded
// from a device: 16-bit stereo at 48 kHz, exactly 800 samples per frame of the show. Each
// sound is converted once to that rate and layout; starts are placed to the sample.
#pragma once

#include "assets/SoundManager.hpp"

#include <SFML/Config.hpp>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

const unsigned trackRate = 48000;
const unsigned trackChannels = 2;
// Samples per channel in one frame at 60 frames per second.
const unsigned samplesPerFrame = trackRate / 60;

// One sound as the track plays it.
struct TrackVoice {
    std::vector<sf::Int16> samples; // interleaved stereo at trackRate
    long long start = -1;           // sample of its latest start; -1 before the first
};

struct SoundTrack {
    std::unordered_map<const SoundEntry*, TrackVoice> voices;
};

// samples (interleaved, channelCount channels at sampleRate) at the track's rate and layout. A
// mono sound goes to both sides; of more channels the first two are the left and right front
// and every other one goes to both sides 3 dB down. Other rates are converted with the SoX
// resampler (libsoxr) at its very high quality, its delay taken out, so the first sample stays
// the first.
std::vector<sf::Int16> convertSound(const std::vector<sf::Int16>& samples, unsigned channelCount,
                                    unsigned sampleRate);

// Starts entry's sound at sample at of the track (per channel). The sound's own earlier start, if
// still sounding, is cut off there: a sound never overlaps itself, as the show's players do.
void startSound(SoundTrack& track, const SoundEntry& entry, long long at);

// Writes count stereo samples of the track from sample from into out (2 * count values): every
// sounding voice summed and saturated to the 16-bit range. Stretches are mixed in order, each
// once the starts up to its beginning are known.
void mixTrack(const SoundTrack& track, long long from, std::size_t count, sf::Int16* out);

// The header of a 16-bit PCM WAV file at the track's rate holding sampleCount values
// (interleaved stereo), which follow it as they are in memory: WAV samples are little-endian.
std::string wavHeader(std::size_t sampleCount);
