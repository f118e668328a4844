// Starting ffmpeg with the two pipes, the writer thread that feeds them, and the end of both.
#include "Encoder.hpp"

#include "Picture.hpp"
#include "SoundTrack.hpp"
#include "app/Driver.hpp"

const char* const x264Options = "aq-mode=0";

X264Settings x264Settings(sf::Vector2u size) {
    // Larger frames need a finer quantiser to keep the dither of the gradients: at 3840 x 2160,
    // CRF 16 and 18 block and band them where CRF 14 does not.
    const bool largerThanPicture =
        std::size_t{size.x} * size.y > std::size_t{pictureWidth} * pictureHeight;
    return X264Settings{"superfast", largerThanPicture ? "14" : "18"};
}

namespace {

// Frames in flight: one being filled, one being written, one waiting between them.
const int framesInFlight = 3;

// The track's channels as the raw sound input takes them: "-ch_layout" from FFmpeg 5.1 on, the
// only one FFmpeg 7 has, and "-channels" before 5.1, which is what an older ffmpeg lists among
// that input's options.
static_assert(trackChannels == 2, "the track's layout is given to ffmpeg as stereo");

std::vector<std::string> trackLayoutOptions(const std::string& program) {
    const std::string options =
        programOutput(program, {"ffmpeg", "-hide_banner", "-h", "demuxer=s16le"});
    if (options.find("-channels ") != std::string::npos &&
        options.find("-ch_layout ") == std::string::npos) {
        return {"-channels", "2"};
    }
    return {"-ch_layout", "stereo"};
}

// The whole command: pictures as raw 4:2:0 on standard input, tagged as what they are (BT.709,
// limited range, chroma at the centre of its pixels); the track as raw 16-bit stereo on file
// descriptor 3.
std::vector<std::string> ffmpegArguments(const std::string& path, sf::Vector2u frame,
                                         const std::vector<std::string>& layout) {
    const std::string size = std::to_string(frame.x) + "x" + std::to_string(frame.y);
    const X264Settings x264 = x264Settings(frame);
    std::vector<std::string> arguments = {
        "ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error",
        // The pictures are tagged as they come in: FFmpeg 7 gives the encoder the tags its
        // frames carry, and converts untagged ones to what the output asks for.
        "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709", "-color_range",
        "tv", "-chroma_sample_location", "center", "-f", "rawvideo", "-pixel_format", "yuv420p",
        "-video_size", size, "-framerate", "60", "-i", "pipe:0",
        // The track is not read ahead before encoding starts: its format is all given, and
        // FFmpeg 7 reads a tenth of a second of it at a time, more than the frames the writer
        // can send before ffmpeg takes the picture it is on.
        "-nofind_stream_info", "-probesize", "32", "-analyzeduration", "0", "-f", "s16le",
        "-sample_rate", std::to_string(trackRate)};
    arguments.insert(arguments.end(), layout.begin(), layout.end());
    const std::vector<std::string> output = {
        "-i", "pipe:3", "-c:v", "libx264", "-preset", x264.preset, "-crf", x264.crf, "-x264-params",
        x264Options, "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", "-f", "mp4",
        // Named as a file whatever the name holds: "take:2.mp4" is no protocol "take". The
        // recorder made the file new: ffmpeg writes over it.
        "-y", "file:" + path};
    arguments.insert(arguments.end(), output.begin(), output.end());
    return arguments;
}

// The writer thread: converts each frame's pixels, then writes its sound and its picture. ffmpeg
// reads its two inputs on threads of their own, and the sound is always the one ahead, so neither
// pipe waits on the other.
void writeFrames(Encoder* encoder) {
    for (;;) {
        EncoderFrame* frame = nullptr;
        {
            std::unique_lock<std::mutex> held(encoder->lock);
            encoder->changed.wait(held,
                                  [&] { return !encoder->queued.empty() || encoder->closing; });
            if (encoder->queued.empty()) {
                return;
            }
            frame = encoder->queued.front();
            encoder->queued.pop_front();
        }
        convertPicture(frame->pixels.data(), encoder->picture.data(), encoder->size);
        const bool ok =
            !encoderFailed(*encoder) &&
            writePipe(encoder->ffmpeg.extraPipe, frame->sound.data(),
                      frame->sound.size() * sizeof(sf::Int16)) &&
            writePipe(encoder->ffmpeg.inputPipe, encoder->picture.data(), encoder->picture.size());
        {
            std::lock_guard<std::mutex> held(encoder->lock);
            encoder->failed = encoder->failed || !ok;
            encoder->idle.push_back(frame);
        }
        encoder->changed.notify_all();
    }
}

} // namespace

bool startEncoder(Encoder& encoder, const std::string& program, const std::string& path,
                  sf::Vector2u size) {
    // A larger pipe takes a frame in fewer turns between the two processes. The track's pipe
    // holds five seconds of it. FFmpeg 7 stops reading an input that runs more than a tenth of a
    // second ahead of the other, and the sound does while x264 holds pictures back, one more for
    // each thread it runs (threads come with the machine's cores): the writer must never wait on
    // the sound while ffmpeg waits for pictures.
    const std::vector<std::string> arguments =
        ffmpegArguments(path, size, trackLayoutOptions(program));
    if (!startChildProgram(encoder.ffmpeg, program, arguments, 1 << 20)) {
        return false;
    }
    encoder.size = size;
    encoder.picture.resize(pictureBytes(size));
    encoder.frames.resize(framesInFlight);
    for (EncoderFrame& frame : encoder.frames) {
        frame.pixels.resize(frameBytes(size));
        frame.sound.resize(samplesPerFrame * trackChannels);
        encoder.idle.push_back(&frame);
    }
    encoder.writer = std::thread(writeFrames, &encoder);
    return true;
}

EncoderFrame& frameToFill(Encoder& encoder) {
    std::unique_lock<std::mutex> held(encoder.lock);
    encoder.changed.wait(held, [&] { return !encoder.idle.empty(); });
    EncoderFrame* frame = encoder.idle.front();
    encoder.idle.pop_front();
    return *frame;
}

void sendFrame(Encoder& encoder, EncoderFrame& frame) {
    {
        std::lock_guard<std::mutex> held(encoder.lock);
        encoder.queued.push_back(&frame);
    }
    encoder.changed.notify_all();
}

bool encoderFailed(Encoder& encoder) {
    std::lock_guard<std::mutex> held(encoder.lock);
    return encoder.failed;
}

bool finishEncoder(Encoder& encoder) {
    if (encoder.ffmpeg.process < 0) {
        return false;
    }
    {
        std::lock_guard<std::mutex> held(encoder.lock);
        encoder.closing = true;
    }
    encoder.changed.notify_all();
    encoder.writer.join();
    // Closing the pipes is the end of both inputs: ffmpeg then finishes the file.
    closePipe(encoder.ffmpeg.inputPipe);
    closePipe(encoder.ffmpeg.extraPipe);
    const bool exited = waitChildProgram(encoder.ffmpeg);
    return !encoder.failed && exited;
}
