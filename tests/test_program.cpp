// The real program end to end, each test on a private X server in a scratch working folder:
// how it ends (Escape, a close request, by itself), what start-up reports, and what it says
// on machines without a display or a sound device.
#include "support/ShowFixture.hpp"
#include "support/TestSupport.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
// After every other header: Xlib's macros.
#include "support/XSupport.hpp"

namespace {

const std::string program = ORBELLE_BINARY;

std::string onDisplay(const XvfbServer& server, const std::string& command) {
    return "env DISPLAY=" + server.display + " " + command;
}

long countOf(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

TEST(ProgramTest, HeldEscapeEndsItAfterTheFirstFrame) {
    XvfbServer server;
    ScratchDir dir;
    writeFile(dir / "config.json", R"({"sound": false})");
    // The server keeps its keyboard state between clients because it runs with -noreset.
    ASSERT_EQ(runCommand(onDisplay(server, "xdotool keydown Escape")).status, 0);

    ChildProcess child(onDisplay(server, quote(program)), dir.path);
    const ProcessResult result = child.wait(60);

    EXPECT_EQ(result.status, 0) << result.err;
    const auto lines = programLines(splitLines(result.err));
    // The first frame ran its scene: the intro asked for its logos once.
    EXPECT_EQ(countOf(lines, "SpriteManager: Sprite with key pk1 does not exist."), 1);
    // It never got as far as the ball scene.
    EXPECT_EQ(countOf(lines, "SpriteManager: Sprite with key mirel does not exist."), 0);
}

TEST(ProgramTest, CloseRequestEndsItAndTheWindowIsTheShowsOwn) {
    ScratchDir dir;
    writeFile(dir / "config.json", R"({"sound": false})");
    ProgramOnScreen run("1920x1080x24", quote(program), dir.path);
    Display* display = run.display;
    ASSERT_NE(display, nullptr);
    const Window window = run.window;
    ASSERT_NE(window, 0u) << "no window titled \"Vantor - Orbelle\"";
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 1920);
    EXPECT_EQ(attributes.height, 1080);

    // Several requests queued at once are all taken in one frame.
    requestClose(display, window);
    requestClose(display, window);
    requestClose(display, window);
    const ProcessResult result = run.child->wait(30);

    EXPECT_EQ(result.status, 0) << result.err;
}

TEST(ProgramTest, WithNothingBesideItStartUpReportsEachMissingPieceAndTheShowEndsByItself) {
    XvfbServer server;
    ScratchDir dir;
    ChildProcess child(onDisplay(server, quote(program)), dir.path);
    const ProcessResult result = child.wait(120);

    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> expected = {
        "Config.json missing.",
        "TextureManager: Unable to open file assets/textures.json.",
        "SpriteManager: Unable to open file assets/sprites.json.",
        "SoundManager: Unable to open file assets/sounds.json.",
        "unable to load the shader",
        "SpriteManager: Sprite with key black does not exist.",
        "SpriteManager: Sprite with key pk1 does not exist.",
        "SpriteManager: Sprite with key pk2 does not exist.",
        "SpriteManager: Sprite with key black does not exist.",
        "SpriteManager: Sprite with key mirel does not exist.",
        "SpriteManager: Sprite with key tosk does not exist.",
        "SpriteManager: Sprite with key vantor does not exist.",
        "SpriteManager: Sprite with key greets does not exist.",
        "SpriteManager: Sprite with key fennick does not exist.",
        "SpriteManager: Sprite with key grumbel does not exist.",
        "SpriteManager: Sprite with key quade does not exist.",
    };
    EXPECT_EQ(programLines(splitLines(result.err)), expected);
    EXPECT_EQ(result.out, "");
}

TEST(ProgramTest, MissingShaderIsReportedOnceAndTheShowGoesOn) {
    XvfbServer server;
    ScratchDir dir;
    writeFile(dir / "config.json", R"({"sound": false})");
    writeFile(dir / "assets/shaders/passthrough.vert",
              "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n");
    ChildProcess child(onDisplay(server, quote(program)), dir.path);
    const ProcessResult result = child.wait(120);

    EXPECT_EQ(result.status, 0) << result.err;
    const auto lines = splitLines(result.err);
    EXPECT_EQ(countOf(lines, "unable to load the shader"), 1);
    // The show reached the ball scene after the shader failed.
    EXPECT_EQ(countOf(lines, "SpriteManager: Sprite with key quade does not exist."), 1);
}

const std::string vsyncLine = "Setting vertical sync not supported";

// OpenAL's null backend: a device that plays nowhere, as on a desktop with a sound card.
std::string writeNullAudioConfig(const ScratchDir& dir) {
    writeFile(dir / "alsoft.conf", "[general]\ndrivers = null\n");
    return dir / "alsoft.conf";
}

// Typed as orbelle, found on the PATH.
TEST(ProgramTest, WithoutADisplayItSaysSoOnOneLineAndFails) {
    ScratchDir dir;
    const std::string folder = std::filesystem::path(program).parent_path().string();
    const ProcessResult result = runCommand("cd " + quote(dir.path) + " && PATH=" + quote(folder) +
                                            ":\"$PATH\" env -u DISPLAY orbelle");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(splitLines(result.err),
              std::vector<std::string>{"orbelle needs a display: set DISPLAY, or run it under "
                                       "Xvfb (xvfb-run -a orbelle)."});
    EXPECT_EQ(result.out, "");
}

// The command line of the program on a headless machine: no sound card, no sound server, no
// OpenAL configuration.
std::string withoutSoundDevice(const ScratchDir& home, const std::string& command) {
    return "env -u ALSOFT_CONF -u ALSOFT_DRIVERS -u XDG_RUNTIME_DIR -u PULSE_SERVER HOME=" +
           quote(home.path) + " " + command;
}

// The bundled show says so once and plays on silently past its first bounce.
TEST(ProgramTest, WithoutASoundDeviceTheBundledShowWritesOneLine) {
    XvfbServer server("1366x768x24");
    ScratchDir home;
    ChildProcess child(withoutSoundDevice(home, onDisplay(server, quote(program))),
                       ORBELLE_SOURCE_DIR);
    const bool bounced = waitForText(child, "out", "bouncing!", 60);
    ASSERT_TRUE(bounced && !child.finished()) << readFile(child.capture / "err");
    // The window has the focus on a bare server, so the held key ends the show.
    ASSERT_EQ(runCommand(onDisplay(server, "xdotool keydown Escape")).status, 0);
    const ProcessResult result = child.wait(30);

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(
        splitLines(result.err),
        (std::vector<std::string>{vsyncLine, "SoundManager: No audio device, sounds are off."}));
}

// The sound manifest is still read and checked: the line comes once, with the first sound that
// decodes, after the lines of those that do not, and the same whether sound is on or off.
TEST(ProgramTest, WithoutASoundDeviceEverySoundIsStillCheckedAndTheLineComesOnce) {
    for (const char* config : {"{}", R"({"sound": false})"}) {
        SCOPED_TRACE(config);
        XvfbServer server;
        ScratchDir dir;
        ScratchDir home;
        writeFile(dir / "config.json", config);
        writeFile(dir / "broken.wav", "not a sound");
        makeWav(dir / "one.wav", 0.1f);
        makeWav(dir / "two.wav", 0.1f);
        // Entries are walked in key order.
        writeFile(dir / "assets/sounds.json", R"({"sounds": {
            "a-broken": {"file": "broken.wav"},
            "b-missing": {"file": "missing.wav"},
            "c-one": {"file": "one.wav"},
            "d-two": {"file": "two.wav", "instances": 3},
            "e-broken": {"file": "broken.wav"}
        }})");
        ASSERT_EQ(runCommand(onDisplay(server, "xdotool keydown Escape")).status, 0);
        ChildProcess child(withoutSoundDevice(home, onDisplay(server, quote(program))), dir.path);
        const ProcessResult result = child.wait(60);

        EXPECT_EQ(result.status, 0) << result.err;
        const std::vector<std::string> lines = programLines(splitLines(result.err));
        const std::vector<std::string> soundLines(
            std::find(lines.begin(), lines.end(),
                      "SpriteManager: Unable to open file assets/sprites.json.") +
                1,
            std::find(lines.begin(), lines.end(), "unable to load the shader"));
        EXPECT_EQ(soundLines, (std::vector<std::string>{
                                  "SoundManager: Unable to load file broken.wav.",
                                  "SoundManager: Unable to load file missing.wav.",
                                  "SoundManager: No audio device, sounds are off.",
                                  "SoundManager: Unable to load file broken.wav.",
                              }));
    }
}

// With a sound device the audio library is left nothing to complain about at exit, however the
// show ends. Played full screen on a small screen: what it shows is not looked at.
TEST(ProgramTest, WithASoundDeviceANormalEndWritesNothing) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "ended by Escape" : "ended by itself");
        XvfbServer server(smallScreen);
        ScratchDir dir;
        ShowFixture fixture;
        fixture.config = R"({"fullscreen": true})";
        writeShowFixture(dir.path, fixture);
        ChildProcess child("env ALSOFT_CONF=" + quote(writeNullAudioConfig(dir)) + " " +
                               onDisplay(server, quote(program)),
                           dir.path);
        if (escape) {
            Display* display = openTestDisplay(server.display);
            ASSERT_NE(display, nullptr);
            ASSERT_NE(waitForWindow(display, "Vantor - Orbelle", child), 0u);
            XCloseDisplay(display);
            ASSERT_EQ(runCommand(onDisplay(server, "xdotool keydown Escape")).status, 0);
        }
        const ProcessResult result = child.wait(120);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(splitLines(result.err), std::vector<std::string>{vsyncLine});
        // Only the run that went to its end logged the balls' bounces.
        EXPECT_EQ(result.out.empty(), escape);
    }
}

// Escape typed into another program in front of the show is that program's.
TEST(ProgramTest, EscapeCountsOnlyWhileTheShowsWindowHasTheFocus) {
    ScratchDir dir;
    writeFile(dir / "config.json", R"({"sound": false})");
    ProgramOnScreen run("1920x1080x24", quote(program), dir.path);
    ASSERT_NE(run.window, 0u);
    const XvfbServer& server = *run.server;
    // The focus is taken once the show runs its frames (its first asks for the intro's logos),
    // so nothing in its start-up can hand the focus back.
    ASSERT_TRUE(waitForText(*run.child, "err", "pk1 does not exist", 60));
    {
        FocusThief editor(run.display);
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(run.display, &focused, &revert);
        ASSERT_EQ(focused, editor.window) << "the other window did not get the focus";
        ASSERT_EQ(runCommand(onDisplay(server, "xdotool keydown Escape")).status, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_FALSE(run.child->finished()) << "Escape in another window ended the show";
        ASSERT_EQ(runCommand(onDisplay(server, "xdotool keyup Escape")).status, 0);
    }
    XSetInputFocus(run.display, run.window, RevertToParent, CurrentTime);
    XSync(run.display, False);
    ASSERT_EQ(runCommand(onDisplay(server, "xdotool keydown Escape")).status, 0);
    const ProcessResult result = run.child->wait(30);
    EXPECT_EQ(result.status, 0) << result.err;
}

} // namespace
