// The recorder: how the sound track converts and mixes sounds, and orbelle-record end to end on
// the fixture show: the video against the capture tool's frames, the WAV track sample by sample
// against the frames in which the balls bounced, silence, ffmpeg missing or failing, the partial
// file and what it leaves alone, interruptions, and files it cannot write.
#include "SoundTrack.hpp"
#include "app/App.hpp"
#include "app/Driver.hpp"
#include "assets/SpriteManager.hpp"
#include "support/ShowFixture.hpp"
#include "support/TestSupport.hpp"

#include <SFML/Graphics.hpp>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Samples = std::vector<sf::Int16>;

// ----- the sound track's conversion and mixing

// A tone at frequency Hz of the given length, at rate, in channel `channel` of `channels`, the
// other channels silent.
Samples tone(unsigned rate, unsigned channels, unsigned channel, double frequency, double seconds) {
    const std::size_t frames = static_cast<std::size_t>(seconds * rate);
    Samples samples(frames * channels, 0);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[i * channels + channel] = static_cast<sf::Int16>(
            std::lround(12000.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
    }
    return samples;
}

// The largest difference between one side of converted and that tone at the track's rate, away
// from the ends, where any resampler rings.
double worstError(const Samples& converted, unsigned side, double frequency) {
    const std::size_t frames = converted.size() / 2;
    double worst = 0.0;
    for (std::size_t i = 200; i + 200 < frames; ++i) {
        const double wanted = 12000.0 * std::sin(2.0 * M_PI * frequency * i / trackRate);
        worst = std::max(worst, std::abs(converted[2 * i + side] - wanted));
    }
    return worst;
}

TEST(SoundTrackConversion, TrackRateSoundsStayAsTheyAreAndMonoGoesToBothSides) {
    EXPECT_EQ(convertSound({1, -2, 3, -4}, 2, 48000), (Samples{1, -2, 3, -4}));
    EXPECT_EQ(convertSound({5, -6, 32767}, 1, 48000), (Samples{5, 5, -6, -6, 32767, 32767}));
    // Of more channels, the first two are left and right, the others go to both 3 dB down.
    EXPECT_EQ(convertSound({100, 200, 1000, 30000, -30000, 30000}, 3, 48000),
              (Samples{807, 907, 32767, -8787}));
}

TEST(SoundTrackConversion, OtherRatesAreResampledWithoutDelayAliasingOrCrossTalk) {
    // A 7 kHz tone is far from every rate's limit; a resampler that picks the nearest sample or
    // interpolates between two is hundreds of steps off, and one with a delay thousands.
    for (unsigned rate : {22050u, 32000u, 44100u, 96000u}) {
        SCOPED_TRACE(rate);
        const double frequency = rate == 22050 ? 5000.0 : 7000.0;
        const Samples converted = convertSound(tone(rate, 2, 0, frequency, 0.5), 2, rate);
        EXPECT_NEAR(static_cast<double>(converted.size()), 2 * 24000.0, 4.0);
        EXPECT_LT(worstError(converted, 0, frequency), 30.0);
        EXPECT_LT(worstError(converted, 1, 0.0), 30.0) << "the silent right side";
    }
    // Above the track's limit a tone must go, not fold back into what is heard.
    const Samples high = convertSound(tone(96000, 1, 0, 30000.0, 0.5), 1, 96000);
    EXPECT_LT(worstError(high, 0, 0.0), 60.0);
}

// A sound entry as the registry holds it without an audio device.
SoundEntry offlineEntry(Samples samples) {
    SoundEntry entry;
    entry.samples = std::move(samples);
    entry.channelCount = 2;
    entry.sampleRate = trackRate;
    return entry;
}

Samples constantSound(sf::Int16 left, sf::Int16 right, std::size_t frames) {
    Samples samples;
    for (std::size_t i = 0; i < frames; ++i) {
        samples.push_back(left);
        samples.push_back(right);
    }
    return samples;
}

TEST(SoundTrackMix, DifferentSoundsSumSaturatedAndARestartCutsTheSoundOff) {
    const SoundEntry a = offlineEntry(constantSound(20000, -20000, 100));
    const SoundEntry b = offlineEntry(constantSound(15000, -15000, 50));
    SoundTrack track;
    Samples mixed;
    // Stretches are mixed in order, each after the starts at its first sample, as the
    // recorder does frame by frame.
    const auto mixUpTo = [&](long long end) {
        const long long from = static_cast<long long>(mixed.size() / 2);
        const std::size_t at = mixed.size();
        mixed.resize(2 * static_cast<std::size_t>(end));
        mixTrack(track, from, static_cast<std::size_t>(end - from), mixed.data() + at);
    };
    mixUpTo(10);
    startSound(track, a, 10);
    mixUpTo(30);
    startSound(track, b, 30);
    mixUpTo(60);
    startSound(track, a, 60);
    mixUpTo(200);

    // a alone, a + b saturated, a restarted + b saturated, the restarted a alone (the first a
    // would have ended at 110 and summed with it), silence.
    const std::pair<long long, sf::Int16> expected[] = {
        {0, 0}, {10, 20000}, {30, 32767}, {60, 32767}, {80, 20000}, {160, 0}, {200, 0}};
    for (std::size_t part = 0; part + 1 < std::size(expected); ++part) {
        for (long long t = expected[part].first; t < expected[part + 1].first; ++t) {
            const sf::Int16 left = expected[part].second;
            const sf::Int16 right = left == 32767 ? -32768 : static_cast<sf::Int16>(-left);
            ASSERT_EQ(mixed[2 * t], left) << "sample " << t;
            ASSERT_EQ(mixed[2 * t + 1], right) << "sample " << t;
        }
    }
}

// ----- orbelle-record end to end

// The frames of the fixture show in which a ball bounced, and how many frames it has, found by
// running the show in this process as the recorder does, at the fixed step, from the balls'
// own bounce log.
struct ShowFrames {
    std::vector<long> bounceFrames;
    long count = 0;
};

ShowFrames fixtureShowFrames() {
    loadSharedFixture();
    resetShow();
    // Only the order of events matters here, so a small target will do.
    sf::RenderTexture target;
    EXPECT_TRUE(target.create(64, 36));
    ShowFrames frames;
    while (running) {
        frames.count += 1;
        std::vector<std::string> log;
        stderrLinesOf([&] { log = stdoutLinesOf([&] { renderFrame(target, fixedStep); }); });
        if (std::find(log.begin(), log.end(), "bouncing!") != log.end()) {
            frames.bounceFrames.push_back(frames.count);
        }
    }
    return frames;
}

bool sharedFixtureIsTheShows() {
    loadSharedFixture();
    const ShowFixture fixture;
    const sf::Sprite* first =
        SpriteManager::exists("mirel") ? SpriteManager::get("mirel") : nullptr;
    return first != nullptr &&
           first->getTexture()->getSize() == sf::Vector2u(fixture.ballWidth, fixture.ballHeight);
}

ProcessResult record(const std::string& dir, const std::string& arguments,
                     const std::string& environment = "") {
    return runCommand("cd " + quote(dir) + " && timeout 280 " + environment + " " +
                      quote(ORBELLE_RECORD) + " " + arguments);
}

// A file's streams as ffprobe reports them: "stream.key" for the first video and audio stream
// ("v.width", "a.duration"), and the video frames it counted.
std::map<std::string, std::string> probe(const std::string& path) {
    std::map<std::string, std::string> found;
    for (const char* kind : {"v", "a"}) {
        const ProcessResult result =
            runCommand(std::string("ffprobe -v error -count_frames -select_streams ") + kind +
                       ":0 -show_entries stream -of default=noprint_wrappers=1 " + quote(path));
        for (const std::string& line : splitLines(result.out)) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos) {
                found[std::string(kind) + "." + line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
    }
    return found;
}

// The frames after the first: it ends "..., before never.png".
long framesCountedByCapture(const std::string& err) {
    const std::string marker = "the show ended after frame ";
    const std::size_t at = err.find(marker);
    return at == std::string::npos ? -1 : std::atol(err.c_str() + at + marker.size());
}

// Writes to png the first frame of a video that starts at or after the given time: at a time a
// frame starts, the frame a player shows then. Decoded by the tags, with exact rounding, since
// ffmpeg's default conversion to RGB is off by a few levels by itself.
void decodeFrameAt(const std::string& video, const std::string& seconds, const std::string& png) {
    runCommand("ffmpeg -v error -ss " + seconds + " -i " + quote(video) + " -vf " +
               quote("scale=in_range=tv:in_color_matrix=bt709:flags=accurate_rnd+full_chroma_int,"
                     "format=rgb24") +
               " -frames:v 1 " + quote(png));
}

TEST(Recorder, VideoHoldsTheCaptureToolsFramesAndASoundTrackAsLong) {
    ScratchDir dir;
    // Two balls are enough for a show that ends by itself with its sound; the others would only
    // make the video longer.
    ShowFixture fixture;
    fixture.leftOut.assign(ballKeys.begin() + 2, ballKeys.end());
    writeShowFixture(dir.path, fixture);
    // 3.5 s: the first logo, revealed; 16.2 s: the first ball in flight.
    const ProcessResult capture =
        runCommand("cd " + quote(dir.path) + " && timeout 280 " + quote(ORBELLE_CAPTURE) +
                   " 3.5 intro.png 16.2 ball.png 1000 never.png");
    const long frames = framesCountedByCapture(capture.err);
    ASSERT_GT(frames, 900) << capture.err;

    const ProcessResult result = record(dir.path, "show.mp4");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(
        programLines(splitLines(result.err)).back().rfind("orbelle-record: wrote show.mp4, ", 0),
        0u)
        << result.err;
    EXPECT_FALSE(fs::exists(dir / "show.mp4.part"));

    std::map<std::string, std::string> info = probe(dir / "show.mp4");
    const std::pair<const char*, std::string> expected[] = {
        {"v.codec_name", "h264"},
        {"v.width", "1920"},
        {"v.height", "1080"},
        {"v.pix_fmt", "yuv420p"},
        {"v.r_frame_rate", "60/1"},
        {"v.avg_frame_rate", "60/1"},
        {"v.color_range", "tv"},
        {"v.color_space", "bt709"},
        {"v.color_primaries", "bt709"},
        {"v.color_transfer", "bt709"},
        {"v.nb_read_frames", std::to_string(frames)},
        {"a.codec_name", "aac"},
        {"a.sample_rate", "48000"},
        {"a.channels", "2"},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(info[key], value) << key;
    }
    EXPECT_NEAR(std::atof(info["a.duration"].c_str()), frames / 60.0, 1.0 / 60.0);
    EXPECT_NEAR(std::atof(info["v.duration"].c_str()), frames / 60.0, 1e-6);

    for (const auto& [seconds, name] : {std::pair{"3.5", "intro"}, {"16.2", "ball"}}) {
        SCOPED_TRACE(name);
        const std::string decoded = dir / (std::string(name) + "-video.png");
        decodeFrameAt(dir / "show.mp4", seconds, decoded);
        sf::Image captured, video;
        ASSERT_TRUE(captured.loadFromFile(dir / (std::string(name) + ".png")));
        ASSERT_TRUE(video.loadFromFile(decoded));
        ASSERT_EQ(video.getSize(), captured.getSize());
        EXPECT_GE(psnr(video, captured), 35.0);
    }
    sf::Image ball;
    ASSERT_TRUE(ball.loadFromFile(dir / "ball.png"));
    EXPECT_GT(boxOf(ball, [](const sf::Color& c) { return c.b == 0; }).width, 0)
        << "no ball in flight in that frame";
}

// The mean red and green of a block in the top right corner, where no ball flies: the fixture's
// shader writes its time there in milliseconds, the low byte in red and the high one in green.
// Compression and dither move single pixels a level or two.
sf::Vector2f timeColourOf(const sf::Image& frame) {
    sf::Vector2f sum;
    const unsigned right = frame.getSize().x;
    for (unsigned y = 4; y < 20; ++y) {
        for (unsigned x = right - 20; x < right - 4; ++x) {
            sum += sf::Vector2f(frame.getPixel(x, y).r, frame.getPixel(x, y).g);
        }
    }
    return sum / 256.0f;
}

// A player at 20 s shows frame 1201, which appears at 20.000 s; the capture tool saves that
// frame for 20 and for 20.001, and the one before for 19.999. Small frames keep it cheap: the
// time code fills the ball scene's background whatever the size.
TEST(Recorder, AtAWholeSecondTheVideoShowsTheFrameTheCaptureToolSavesForIt) {
    ScratchDir dir;
    writeShowFixture(dir.path, ShowFixture{});
    const ProcessResult capture =
        runCommand("cd " + quote(dir.path) + " && timeout 280 " + quote(ORBELLE_CAPTURE) +
                   " --size 320x180 19.999 before.png 20 at.png 20.001 after.png");
    ASSERT_EQ(capture.status, 0) << capture.err;
    const ProcessResult result = record(dir.path, "--size 320x180 --to 20.1 clip.mp4");
    ASSERT_EQ(result.status, 0) << result.err;
    decodeFrameAt(dir / "clip.mp4", "20", dir / "video.png");

    std::map<std::string, sf::Image> frames;
    for (const char* name : {"before", "at", "after", "video"}) {
        ASSERT_TRUE(frames[name].loadFromFile(dir / (std::string(name) + ".png"))) << name;
    }
    // Frame 1201 is the ball scene's frame 506, 8433 ms into it; frame 1200 16 ms earlier.
    EXPECT_EQ(shaderMilliseconds(frames["at"].getPixel(310, 10)), 8433);
    EXPECT_EQ(shaderMilliseconds(frames["after"].getPixel(310, 10)), 8433);
    EXPECT_EQ(shaderMilliseconds(frames["before"].getPixel(310, 10)), 8417);
    const sf::Vector2f video = timeColourOf(frames["video"]);
    const sf::Vector2f at = timeColourOf(frames["at"]);
    EXPECT_NEAR(video.x, at.x, 4.0)
        << "red: the frame 1201 has " << at.x << ", 1200 " << timeColourOf(frames["before"]).x;
    EXPECT_NEAR(video.y, at.y, 2.0) << "green";
}

// The fixture's bounce sound for the track test: 48 kHz stereo, so the track holds it sample for
// sample, longer than the gap between two bounces, and every sample tells how far into the sound
// it is: 1000 + i on the left, its negative on the right.
const std::size_t patternLength = 9600;

std::vector<std::int16_t> patternSound() {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < patternLength; ++i) {
        samples.push_back(static_cast<std::int16_t>(1000 + i));
        samples.push_back(static_cast<std::int16_t>(-1000 - static_cast<long>(i)));
    }
    return samples;
}

// The left side of the track the pattern sound makes when it starts at each of these samples:
// each start restarts it.
std::vector<long> patternTrack(const std::vector<long>& starts, long length) {
    std::vector<long> track(static_cast<std::size_t>(length), 0);
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const long end = std::min({length, starts[s] + static_cast<long>(patternLength),
                                   s + 1 < starts.size() ? starts[s + 1] : length});
        for (long t = starts[s]; t < end; ++t) {
            track[static_cast<std::size_t>(t)] = 1000 + (t - starts[s]);
        }
    }
    return track;
}

TEST(Recorder, WavTrackStartsEveryBounceOnItsFramesFirstSampleAndCutsTheSoundBefore) {
    if (!sharedFixtureIsTheShows()) {
        GTEST_SKIP() << "another test in this process registered the show's keys first";
    }
    const ShowFrames show = fixtureShowFrames();
    ASSERT_EQ(show.bounceFrames.size(), 210u);
    std::vector<long> starts;
    for (long frame : show.bounceFrames) {
        starts.push_back((frame - 1) * 800);
    }
    // Bounces come every few frames, well within the sound's length.
    ASSERT_LT(starts[1] - starts[0], static_cast<long>(patternLength));
    const std::vector<long> expected = patternTrack(starts, show.count * 800);

    ScratchDir dir;
    ShowFixture fixture;
    fixture.bounceSamples = patternSound();
    writeShowFixture(dir.path, fixture);
    // The whole show, a stretch that begins while a sound started before it still plays, and
    // stretches from and to the times of the frame table: each keeps frame n of the show as the
    // 800 samples from (n - 1) * 800 on, from the frame on screen at --from up to the one on
    // screen at --to, that one left out. The last frame appears at (count - 1) / 60 s, and the
    // show ends at count / 60 s.
    const std::string end = std::to_string(show.count / 60.0 - 0.001);
    const std::pair<std::string, std::pair<long, long>> runs[] = {
        {"track.wav", {0, show.count * 800}},
        {"--from 15.9 --to 16.3 part.wav", {954 * 800, 978 * 800}},
        {"--from 0 --to 0.0166667 first.wav", {0, 800}},
        {"--from 0.0166667 --to 0.05 second.wav", {800, 3 * 800}},
        {"--from 19.999 --to 20 before.wav", {1199 * 800, 1200 * 800}},
        {"--from 20 --to 20.05 at.wav", {1200 * 800, 1203 * 800}},
        {"--from 20.001 --to 20.05 after.wav", {1200 * 800, 1203 * 800}},
        {"--from " + end + " last.wav", {(show.count - 1) * 800, show.count * 800}},
        {"--from 15 --to 1000 rest.wav", {900 * 800, show.count * 800}},
    };
    for (const auto& [arguments, range] : runs) {
        SCOPED_TRACE(arguments);
        const ProcessResult result = record(dir.path, arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        const Wav wav = readWav(dir / arguments.substr(arguments.rfind(' ') + 1));
        EXPECT_EQ(wav.rate, 48000u);
        EXPECT_EQ(wav.channels, 2u);
        EXPECT_EQ(wav.bits, 16u);
        ASSERT_EQ(static_cast<long>(wav.samples.size()), 2 * (range.second - range.first));
        for (long t = range.first; t < range.second; ++t) {
            const std::size_t at = static_cast<std::size_t>(2 * (t - range.first));
            ASSERT_EQ(wav.samples[at], expected[static_cast<std::size_t>(t)])
                << "sample " << t << ", frame " << t / 800 + 1;
            ASSERT_EQ(wav.samples[at + 1], -expected[static_cast<std::size_t>(t)])
                << "sample " << t;
        }
    }
    // At the show's end there is no frame left to keep.
    const ProcessResult past =
        record(dir.path, "--from " + std::to_string(show.count / 60.0) + " none.wav");
    EXPECT_EQ(past.status, 1);
    EXPECT_NE(past.err.find("orbelle-record: the show ended after frame " +
                            std::to_string(show.count) + ", before --from"),
              std::string::npos)
        << past.err;
    // The bounce log goes to standard output as the show writes it.
    const ProcessResult result = record(dir.path, "--to 16 log.wav");
    EXPECT_EQ(result.out.rfind("bouncing!\nyspeed is now -19.2\n", 0), 0u) << result.out;
}

TEST(Recorder, WavTrackIsSilentForTheWholeShowWhenSoundIsOff) {
    ScratchDir dir;
    ShowFixture fixture;
    fixture.config = R"({"sound": false})";
    fixture.bounceSamples = patternSound();
    writeShowFixture(dir.path, fixture);
    const ProcessResult result = record(dir.path, "silent.wav");
    ASSERT_EQ(result.status, 0) << result.err;
    const Wav wav = readWav(dir / "silent.wav");
    // The show still runs to its end: the intro alone is 695 frames.
    ASSERT_GT(wav.samples.size(), 2u * 800u * 900u);
    EXPECT_EQ(wav.samples.size() % 1600, 0u);
    EXPECT_EQ(std::count(wav.samples.begin(), wav.samples.end(), 0),
              static_cast<long>(wav.samples.size()));
}

// The start of every stand-in for ffmpeg: the recorder first asks which options ffmpeg's raw
// sound input takes, and a stand-in lists none.
const std::string fakeStart = "#!/bin/sh\n[ \"$2\" = -h ] && exit 0\n";

TEST(Recorder, WithoutAWorkingFfmpegItFailsAndLeavesNoVideo) {
    ScratchDir dir;
    writeShowFixture(dir.path, ShowFixture{});
    // An encoder that takes two frames and a half, leaves a partial file and gives up.
    const std::string fakeDir = dir / "fake";
    writeFile(fakeDir + "/ffmpeg", fakeStart + "head -c 20000000 >/dev/null\nfor last; do :; done\n"
                                               "echo partial >\"${last#file:}\"\n"
                                               "echo 'fake: gave up' >&2\nexit 1\n");
    fs::permissions(fakeDir + "/ffmpeg", fs::perms::owner_all);
    const std::string emptyDir = dir / "empty";
    fs::create_directories(emptyDir);

    const std::pair<std::string, std::string> cases[] = {
        {"PATH=" + emptyDir,
         "orbelle-record: ffmpeg is needed to write a video and is not on PATH; install it with: "
         "apt-get install ffmpeg"},
        {"PATH=" + fakeDir + ":/usr/bin:/bin", "orbelle-record: ffmpeg failed; no video written"},
    };
    for (const auto& [path, line] : cases) {
        SCOPED_TRACE(path);
        const ProcessResult result = record(dir.path, "show.mp4", "env " + quote(path));
        EXPECT_EQ(result.status, 1);
        const std::vector<std::string> lines = programLines(splitLines(result.err));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), line) << result.err;
        EXPECT_FALSE(fs::exists(dir / "show.mp4"));
        EXPECT_FALSE(fs::exists(dir / "show.mp4.part"));
    }
}

// A stand-in for ffmpeg in dir/fake: script runs after it has noted its process id and group
// and written a partial file where the recorder asked for the video.
std::string fakeFfmpeg(const ScratchDir& dir, const std::string& script) {
    const std::string fakeDir = dir / "fake";
    writeFile(fakeDir + "/ffmpeg",
              fakeStart +
                  "for last; do :; done\necho partial >\"${last#file:}\"\n"
                  "echo $$ >ffmpeg.pid\ncut -d' ' -f5 /proc/$$/stat >ffmpeg.pgid\n" +
                  script);
    fs::permissions(fakeDir + "/ffmpeg", fs::perms::owner_all);
    return "PATH=" + fakeDir + ":/usr/bin:/bin";
}

// ffmpeg's exit status is read even when the recorder was started with SIGCHLD ignored, which
// Linux keeps across exec: without it the wait fails, a good recording is reported failed and
// deleted, and a failed one could look like success. Without PATH, ffmpeg is looked for where the
// C library's own search looks.
TEST(Recorder, FfmpegsExitStatusDecidesWhateverSigchldAndPathWereLeftAs) {
    ScratchDir dir;
    writeShowFixture(dir.path, ShowFixture{});
    const std::string failing = fakeFfmpeg(dir, "cat >/dev/null\nexit 1\n");
    const struct {
        std::string environment;
        int status;
        const char* line;
    } cases[] = {
        {"env --ignore-signal=CHLD", 0, "orbelle-record: wrote show.mp4, "},
        {"env -u PATH", 0, "orbelle-record: wrote show.mp4, "},
        {"env --ignore-signal=CHLD " + quote(failing), 1,
         "orbelle-record: ffmpeg failed; no video written"},
    };
    for (const auto& [environment, status, line] : cases) {
        SCOPED_TRACE(environment);
        const ProcessResult result =
            record(dir.path, "--size 320x180 --to 0.5 show.mp4", environment);
        EXPECT_EQ(result.status, status);
        const std::vector<std::string> lines = programLines(splitLines(result.err));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(line, 0), 0u) << result.err;
        EXPECT_EQ(fs::exists(dir / "show.mp4"), status == 0);
        EXPECT_FALSE(fs::exists(dir / "show.mp4.part"));
        fs::remove(dir / "show.mp4");
    }
}

// The names in dir that begin with prefix.
std::set<std::string> namesBeginning(const std::string& dir, const std::string& prefix) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) {
            names.insert(name);
        }
    }
    return names;
}

// Whatever holds FILE.part already, a link to someone else's file or a file, is left as it is:
// the recording is made under a new name beside it and never written through it or removed.
TEST(Recorder, APartialNameAlreadyTakenIsLeftAsItIsAndAnotherMadeNew) {
    const struct {
        const char* file;
        const char* options;
        bool link;
        bool ffmpegFails;
    } cases[] = {
        {"take.wav", "--to 0.5", true, false},
        {"take.mp4", "--size 320x180 --to 0.2", true, false},
        {"take.mp4", "--size 320x180 --to 0.5", false, true},
    };
    for (const auto& [file, options, link, ffmpegFails] : cases) {
        SCOPED_TRACE(std::string(file) + (link ? ", a link" : ", a file") +
                     (ffmpegFails ? ", ffmpeg fails" : ""));
        ScratchDir dir;
        writeShowFixture(dir.path, ShowFixture{});
        const std::string theirs = "someone else's\n";
        const std::string part = dir / (std::string(file) + ".part");
        writeFile(dir / "theirs.txt", theirs);
        if (link) {
            fs::create_symlink("theirs.txt", part);
        } else {
            writeFile(part, theirs);
        }
        const std::string environment =
            ffmpegFails ? "env " + quote(fakeFfmpeg(dir, "cat >/dev/null\nexit 1\n")) : "";
        const ProcessResult result =
            record(dir.path, std::string(options) + " " + file, environment);
        EXPECT_EQ(result.status, ffmpegFails ? 1 : 0) << result.err;

        EXPECT_TRUE(readFile(dir / "theirs.txt") == theirs) << "their file was written";
        EXPECT_EQ(fs::is_symlink(part), link);
        EXPECT_TRUE(readFile(part) == theirs) << "what was at the partial name changed";
        std::set<std::string> expected = {std::string(file) + ".part"};
        if (!ffmpegFails) {
            expected.insert(file);
            EXPECT_FALSE(fs::is_symlink(dir / file));
            if (std::string(file).find(".wav") != std::string::npos) {
                EXPECT_EQ(readWav(dir / file).samples.size(), 2u * 30 * 800);
            } else {
                EXPECT_EQ(probe(dir / file)["v.codec_name"], "h264");
            }
        }
        EXPECT_EQ(namesBeginning(dir.path, file), expected);
    }
}

// A name with a colon is a file for ffmpeg, not a protocol; the finished file reaches the disk
// before its name does, and the folder after.
TEST(Recorder, AColonNameIsRecordedAsAFileSyncedBeforeAndAfterItsRename) {
    ScratchDir dir;
    writeShowFixture(dir.path, ShowFixture{});
    if (runCommand("strace -o /dev/null true").status != 0) {
        GTEST_SKIP() << "strace cannot trace here";
    }
    // The sanitizer build's leak check stops the process's threads by tracing them, which a
    // traced process does not allow: it would report leaks that are not there, so it is off here.
    const ProcessResult result =
        record(dir.path, "--to 0.2 take:2.mp4",
               "env \"ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0\" "
               "strace -o trace -e trace=fsync,fdatasync,rename,renameat,renameat2 -y");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(probe(dir / "take:2.mp4")["v.codec_name"], "h264");
    EXPECT_FALSE(fs::exists(dir / "take:2.mp4.part"));

    // fsync(3</dir/take:2.mp4.part>) = 0, then the rename, then fsync(3</dir>) = 0.
    // Only the calls about the recording: the graphics driver may sync and rename its own files.
    const std::string folder = fs::canonical(dir.path).string();
    std::vector<std::string> calls;
    for (const std::string& line : splitLines(readFile(dir / "trace"))) {
        if (line.find("take:2") != std::string::npos ||
            line.find("<" + folder + ">") != std::string::npos) {
            calls.push_back(line);
        }
    }
    const std::vector<std::string> expected = {"fsync(", "<" + folder + "/take:2.mp4.part>",
                                               "rename", "\"take:2.mp4\"",
                                               "fsync(", "<" + folder + ">"};
    ASSERT_EQ(calls.size(), 3u) << readFile(dir / "trace");
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].rfind(expected[2 * i], 0), 0u) << calls[i];
        EXPECT_NE(calls[i].find(expected[2 * i + 1]), std::string::npos) << calls[i];
        EXPECT_NE(calls[i].find(" = 0"), std::string::npos) << calls[i];
    }
}

// Closing the recorder's terminal, Ctrl-C, Ctrl-\ and a request to stop reach its whole process
// group: the recorder stops ffmpeg, removes the partial file and ends with a shell's status for
// the signal; ffmpeg, in a group of its own, gets nothing from the terminal and never finishes a
// truncated video by itself.
TEST(Recorder, AStopSignalToItsProcessGroupEndsItWithTheShellsStatusAndLeavesNoPartialFile) {
    for (const auto& [signal, status] :
         {std::pair{SIGHUP, 129}, {SIGINT, 130}, {SIGQUIT, 131}, {SIGTERM, 143}}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchDir dir;
        writeShowFixture(dir.path, ShowFixture{});
        const std::string path = fakeFfmpeg(dir, "exec cat >/dev/null\n");
        ChildProcess child("setsid env " + quote(path) + " " + quote(ORBELLE_RECORD) + " show.mp4",
                           dir.path);
        ASSERT_TRUE(waitFor(
            120, [&] { return !readFile(dir / "ffmpeg.pgid").empty() || child.finished(); }));
        ASSERT_FALSE(child.finished()) << child.wait(0).err;
        const int ffmpeg = std::atoi(readFile(dir / "ffmpeg.pid").c_str());
        EXPECT_NE(std::atoi(readFile(dir / "ffmpeg.pgid").c_str()), child.pid);

        ASSERT_EQ(kill(-child.pid, signal), 0);
        const ProcessResult result = child.wait(30);
        EXPECT_EQ(result.status, status) << result.err;
        EXPECT_EQ(namesBeginning(dir.path, "show.mp4"), std::set<std::string>{});
        // Gone, or dead and waiting to be reaped by whoever inherited it.
        EXPECT_TRUE(waitFor(10, [&] {
            const std::string stat = readFile("/proc/" + std::to_string(ffmpeg) + "/stat");
            return stat.empty() || stat.find(") Z ") != std::string::npos;
        })) << "ffmpeg still runs";
    }
}

// On a terminal set to "stty tostop" only its foreground process group may write: ffmpeg, in a
// group of its own, still writes its error and ends, and the recording fails at once, as it does
// anywhere else, instead of waiting for ever on an ffmpeg stopped by its first line.
TEST(Recorder, AnFfmpegThatFailsOnATerminalThatStopsBackgroundWritersFailsAtOnce) {
    if (runCommand("script -qec true /dev/null").status != 0) {
        GTEST_SKIP() << "script cannot make a terminal here";
    }
    ScratchDir dir;
    writeShowFixture(dir.path, ShowFixture{});
    const std::string path = fakeFfmpeg(dir, "echo 'fake: no encoder' >&2\nexit 1\n");
    const std::string command = "stty tostop; env " + quote(path) + " " + quote(ORBELLE_RECORD) +
                                " --size 320x180 --to 5 show.mp4";
    const ProcessResult result = runCommand(
        "cd " + quote(dir.path) + " && timeout 60 script -qec " + quote(command) + " /dev/null");
    const int ffmpeg = std::atoi(readFile(dir / "ffmpeg.pid").c_str());
    const bool ffmpegRuns = ffmpeg > 0 && fs::exists("/proc/" + std::to_string(ffmpeg));
    if (ffmpegRuns) {
        kill(ffmpeg, SIGKILL);
    }
    EXPECT_EQ(result.status, 1) << result.out; // 124: it hung
    EXPECT_NE(result.out.find("fake: no encoder"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("orbelle-record: ffmpeg failed; no video written"), std::string::npos)
        << result.out;
    EXPECT_FALSE(ffmpegRuns) << "ffmpeg was left behind";
    EXPECT_EQ(namesBeginning(dir.path, "show.mp4"), std::set<std::string>{});
}

// A folder that cannot be flushed to the disk once the finished file is renamed into it (some
// file systems refuse to flush a folder) leaves the recording in place and says so.
TEST(Recorder, AFolderThatCannotBeFlushedAfterTheRenameLeavesTheRecordingInPlace) {
    if (runCommand("strace -o /dev/null -e inject=fsync:error=EIO true").status != 0) {
        GTEST_SKIP() << "strace cannot inject errors here";
    }
    ScratchDir dir;
    writeShowFixture(dir.path, ShowFixture{});
    // The file's flush succeeds; the folder's, the second, fails.
    const ProcessResult result =
        record(dir.path, "--to 0.5 take.wav",
               "env \"ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0\" strace -o trace -y -e "
               "trace=fsync -e inject=fsync:error=EIO:when=2");
    const std::string folder = fs::canonical(dir.path).string();
    std::vector<std::string> injected;
    for (const std::string& line : splitLines(readFile(dir / "trace"))) {
        if (line.find("INJECTED") != std::string::npos) {
            injected.push_back(line);
        }
    }
    ASSERT_EQ(injected.size(), 1u) << readFile(dir / "trace");
    ASSERT_NE(injected[0].find("<" + folder + ">"), std::string::npos) << injected[0];

    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = programLines(splitLines(result.err));
    ASSERT_EQ(lines.size(), 2u) << result.err;
    EXPECT_EQ(lines[0], "orbelle-record: take.wav is in place, but its folder could not be "
                        "flushed to the disk: Input/output error");
    EXPECT_EQ(lines[1].rfind("orbelle-record: wrote take.wav, ", 0), 0u);
    EXPECT_EQ(readWav(dir / "take.wav").samples.size(), 2u * 30 * 800);
    EXPECT_EQ(namesBeginning(dir.path, "take.wav"), std::set<std::string>{"take.wav"});
}

// A file that cannot be written is the recorder's own line with the system's reason, a video's
// as a sound track's, said before the show runs. Missing folders are made, as the capture tool
// makes them.
TEST(Recorder, AFileThatCannotBeWrittenIsOneLineWithTheReasonAndMissingFoldersAreMade) {
    ScratchDir dir;
    writeShowFixture(dir.path, ShowFixture{});
    writeFile(dir / "plain", "a file, not a folder\n");
    const struct {
        std::string arguments;
        std::string file;
        std::string line; // empty: written
    } cases[] = {
        {"--to 0.2", "plain/a.wav", "orbelle-record: unable to write plain/a.wav: Not a directory"},
        {"--size 320x180 --to 0.2", "plain/a.mp4",
         "orbelle-record: unable to write plain/a.mp4: Not a directory"},
        {"--to 0.2", "out/new/a.wav", ""},
        {"--size 320x180 --to 0.2", "out/x.mp4", ""},
    };
    for (const auto& [arguments, file, line] : cases) {
        SCOPED_TRACE(file);
        const ProcessResult result = record(dir.path, arguments + " " + file);
        const std::vector<std::string> lines = programLines(splitLines(result.err));
        ASSERT_FALSE(lines.empty());
        if (line.empty()) {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(lines.back().rfind("orbelle-record: wrote " + file + ", ", 0), 0u)
                << result.err;
            EXPECT_TRUE(fs::is_regular_file(dir / file));
        } else {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(lines, std::vector<std::string>{line}) << result.err;
        }
    }
}

// A read-only folder, made one for the recorder alone by a mount of its own (root writes into a
// folder whatever its permissions say).
TEST(Recorder, AReadOnlyFolderIsOneLineWithTheReasonForAVideoAsForASoundTrack) {
    if (runCommand("unshare -m true").status != 0) {
        GTEST_SKIP() << "no mount namespace to make a read-only folder in";
    }
    ScratchDir dir;
    writeShowFixture(dir.path, ShowFixture{});
    fs::create_directories(dir / "ro");
    for (const std::string file : {"ro/a.wav", "ro/a.mp4"}) {
        SCOPED_TRACE(file);
        const std::string recorder =
            quote(ORBELLE_RECORD) + " --size 320x180 --to 0.2 " + quote(file);
        const ProcessResult result = runCommand(
            "cd " + quote(dir.path) + " && timeout 280 unshare -m sh -c " +
            quote("mount --bind ro ro && mount -o remount,bind,ro ro && exec " + recorder));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(programLines(splitLines(result.err)),
                  std::vector<std::string>{"orbelle-record: unable to write " + file +
                                           ": Read-only file system"})
            << result.err;
        EXPECT_TRUE(fs::is_empty(dir / "ro"));
    }
}

} // namespace
