// Converting sounds to the track's format, placing their starts and mixing them.
#include "SoundTrack.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <soxr.h>

namespace {

sf::Int16 saturate(long value) {
    // Clamps before narrowing, so a value out of range becomes -32768 or 32767 instead of
    // wrapping.
    return static_cast<sf::Int16>(std::clamp(value, -32768L, 32767L));
}

// The samples as interleaved stereo floats, in 16-bit units.
std::vector<float> toStereo(const std::vector<sf::Int16>& samples, unsigned channelCount) {
    // Whole frames only: a trailing partial frame is dropped by the integer division.
    const std::size_t frames = samples.size() / channelCount;
    std::vector<float> stereo(2 * frames);
    // About 0.707, which is 3 dB down, for each channel past the first two.
    const float side = 1.0f / std::sqrt(2.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        const sf::Int16* in = &samples[i * channelCount];
        float left = in[0];
        float right = channelCount > 1 ? in[1] : in[0];
        for (unsigned c = 2; c < channelCount; ++c) {
            left += side * in[c];
            right += side * in[c];
        }
        stereo[2 * i] = left;
        stereo[2 * i + 1] = right;
    }
    return stereo;
}

std::vector<float> resample(const std::vector<float>& stereo, unsigned sampleRate) {
    const std::size_t inFrames = stereo.size() / 2;
    const double ratio = static_cast<double>(trackRate) / sampleRate;
    // Room for every output frame plus one: 44100 input frames at 44100 Hz, with ratio 48000 /
    // 44100, give 48000 + 1 frames.
    std::vector<float> out(2 * (static_cast<std::size_t>(std::ceil(inFrames * ratio)) + 1));
    std::size_t done = 0;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    const soxr_error_t error =
        soxr_oneshot(sampleRate, trackRate, 2, stereo.data(), inFrames, nullptr, out.data(),
                     out.size() / 2, &done, &io, &quality, nullptr);
    // Keeps only the frames the resampler wrote; on an error the sound becomes empty, so it is
    // silent.
    out.resize(error == nullptr ? 2 * done : 0);
    return out;
}

void put(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        // Lowest byte first, the little-endian order that WAV fields use.
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

} // namespace

std::vector<sf::Int16> convertSound(const std::vector<sf::Int16>& samples, unsigned channelCount,
                                    unsigned sampleRate) {
    if (channelCount == 0 || sampleRate == 0) {
        return {};
    }
    std::vector<float> stereo = toStereo(samples, channelCount);
    if (sampleRate != trackRate) {
        stereo = resample(stereo, sampleRate);
    }
    std::vector<sf::Int16> converted(stereo.size());
    for (std::size_t i = 0; i < stereo.size(); ++i) {
        // Rounds to the nearest integer; saturate clamps what resampling or the mixed-in extra
        // channels push past 16 bits.
        converted[i] = saturate(std::lround(stereo[i]));
    }
    return converted;
}

void startSound(SoundTrack& track, const SoundEntry& entry, long long at) {
    // Keyed by the entry's address, so each sound is converted only once; a restart only moves
    // start, which cuts off the earlier one.
    auto found = track.voices.find(&entry);
    if (found == track.voices.end()) {
        TrackVoice voice;
        voice.samples = convertSound(entry.samples, entry.channelCount, entry.sampleRate);
        found = track.voices.emplace(&entry, std::move(voice)).first;
    }
    found->second.start = at;
}

void mixTrack(const SoundTrack& track, long long from, std::size_t count, sf::Int16* out) {
    // Sums in long, so many loud voices do not overflow before the final saturation.
    std::vector<long> sum(2 * count, 0);
    const long long end = from + static_cast<long long>(count);
    for (const auto& [entry, voice] : track.voices) {
        const long long length = static_cast<long long>(voice.samples.size() / 2);
        // Skips a voice never started (-1), one starting at or after this stretch, and one that
        // ended before it.
        if (voice.start < 0 || voice.start >= end || voice.start + length <= from) {
            continue;
        }
        // The overlap of the voice with the stretch: from 800, count 800, start 1000, length 2000
        // give t from 1000 to 1599, with input index 0 written at output index 400.
        const long long first = std::max(from, voice.start);
        const long long last = std::min(end, voice.start + length);
        for (long long t = first; t < last; ++t) {
            const std::size_t in = static_cast<std::size_t>(2 * (t - voice.start));
            const std::size_t at = static_cast<std::size_t>(2 * (t - from));
            sum[at] += voice.samples[in];
            sum[at + 1] += voice.samples[in + 1];
        }
    }
    for (std::size_t i = 0; i < sum.size(); ++i) {
        out[i] = saturate(sum[i]);
    }
}

std::string wavHeader(std::size_t sampleCount) {
    const auto dataBytes = static_cast<std::uint32_t>(sampleCount * 2);
    std::string header = "RIFF";
    // 36 counts the bytes after this field and before the data: the 4 of WAVE, the 8 of the fmt
    // chunk's tag and size, its 16 bytes, and the 8 of the data chunk's tag and size.
    put(header, 36 + dataBytes, 4);
    header += "WAVEfmt ";
    put(header, 16, 4);
    put(header, 1, 2); // PCM
    put(header, trackChannels, 2);
    put(header, trackRate, 4);
    // Bytes per second: 48000 × 2 channels × 2 bytes = 192000; the next field is 4 bytes per
    // stereo frame.
    put(header, trackRate * trackChannels * 2, 4);
    put(header, trackChannels * 2, 2);
    put(header, 16, 2);
    header += "data";
    put(header, dataBytes, 4);
    return header;
}
