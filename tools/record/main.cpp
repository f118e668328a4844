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
#include "System.hpp"

#include "app/App.hpp"
#include "app/CommandLine.hpp"
#include "app/Config.hpp"
#include "app/Driver.hpp"
#include "assets/SoundManager.hpp"
#include "platform/Platform.hpp"

#include <cctype>
#include <cstring>
#include <iostream>
#include <string>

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

void hearStart(const std::string&, const SoundEntry& entry) {
    startSound(track, entry, (frameInProgress - 1) * static_cast<long long>(samplesPerFrame));
}

// Whether the name ends in the extension, in any letter case: clip.MP4 is a video too.
bool hasExtension(const std::string& name, const char* extension) {
    const std::size_t length = std::strlen(extension);
    if (name.size() < length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const char c = name[name.size() - length + i];
        if (std::tolower(static_cast<unsigned char>(c)) != extension[i]) {
            return false;
        }
    }
    return true;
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
    if (hasExtension(request.file, ".mp4")) {
        request.format = Format::Video;
    } else if (hasExtension(request.file, ".wav")) {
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
    // Where the file is written until it is whole; the finished name appears only at the end.
    PartialFile partial;
    std::string ffmpeg; // the program, for a video
    Encoder encoder;
    bool encoderStarted = false;
    std::vector<sf::Int16> sound; // the .wav's samples
    Progress progress;
    long framesKept = 0;
};

Recording recording;

// The line for a file that cannot be written, with the system's reason.
void reportUnableToWrite(const std::string& reason) {
    closeProgressLine(recording.progress);
    std::cerr << "orbelle-record: unable to write " << recording.request.file << ": " << reason
              << std::endl;
}

// Writes the track as a WAV file to the partial file; false when it cannot.
bool writeTrack() {
    const std::string header = wavHeader(recording.sound.size());
    std::string reason;
    if (!writePartialFile(recording.partial, header.data(), header.size(), reason) ||
        !writePartialFile(recording.partial, recording.sound.data(),
                          recording.sound.size() * sizeof(sf::Int16), reason)) {
        reportUnableToWrite(reason);
        return false;
    }
    return true;
}

// Puts the whole partial file in place under the finished name; false when it is not there. A
// folder that could not be flushed to the disk after the rename is said, but the file is there.
bool putInPlace() {
    const std::string& file = recording.request.file;
    std::string reason;
    std::string folderReason;
    if (!putPartialInPlace(recording.partial, file, reason, folderReason)) {
        reportUnableToWrite(reason);
        return false;
    }
    if (!folderReason.empty()) {
        closeProgressLine(recording.progress);
        std::cerr << "orbelle-record: " << file
                  << " is in place, but its folder could not be flushed to the disk: "
                  << folderReason << std::endl;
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
        if (!startEncoder(recording.encoder, recording.ffmpeg, recording.partial.path,
                          recording.request.size)) {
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
    startProgram(argc, argv);
    Request& request = recording.request;
    const Parsed parsed = parseRequest(argc, argv, request);
    if (parsed != Parsed::Run) {
        return exitStatus(parsed);
    }
    if (!holdsShow(help.name)) {
        return 1;
    }
    requireDisplay(argc, argv);
    prepareChildPrograms();
    if (request.format == Format::Video) {
        recording.ffmpeg = findProgram("ffmpeg");
        if (recording.ffmpeg.empty()) {
            std::cerr << (programsBesideRecorder()
                              ? "orbelle-record: ffmpeg.exe is needed to write a video and is "
                                "neither beside orbelle-record.exe nor on PATH; put a build of "
                                "ffmpeg with libx264 there (README.txt says where to get one)"
                              : "orbelle-record: ffmpeg is needed to write a video and is not on "
                                "PATH; install it with: apt-get install ffmpeg")
                      << std::endl;
            return 1;
        }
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

    // The partial file is made before the show runs: a file that cannot be written is said at
    // once, not after the whole show.
    std::string reason;
    if (!makePartialFile(recording.partial, request.file, reason)) {
        reportUnableToWrite(reason);
        return 1;
    }
    cleanUpOnInterrupt(recording.partial, recording.encoder.ffmpeg);
    startProgress(recording.progress, request.firstFrame, request.lastFrame);
    bool ok = runShow();
    if (request.format == Format::Video) {
        ok = finishVideo() && ok;
    } else {
        ok = ok && writeTrack();
    }
    ok = ok && putInPlace();
    if (!ok) {
        removePartialFile(recording.partial);
        return 1;
    }
    finishProgress(recording.progress, request.file, recording.framesKept);
    return 0;
}
