// Starting ffmpeg with the two pipes, the writer thread that feeds them, and the end of both.
#include "Encoder.hpp"

#include "Picture.hpp"
#include "SoundTrack.hpp"
#include "app/Driver.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// The track's channels as ffmpeg names their layout. The raw input's older "-channels" option is
// gone from FFmpeg 7; "-ch_layout" is understood from FFmpeg 5.1 on.
static_assert(trackChannels == 2, "the track's layout is given to ffmpeg as stereo");
const char* const trackLayout = "stereo";

// The whole command: pictures as raw 4:2:0 on standard input, tagged as what they are (BT.709,
// limited range, chroma at the centre of its pixels); the track as raw 16-bit stereo on file
// descriptor 3.
std::vector<std::string> ffmpegArguments(const std::string& path, sf::Vector2u frame) {
    const std::string size = std::to_string(frame.x) + "x" + std::to_string(frame.y);
    const X264Settings x264 = x264Settings(frame);
    return {"ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error",
            // The pictures are tagged as they come in: FFmpeg 7 gives the encoder the tags its
            // frames carry, and converts untagged ones to what the output asks for.
            "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709",
            "-color_range", "tv", "-chroma_sample_location", "center", "-f", "rawvideo",
            "-pixel_format", "yuv420p", "-video_size", size, "-framerate", "60", "-i", "pipe:0",
            // The track is not read ahead before encoding starts: its format is all given, and
            // FFmpeg 7 reads a tenth of a second of it at a time, more than the frames the writer
            // can send before ffmpeg takes the picture it is on.
            "-nofind_stream_info", "-probesize", "32", "-analyzeduration", "0", "-f", "s16le",
            "-sample_rate", std::to_string(trackRate), "-ch_layout", trackLayout, "-i", "pipe:3",
            "-c:v", "libx264", "-preset", x264.preset, "-crf", x264.crf, "-x264-params",
            x264Options, "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", "-f", "mp4",
            // Named as a file whatever the name holds: "take:2.mp4" is no protocol "take".
            "-y", "file:" + path};
}

// Writes all of data, or returns false when the reading end has gone.
bool writeAll(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd, at, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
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
            writeAll(encoder->soundPipe, frame->sound.data(),
                     frame->sound.size() * sizeof(sf::Int16)) &&
            writeAll(encoder->videoPipe, encoder->picture.data(), encoder->picture.size());
        {
            std::lock_guard<std::mutex> held(encoder->lock);
            encoder->failed = encoder->failed || !ok;
            encoder->idle.push_back(frame);
        }
        encoder->changed.notify_all();
    }
}

// The same pipe end at a number above the standard three and the sound's 3, so that giving
// the child its descriptors never lands one on itself.
int raisedPipeEnd(int fd) {
    const int raised = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return raised;
}

bool openPipe(int ends[2]) {
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    ends[0] = raisedPipeEnd(ends[0]);
    ends[1] = raisedPipeEnd(ends[1]);
    return ends[0] >= 0 && ends[1] >= 0;
}

void closePipe(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

} // namespace

bool programOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool startEncoder(Encoder& encoder, const std::string& path, sf::Vector2u size) {
    int video[2];
    int sound[2];
    if (!openPipe(video) || !openPipe(sound)) {
        return false;
    }
    // A larger pipe takes a frame in fewer turns between the two processes.
    fcntl(video[1], F_SETPIPE_SZ, 1 << 20);
    // The track's pipe holds five seconds of it. FFmpeg 7 stops reading an input that runs more
    // than a tenth of a second ahead of the other, and the sound does while x264 holds pictures
    // back, one more for each thread it runs (threads come with the machine's cores): the writer
    // must never wait on the sound while ffmpeg waits for pictures.
    fcntl(sound[1], F_SETPIPE_SZ, 1 << 20);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, video[0], 0);
    posix_spawn_file_actions_adddup2(&actions, sound[0], 3);
    const std::vector<std::string> arguments = ffmpegArguments(path, size);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // In a process group of its own, ffmpeg does not get the terminal's signals: the recorder
    // decides what an interrupted recording leaves, never ffmpeg finishing a file on its own.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int spawned =
        posix_spawnp(&encoder.pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(video[0]);
    close(sound[0]);
    encoder.videoPipe = video[1];
    encoder.soundPipe = sound[1];
    if (spawned != 0) {
        encoder.pid = -1;
        closePipe(encoder.videoPipe);
        closePipe(encoder.soundPipe);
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
    if (encoder.pid < 0) {
        return false;
    }
    {
        std::lock_guard<std::mutex> held(encoder.lock);
        encoder.closing = true;
    }
    encoder.changed.notify_all();
    encoder.writer.join();
    // Closing the pipes is the end of both inputs: ffmpeg then finishes the file.
    closePipe(encoder.videoPipe);
    closePipe(encoder.soundPipe);
    // Only ffmpeg's own exit status says the file is whole: a wait that fails says nothing.
    int status = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(encoder.pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    const bool exited = waited == encoder.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    encoder.pid = -1;
    return !encoder.failed && exited;
}
