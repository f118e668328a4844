// The whole show end to end: the real program on a small fixture in a scratch folder, with its
// bounce log, its sound recorded by OpenAL's wave writer and its end by itself; and the capture
// tool on a show whose sprites are partly missing, with frames it cannot write, and under a plain
// xvfb-run.
#include "support/ShowFixture.hpp"
#include "support/TestSupport.hpp"

#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

struct ShowRun {
    ProcessResult result;
    std::vector<std::int16_t> samples; // mono
};

// The show played full screen on a small screen of its own: only its log and sound are checked.
ShowRun runShow(const ShowFixture& fixture) {
    ScratchDir dir;
    writeShowFixture(dir.path, fixture);
    const std::string wav = dir / "sound.wav";
    writeFile(dir / "alsoft.conf", waveRecorderConfig(wav));
    const XvfbServer server(smallScreen);
    ShowRun run;
    run.result = runCommand("cd " + quote(dir.path) + " && DISPLAY=" + server.display +
                            " ALSOFT_CONF=" + quote(dir / "alsoft.conf") + " timeout 280 " +
                            quote(ORBELLE_BINARY));
    run.samples = recordedSamples(wav);
    return run;
}

// Every floor bounce writes "bouncing!" and then the new speed; each ball bounces 30 times and,
// as tall as the fixture's, first bounces at 24 * 0.8 pixels per second.
void expectBounceLog(const std::string& out) {
    const std::vector<std::string> lines = splitLines(out);
    ASSERT_EQ(lines.size(), 2u * 210u);
    const std::string speedPrefix = "yspeed is now ";
    for (std::size_t bounce = 0; bounce < 210; ++bounce) {
        EXPECT_EQ(lines[2 * bounce], "bouncing!") << "bounce " << bounce;
        const std::string& speed = lines[2 * bounce + 1];
        EXPECT_EQ(speed.rfind(speedPrefix, 0), 0u) << speed;
        if (bounce % 30 == 0) {
            EXPECT_EQ(speed, speedPrefix + "-19.2") << "first bounce of ball " << bounce / 30;
        }
    }
}

} // namespace

TEST(Show, RunsToItsEndWithTheBounceLogAndSoundDuringTheBalls) {
    ShowFixture fixture;
    fixture.config = R"({"fullscreen": true})";
    const ShowRun run = runShow(fixture);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectBounceLog(run.result.out);
    // The intro and the first four seconds of the ball scene are silent; the balls are heard.
    const std::size_t introEnd = 10 * recordingRate;
    ASSERT_GT(run.samples.size(), 16 * recordingRate);
    EXPECT_EQ(loudest(run.samples, 0, introEnd), 0);
    EXPECT_GT(loudest(run.samples, introEnd, run.samples.size()), 2000);
}

TEST(Show, RecordsSilenceWhenSoundIsOffInTheConfiguration) {
    ShowFixture fixture;
    fixture.config = R"({"fullscreen": true, "sound": false})";
    const ShowRun run = runShow(fixture);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    expectBounceLog(run.result.out);
    ASSERT_GT(run.samples.size(), 16 * recordingRate);
    EXPECT_EQ(loudest(run.samples, 0, run.samples.size()), 0);
}

// Without "pk1", "black" and every ball the show still runs with the same timing: the intro
// hands over on frame 695, the ball scene quits on its 241st frame (936) and one more frame ends
// the show.
TEST(Show, CaptureToolRunsAShowWithMissingSpritesToItsUsualEnd) {
    ScratchDir dir;
    ShowFixture fixture;
    fixture.withSound = false;
    fixture.leftOut = ballKeys;
    fixture.leftOut.push_back("pk1");
    fixture.leftOut.push_back("black");
    writeShowFixture(dir.path, fixture);

    const ProcessResult result =
        runCommand("cd " + quote(dir.path) + " && timeout 280 " + quote(ORBELLE_CAPTURE) +
                   " 9.0 shots/logo.png 15.61 shots/last.png 15.62 shots/never.png");

    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> errors = programLines(splitLines(result.err));
    for (const std::string key : {"pk1", "black", "mirel", "quade"}) {
        EXPECT_NE(std::find(errors.begin(), errors.end(),
                            "SpriteManager: Sprite with key " + key + " does not exist."),
                  errors.end())
            << key;
    }
    EXPECT_EQ(errors.back(), "orbelle-capture: the show ended after frame 937, before "
                             "shots/never.png");
    sf::Image logo;
    ASSERT_TRUE(logo.loadFromFile(dir / "shots/logo.png"));
    EXPECT_EQ(logo.getSize(), sf::Vector2u(1920, 1080));
    EXPECT_EQ(logo.getPixel(960, 540), logoBColour);
    EXPECT_EQ(logo.getPixel(859, 540), sf::Color::Black);
    sf::Image last;
    EXPECT_TRUE(last.loadFromFile(dir / "shots/last.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "shots/never.png"));
}

// A frame that cannot be written is one line with the system's reason; the other frames are
// still saved, and nothing is left where the failed one would have gone.
TEST(Show, CaptureToolSaysWhyAFrameCannotBeWritten) {
    ScratchDir dir;
    ShowFixture fixture;
    fixture.withSound = false;
    writeShowFixture(dir.path, fixture);
    writeFile(dir / "plain", "a file where a folder is asked for");
    std::filesystem::create_directory(dir / "locked");
    const ProcessResult result =
        runCommand("cd " + quote(dir.path) + " && timeout 280 " + quote(ORBELLE_CAPTURE) +
                   " 0.1 plain/shot.png 0.1 locked 0.2 kept.png");

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(splitLines(result.err),
              (std::vector<std::string>{
                  "orbelle-capture: unable to write plain/shot.png: Not a directory",
                  "orbelle-capture: unable to write locked: Is a directory"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "kept.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "plain"));
}

// A fresh X server started without -noreset, as xvfb-run starts it, resets itself when its last
// client leaves. The display check's connection must not be that client, or the graphics library
// connects during the reset and the process aborts; it did in about one run of three.
TEST(Show, CaptureToolRunsUnderAPlainXvfbRunEveryTime) {
    ScratchDir dir;
    ShowFixture fixture;
    fixture.withSound = false;
    writeShowFixture(dir.path, fixture);
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        const ProcessResult result = runCommand("cd " + quote(dir.path) + " && xvfb-run -a " +
                                                quote(ORBELLE_CAPTURE) + " 0.1 shot.png");
        EXPECT_EQ(result.status, 0) << result.err;
    }
}
