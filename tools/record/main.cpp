// orbelle-record: records the show, driven off-screen at exactly 60 frames per second, to a video
// with its sound (.mp4) or to its sound track alone (.wav). Run from the folder that holds
// config.json and assets/, like the program.
//
//   orbelle-record [--size WxH] [--from SECONDS] [--to SECONDS] FILE
//
// The sound track is worked out from the moments the sounds start: a sound started while frame n
// is made begins at (n - 1) / 60 s, when that frame appears. --from and --to keep the frames
// from the one on screen at --from up to the one on screen at --to, left out, and their sound;
// the frames before still run, without being drawn. --size draws the
// frames as a window of that size shows them (1920 x 1080 without it). Progress goes to
// standard error; standard output keeps the show's bounce log.
#include "Encoder.hpp"
#include "Progress.hpp"
#include "SoundTrack.hpp"

#include "app/App.hpp"
#include "app/CommandLine.hpp"
#include "app/Config.hpp"
#include "app/Driver.hpp"
#include "assets/SoundManager.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

const ProgramHelp help = {
    "orbelle-record",
    "usage: orbelle-record [--size WxH] [--from SECONDS] [--to SECONDS] FILE.mp4|FILE.wav\n"
    "Records the show in the current folder (config.json and assets/), stepped off-screen at\n"
    "exactly 60 frames a second: FILE.mp4 is an H.264 video at 1920 x 1080 (or the --size\n"
    "given) with AAC sound (needs ffmpeg), FILE.wav the sound track alone, 16-bit 48 kHz\n"
    "stereo. Needs a display for its GL context (xvfb-run -a works).\n"
    "\n"
    "Options:\n"
    "  --size WxH      the picture as a screen of that size shows it, scaled to fit between\n"
    "                  black bars; 320x180 to 7680x4320, even for a video (3840x2160: 4K)\n"
    "  --from SECONDS  start with the frame on screen at this show time (default 0)\n"
    "  --to SECONDS    stop before the frame on screen at this show time (default: the\n"
    "                  show's end)\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"};

enum class Format { Video, Sound };

struct Request {
    std::string file;
    sf::Vector2u size{pictureWidth, pictureHeight};
    Format format = Format::Video;
    long firstFrame = 1; // frames counted from 1
    long lastFrame = 0;  // 0: up to the show's end
};

// The track and the frame being made, for the sound registry's start hook.
SoundTrack track;
long frameInProgress = 0;

// Where the file is written until it is whole; the finished name appears only at the end.
std::string partialPath;

void hearStart(const std::string&, const SoundEntry& entry) {
    startSound(track, entry, (frameInProgress - 1) * static_cast<long long>(samplesPerFrame));
}

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

Parsed parseRequest(int argc, char** argv, Request& request) {
    double from = 0.0;
    double to = -1.0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--size") {
            const Parsed parsed = readSizeOption(help, argc, argv, i, request.size);
            if (parsed != Parsed::Run) {
                return parsed;
            }
        } else if (argument == "--from" || argument == "--to") {
            double seconds = 0.0;
            if (i + 1 == argc) {
                return usageError(help, argument + " needs a show time");
            }
            if (!parseShowTime(argv[++i], seconds)) {
                return usageError(help, std::string("not a show time: ") + argv[i]);
            }
            (argument == "--from" ? from : to) = seconds;
        } else if (argument.rfind("-", 0) == 0) {
            return otherOption(help, argument);
        } else if (request.file.empty()) {
            request.file = argument;
        } else {
            return usageError(help, "one FILE only, not also " + argument);
        }
    }
    if (request.file.empty()) {
        return usageError(help, "no FILE given");
    }
    if (endsWith(request.file, ".mp4")) {
        request.format = Format::Video;
    } else if (endsWith(request.file, ".wav")) {
        request.format = Format::Sound;
    } else {
        return usageError(help, "the file's name must end in .mp4 or .wav");
    }
    // 4:2:0 pictures have a chroma sample per 2 x 2 pixels.
    if (request.format == Format::Video && (request.size.x % 2 != 0 || request.size.y % 2 != 0)) {
        return usageError(help, "a video's width and height must be even, not " +
                                    std::to_string(request.size.x) + "x" +
                                    std::to_string(request.size.y));
    }
    // From the frame on screen at --from up to the one on screen at --to, that one left out, so
    // that recordings from A to B and from B to C join without a frame missing or twice.
    request.firstFrame = frameShowing(from);
    if (to >= 0.0) {
        request.lastFrame = frameShowing(to) - 1;
        if (request.lastFrame < request.firstFrame) {
            return usageError(help, "--to must come after --from");
        }
    }
    return Parsed::Run;
}

struct Recording {
    Request request;
    // The target is main's, made once the command line is read: making it opens the display.
    // Frames whose picture is not kept (before --from, or every frame of a .wav) are not drawn.
    sf::RenderTexture* target = nullptr;
    Encoder encoder;
    bool encoderStarted = false;
    std::vector<sf::Int16> sound; // the .wav's samples
    Progress progress;
    long framesKept = 0;
};

Recording recording;

// An interrupted recording (Ctrl-C, Ctrl-\, its terminal closed, or told to stop) leaves no
// partial file behind, and no encoder still writing one.
const int stopSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

void removePartialAndExit(int) {
    if (recording.encoder.pid > 0) {
        kill(recording.encoder.pid, SIGKILL);
    }
    unlink(partialPath.c_str());
    _exit(130);
}

// Flushes the file, or the folder, at path to the disk; false when it cannot.
bool syncToDisk(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

// Puts the whole partial file in place under the finished name. The file reaches the disk before
// the name does, and the folder after, so a power loss soon after never leaves a short file under
// the finished name.
bool putInPlace(const std::string& file) {
    std::error_code error;
    if (!syncToDisk(partialPath)) {
        error = std::error_code(errno, std::generic_category());
    } else {
        std::filesystem::rename(partialPath, file, error);
    }
    if (error) {
        std::cerr << "orbelle-record: unable to write " << file << ": " << error.message()
                  << std::endl;
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (!syncToDisk(folder.empty() ? "." : folder.string())) {
        std::cerr << "orbelle-record: unable to write " << file << ": " << std::strerror(errno)
                  << std::endl;
        return false;
    }
    return true;
}

// Keeps the frame just made: its pixels and sound to the encoder, started with the first frame
// kept, or its sound to the track. False when the encoder does not start or has stopped.
bool keepFrame(long frame) {
    const long long from = (frame - 1) * static_cast<long long>(samplesPerFrame);
    recording.framesKept += 1;
    if (recording.request.format == Format::Sound) {
        const std::size_t at = recording.sound.size();
        recording.sound.resize(at + samplesPerFrame * trackChannels);
        mixTrack(track, from, samplesPerFrame, recording.sound.data() + at);
        return true;
    }
    if (!recording.encoderStarted) {
        if (!startEncoder(recording.encoder, partialPath, recording.request.size)) {
            std::cerr << "orbelle-record: unable to start ffmpeg" << std::endl;
            return false;
        }
        recording.encoderStarted = true;
    }
    EncoderFrame& out = frameToFill(recording.encoder);
    readFrame(*recording.target, out.pixels.data());
    mixTrack(track, from, samplesPerFrame, out.sound.data());
    sendFrame(recording.encoder, out);
    return !encoderFailed(recording.encoder);
}

// Runs the show from its first frame to the last one kept; false when the recording failed.
bool runShow() {
    const Request& request = recording.request;
    for (long frame = 1;; ++frame) {
        frameInProgress = frame;
        const bool pictureKept = frame >= request.firstFrame && request.format == Format::Video;
        const bool goesOn =
            pictureKept ? stepFrame(*recording.target, fixedStep) : passFrame(fixedStep);
        if (frame >= request.firstFrame && !keepFrame(frame)) {
            return false;
        }
        showProgress(recording.progress, frame);
        if (!goesOn || frame == request.lastFrame) {
            if (recording.framesKept == 0) {
                closeProgressLine(recording.progress);
                std::cerr << "orbelle-record: the show ended after frame " << frame
                          << ", before --from" << std::endl;
                return false;
            }
            return true;
        }
    }
}

// Ends the encoder, if it started; false when it did not write the file.
bool finishVideo() {
    if (!recording.encoderStarted) {
        return false;
    }
    if (!finishEncoder(recording.encoder)) {
        closeProgressLine(recording.progress);
        std::cerr << "orbelle-record: ffmpeg failed; no video written" << std::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Request& request = recording.request;
    const Parsed parsed = parseRequest(argc, argv, request);
    if (parsed != Parsed::Run) {
        return exitStatus(parsed);
    }
    if (!holdsShow(help.name)) {
        return 1;
    }
    requireDisplay(argc, argv);
    // Inherited ignored, SIGCHLD would take ffmpeg's exit status away before it is read.
    std::signal(SIGCHLD, SIG_DFL);
    if (request.format == Format::Video && !programOnPath("ffmpeg")) {
        std::cerr << "orbelle-record: ffmpeg is needed to write a video and is not on PATH; "
                     "install it with: apt-get install ffmpeg"
                  << std::endl;
        return 1;
    }
    // The recorder works out the sound itself: no audio device is opened.
    audioOutput = AudioOutput::Offline;
    soundStartHook = hearStart;
    loadConfig();
    loadAssets();
    sf::RenderTexture target;
    if (!createFrameTarget(target, request.size)) {
        std::cerr << "orbelle-record: unable to create the off-screen target" << std::endl;
        return 1;
    }
    recording.target = &target;

    partialPath = request.file + ".part";
    for (const int stop : stopSignals) {
        std::signal(stop, removePartialAndExit);
    }
    // A broken pipe is an encoder that stopped: the writes say so and the recording ends.
    std::signal(SIGPIPE, SIG_IGN);
    startProgress(recording.progress, request.firstFrame, request.lastFrame);
    bool ok = runShow();
    if (request.format == Format::Video) {
        ok = finishVideo() && ok;
    } else if (ok && !writeWav(partialPath, recording.sound)) {
        std::cerr << "orbelle-record: unable to write " << request.file << std::endl;
        ok = false;
    }
    ok = ok && putInPlace(request.file);
    if (!ok) {
        std::error_code error;
        std::filesystem::remove(partialPath, error);
        return 1;
    }
    finishProgress(recording.progress, request.file, recording.framesKept);
    return 0;
}
