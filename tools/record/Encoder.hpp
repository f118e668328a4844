// The video encoder: the ffmpeg program in a process of its own, fed the show's pictures on one
// pipe and its sound track on another by a writer thread, which also converts the frames, so the
// show renders its next frame while the last one is converted, written and encoded.
#pragma once

#include "System.hpp"

#include <SFML/Config.hpp>
#include <SFML/System/Vector2.hpp>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The x264 settings of a video of the given size: the fastest preset whose picture holds the
// show's dark gradients without banding or blocking, at the quality that keeps them at that
// size (README, docs/PERFORMANCE.md).
struct X264Settings {
    const char* preset;
    const char* crf;
};
X264Settings x264Settings(sf::Vector2u size);

// Adaptive quantisation is off in every video: it spends most of its bits on the dither of flat
// areas, which the gradients do not need, and on a flat colour that changes every frame it
// doubled the encoder's time.
extern const char* const x264Options;

// One frame on its way to the encoder: its pixels as readFrame gives them and its stretch of
// the sound track.
struct EncoderFrame {
    std::vector<std::uint8_t> pixels;
    std::vector<sf::Int16> sound;
};

struct Encoder {
    sf::Vector2u size; // of every frame
    // ffmpeg, reading the pictures on its standard input and the sound on the other pipe.
    ChildProgram ffmpeg;
    std::thread writer;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<EncoderFrame> frames;  // a few, reused in turn
    std::vector<std::uint8_t> picture; // the writer's converted picture
    std::deque<EncoderFrame*> idle;
    std::deque<EncoderFrame*> queued;
    bool closing = false;
    bool failed = false; // a pipe broke: the encoder stopped reading
};

// Starts the ffmpeg program writing an MP4 file of frames of the given size (width and height
// even) at path, and the writer thread; false when it does not start.
bool startEncoder(Encoder& encoder, const std::string& program, const std::string& path,
                  sf::Vector2u size);

// A frame to fill, waited for while every one is still queued for the encoder.
EncoderFrame& frameToFill(Encoder& encoder);

// Queues a filled frame for the encoder.
void sendFrame(Encoder& encoder, EncoderFrame& frame);

// Whether the encoder has stopped taking frames.
bool encoderFailed(Encoder& encoder);

// Writes what is queued, closes the pipes and waits for ffmpeg; true when it wrote the file.
bool finishEncoder(Encoder& encoder);
