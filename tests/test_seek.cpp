// Going to a moment of the show without drawing the frames before it, against drawing every
// frame: the driver's seekFrame in this process (the pictures at moments of both scenes, the
// bounce log, the error lines and the frames the sounds start in), and orbelle-record's --from
// (its sound track and bounce log against a whole recording's).
#include "app/App.hpp"
#include "app/Driver.hpp"
#include "assets/SoundManager.hpp"
#include "assets/TextureManager.hpp"
#include "scenes/BallScene.hpp"
#include "support/ShowFixture.hpp"
#include "support/TestSupport.hpp"

#include <SFML/Graphics.hpp>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// ----- seekFrame against drawing every frame

// The frames run so far by whichever run is going on, and the frame each sound started in.
const long* framesRun = nullptr;
std::vector<long> soundFrames;

void noteSoundStart(const std::string&, const SoundEntry&) {
    soundFrames.push_back(*framesRun + 1);
}

// What a run of the show wrote, and the frame each of its sounds started in.
struct RunLog {
    std::vector<std::string> out;
    std::vector<std::string> err;
    std::vector<long> sounds;
};

RunLog logOf(const std::function<void()>& run) {
    RunLog log;
    soundFrames.clear();
    log.out = stdoutLinesOf([&] { log.err = stderrLinesOf(run); });
    log.sounds = soundFrames;
    return log;
}

// The fixture show with its bounce sound, loaded as the tools load it: no audio device, every
// sound start heard.
class Seeking : public testing::Test {
  protected:
    void SetUp() override {
        if (TextureManager::exists("pk1")) {
            GTEST_SKIP() << "another test in this process registered the show's keys first; run "
                            "this test alone, as ctest does";
        }
        writeShowFixture(dir.path, ShowFixture{});
        audioOutput = AudioOutput::Offline;
        soundStartHook = noteSoundStart;
        ScopedCwd cwd(dir.path);
        stderrLinesOf(loadAssets);
    }
    void TearDown() override { soundStartHook = nullptr; }

    ScratchDir dir;
};

// The frame as the renderer holds it, alpha included.
sf::Image pictureOf(const sf::RenderTexture& target) {
    return target.getTexture().copyToImage();
}

// The fixture's intro: steps at frames 91, 332, 393 and 634, the hand-over in 695; the ball
// scene fades in over 2 s from frame 696, and its first ball bounces in its first frame. The
// frames compared are drawn at full size; the others, drawn into one pixel, make all their
// draws as well, so the show goes on as when every frame is drawn at full size.
TEST_F(Seeking, FramesLogAndSoundsEqualDrawingEveryFrameForwardsBackwardsAndPastTheEnd) {
    std::map<long, const char*> moments = {
        {100, "the first logo fading in"}, {360, "the first logo fading out"},
        {500, "the second logo shown"},    {695, "the intro's last frame, handing over"},
        {760, "the ball scene fading in"},
    };
    std::map<long, sf::Image> drawn;
    long drawnFrames = 0;
    long firstBounce = 0;
    framesRun = &drawnFrames;
    sf::RenderTexture target;
    sf::RenderTexture pixel;
    ASSERT_TRUE(createFrameTarget(target));
    ASSERT_TRUE(pixel.create(1, 1));
    // Notes the moments the show's own events make as they come, so the first time through
    // finds them and the second draws them.
    const auto drawEveryFrame = [&] {
        resetShow();
        drawnFrames = 0;
        return logOf([&] {
            while (running) {
                const int ballBefore = ballScene.currentBall;
                const bool compared = moments.count(drawnFrames + 1) != 0;
                stepFrame(compared ? target : pixel, fixedStep);
                drawnFrames += 1;
                if (compared) {
                    drawn[drawnFrames] = pictureOf(target);
                }
                if (firstBounce == 0 && !soundFrames.empty()) {
                    firstBounce = drawnFrames;
                    moments.emplace(firstBounce, "the first bounce");
                    moments.emplace(firstBounce + 40, "the first ball 40 frames later");
                }
                if (ballBefore == 0 && ballScene.currentBall == 1) {
                    moments.emplace(drawnFrames, "the second ball taking over");
                }
                if (!running) {
                    moments.emplace(drawnFrames, "the show's last frame");
                }
            }
        });
    };
    drawEveryFrame();
    const RunLog everyFrame = drawEveryFrame();
    ASSERT_EQ(moments.size(), 9u);
    ASSERT_EQ(drawn.size(), moments.size());
    ASSERT_FALSE(everyFrame.out.empty());

    resetShow();
    Replay replay;
    ASSERT_TRUE(createReplay(replay));
    framesRun = &replay.frame;
    // What the seeks reached, looked at once the output is no longer captured.
    std::map<long, long> reached;
    std::map<long, sf::Image> sought;
    long pastTheEnd = 0;
    const RunLog seeking = logOf([&] {
        for (const auto& entry : drawn) {
            seekFrame(replay, entry.first);
            reached[entry.first] = replay.frame;
            sought[entry.first] = pictureOf(replay.picture);
        }
        seekFrame(replay, drawnFrames + 100);
        pastTheEnd = replay.frame;
    });
    for (const auto& [frame, picture] : drawn) {
        EXPECT_EQ(reached[frame], frame) << moments[frame];
        EXPECT_TRUE(samePixels(sought[frame], picture)) << moments[frame];
    }
    // Past the end it stays on the last frame, and runs nothing more.
    EXPECT_EQ(pastTheEnd, drawnFrames);
    EXPECT_EQ(seeking.out, everyFrame.out);
    EXPECT_EQ(seeking.err, everyFrame.err);
    EXPECT_EQ(seeking.sounds, everyFrame.sounds);

    // Going back replays the show from its start.
    for (const long frame : {100L, firstBounce}) {
        logOf([&] { seekFrame(replay, frame); });
        EXPECT_EQ(replay.frame, frame);
        EXPECT_TRUE(samePixels(pictureOf(replay.picture), drawn[frame])) << moments[frame];
    }
}

// ----- orbelle-record --from against a whole recording

ProcessResult record(const std::string& dir, const std::string& arguments) {
    return runCommand("cd " + quote(dir) + " && timeout 280 " + quote(ORBELLE_RECORD) + " " +
                      arguments);
}

// The samples of the frames from first up to last, both counted from 1, of a whole track.
std::vector<std::int16_t> framesOf(const std::vector<std::int16_t>& track, long first, long last) {
    const std::size_t perFrame = 2 * 800;
    const std::size_t from = static_cast<std::size_t>(first - 1) * perFrame;
    const std::size_t to = std::min(track.size(), static_cast<std::size_t>(last) * perFrame);
    return std::vector<std::int16_t>(track.begin() + static_cast<long>(from),
                                     track.begin() + static_cast<long>(to));
}

// A bounce sound of 0.5 s, longer than most gaps between the fixture's bounces, so a stretch
// starts in the sound of a bounce before it; every sample tells how far into the sound it is.
std::vector<std::int16_t> longRamp() {
    std::vector<std::int16_t> samples;
    for (std::int16_t i = 0; i < 24000; ++i) {
        samples.push_back(static_cast<std::int16_t>(1000 + i));
        samples.push_back(static_cast<std::int16_t>(-1000 - i));
    }
    return samples;
}

TEST(RecorderFrom, TrackAndLogAreTheSameStretchOfAWholeRecording) {
    ScratchDir dir;
    ShowFixture fixture;
    fixture.bounceSamples = longRamp();
    writeShowFixture(dir.path, fixture);
    const ProcessResult whole = record(dir.path, "whole.wav");
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::vector<std::int16_t> track = readWav(dir / "whole.wav").samples;
    const long frames = static_cast<long>(track.size() / 1600);
    ASSERT_GT(frames, 2000);

    // The log of a stretch is that of the frames run for it: those of a recording from the start
    // to its end.
    const struct {
        double from;
        double to; // 0: the show's end
    } cases[] = {{20.0, 0.0}, {16.5, 30.0}, {45.0, 0.0}};
    for (const auto& stretch : cases) {
        const std::string to = stretch.to > 0.0 ? "--to " + std::to_string(stretch.to) + " " : "";
        SCOPED_TRACE("--from " + std::to_string(stretch.from) + " " + to);
        const ProcessResult part =
            record(dir.path, "--from " + std::to_string(stretch.from) + " " + to + "part.wav");
        ASSERT_EQ(part.status, 0) << part.err;
        const ProcessResult fromStart = to.empty() ? whole : record(dir.path, to + "start.wav");
        ASSERT_EQ(fromStart.status, 0) << fromStart.err;
        EXPECT_EQ(part.out, fromStart.out);
        EXPECT_NE(part.out.find("bouncing!"), std::string::npos);

        const long first = frameShowing(stretch.from);
        const long last = to.empty() ? frames : frameShowing(stretch.to) - 1;
        const std::vector<std::int16_t> samples = readWav(dir / "part.wav").samples;
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(last - first + 1) * 1600);
        EXPECT_TRUE(samples == framesOf(track, first, last));
        EXPECT_GT(samples.front(), 1000) << "no sound carried over from before the stretch";
    }
}

} // namespace
