// The command lines of the program and the tools: --help and --version, wrong arguments, the
// frame a show time names, and the program's options for one run against a config.json that
// says the opposite.
#include "app/App.hpp"
#include "app/Config.hpp"
#include "app/Driver.hpp"
#include "app/RunOptions.hpp"
#include "assets/SoundManager.hpp"
#include "support/ShowFixture.hpp"
#include "support/TestSupport.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <vector>
// After every other header: Xlib's macros.
#include "support/XSupport.hpp"

namespace {

struct Program {
    const char* name;
    const char* path;
};

const Program programs[] = {{"orbelle", ORBELLE_BINARY},
                            {"orbelle-preview", ORBELLE_PREVIEW},
                            {"orbelle-record", ORBELLE_RECORD},
                            {"orbelle-capture", ORBELLE_CAPTURE}};

// Runs the program without a display in a scratch folder. A program that tried to open a window
// would say it needs a display and exit with status 1.
ProcessResult runWithoutDisplay(const Program& program, const std::string& arguments) {
    ScratchDir dir;
    return runCommand("cd " + quote(dir.path) + " && env -u DISPLAY " + quote(program.path) + " " +
                      arguments);
}

// -h is --help.
TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputWithoutADisplay) {
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        const ProcessResult help = runWithoutDisplay(program, "--help");
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_EQ(help.out.rfind(std::string("usage: ") + program.name + " ", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "");
        const ProcessResult h = runWithoutDisplay(program, "-h");
        EXPECT_EQ(h.status, 0) << h.err;
        EXPECT_EQ(h.out, help.out);
        EXPECT_EQ(h.err, "");

        const ProcessResult version = runWithoutDisplay(program, "--version");
        EXPECT_EQ(version.status, 0) << version.err;
        EXPECT_EQ(version.out, std::string(program.name) + " " ORBELLE_VERSION "\n");
        EXPECT_EQ(version.err, "");
    }
}

struct WrongLine {
    std::size_t program; // index in programs
    const char* arguments;
    const char* problem; // the line on standard error after "NAME: "
};

const WrongLine wrongLines[] = {
    {0, "--bogus", "unknown option '--bogus'"},
    {0, "-v", "unknown option '-v'"},
    {0, "--no-sound --verbose --help", "unknown option '--verbose'"},
    {0, "--fullscreen --window", "--fullscreen and --window cannot both be given"},
    {0, "--window --no-vsync --fullscreen", "--fullscreen and --window cannot both be given"},
    {0, "my-intro", "unexpected argument 'my-intro'"},
    {0, "--check one two", "unexpected argument 'two'"},
    {0, "--check --no-sound", "--check plays nothing and takes no other option"},
    {0, "--check --no-vsync", "--check plays nothing and takes no other option"},
    {0, "--fullscreen --check", "--check plays nothing and takes no other option"},
    {0, "--window --check my-intro", "--check plays nothing and takes no other option"},
    {1, "--bogus", "unknown option '--bogus'"},
    {1, "--at", "--at needs a show time"},
    {1, "--at soon", "not a show time: soon"},
    {1, "--at -2", "not a show time: -2"},
    {1, "--at 2 my-intro", "unexpected argument 'my-intro'"},
    {2, "--bogus show.mp4", "unknown option '--bogus'"},
    {2, "", "no FILE given"},
    {2, "--from 5", "no FILE given"},
    {2, "show.mp4 --to", "--to needs a show time"},
    {2, "--from soon show.mp4", "not a show time: soon"},
    {2, "one.mp4 two.mp4", "one FILE only, not also two.mp4"},
    {2, "show.avi", "the file's name must end in .mp4 or .wav"},
    {2, "show.mp4.avi", "the file's name must end in .mp4 or .wav"},
    // Extensions in any letter case: past the name, the next check speaks.
    {2, "--from 5 --to 2 show.WAV", "--to must come after --from"},
    {2, "--size 1365x768 show.Mp4", "a video's width and height must be even, not 1365x768"},
    {2, "--from 5 --to 2 show.wav", "--to must come after --from"},
    {2, "--from 20 --to 20.01 show.wav", "--to must come after --from"}, // both frame 1201
    {2, "show.mp4 --size", "--size needs a size"},
    {2, "--size 1366x768x2 show.mp4",
     "--size takes WIDTHxHEIGHT, from 320x180 to 7680x4320, not 1366x768x2"},
    {2, "--size 1365x768 show.mp4", "a video's width and height must be even, not 1365x768"},
    {3, "--bogus 3.0 shot.png", "unknown option '--bogus'"},
    {3, "", "no TIME and FILE given"},
    {3, "3.0 a.png 4.0", "no FILE after the time 4.0"},
    {3, "soon shot.png", "not a show time: soon"},
    {3, "--size 100x100 3.0 shot.png",
     "--size takes WIDTHxHEIGHT, from 320x180 to 7680x4320, not 100x100"},
};

// The usage line that follows is the first line of --help, which the last line points to.
TEST(CommandLine, AWrongArgumentIsOneLineNamingItThenTheUsageAndStatus2) {
    for (const WrongLine& wrong : wrongLines) {
        const Program& program = programs[wrong.program];
        SCOPED_TRACE(std::string(program.name) + " " + wrong.arguments);
        const ProcessResult result = runWithoutDisplay(program, wrong.arguments);
        const std::string help = runWithoutDisplay(program, "--help").out;
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string(program.name) + ": " + wrong.problem + "\n" +
                                  help.substr(0, help.find('\n') + 1) + "Try '" + program.name +
                                  " --help' for more information.\n");
    }
}

// The frame on screen at a time is the one that appeared at or before it: frame n appears at
// (n - 1) / 60 s. Times as people type them, whole seconds in particular, and decimals of a
// frame's start name that frame.
TEST(ShowTime, NamesTheFrameOnScreenAtThatMoment) {
    const std::pair<const char*, long> table[] = {
        {"0", 1},
        {"0.0166", 1},               // before the second frame appears
        {"0.0166667", 2},            // 1/60, rounded
        {"0.016666", 2},             // 1/60, cut less than a microsecond short
        {"0.016666666666666666", 2}, // 1/60 to a double's precision
        {"19.999", 1200},            // 20 - 1 ms
        {"20", 1201},                // what a video shows at 20 s
        {"20.0", 1201},
        {"20.000000000", 1201},
        {"20.001", 1201}, // 20 + 1 ms
        {"20.0166", 1201},
        {"20.016667", 1202},
        {"36000", 2160001}, // ten hours, the latest time the tools take
    };
    for (const auto& [text, frame] : table) {
        double seconds = 0.0;
        ASSERT_TRUE(parseShowTime(text, seconds)) << text;
        EXPECT_EQ(frameShowing(seconds), frame) << text;
    }
    // Every frame of ten hours by the moment it appears, written in full and to the
    // microsecond (whole seconds among them: "20", "20.000000"), and a millisecond before it.
    for (long frame = 1; frame <= 2160001; ++frame) {
        const double start = (frame - 1) / 60.0;
        for (const char* form : {"%.17g", "%.6f"}) {
            char text[40];
            std::snprintf(text, sizeof text, form, start);
            double seconds = 0.0;
            ASSERT_TRUE(parseShowTime(text, seconds));
            ASSERT_EQ(frameShowing(seconds), frame) << text;
        }
        if (frame > 1) {
            ASSERT_EQ(frameShowing(start - 0.001), frame - 1) << frame;
        }
    }
}

struct OptionsCase {
    const char* name;
    const char* config;
    std::vector<std::string> arguments;
    bool fullscreen;
    bool vsync;
    bool muted;
};

const OptionsCase optionsCases[] = {
    {"none keep the configuration's settings",
     R"({"fullscreen": true, "sound": false, "vsync": false})",
     {},
     true,
     false,
     true},
    {"fullscreen", R"({"fullscreen": false})", {"--fullscreen"}, true, true, false},
    {"window", R"({"fullscreen": true})", {"--window"}, false, true, false},
    {"no sound", R"({"sound": true})", {"--no-sound"}, false, true, true},
    {"no vsync", R"({"vsync": true})", {"--no-vsync"}, false, false, false},
    {"each leaves the others alone",
     R"({"fullscreen": true, "sound": false, "vsync": false})",
     {"--no-vsync", "--no-sound"},
     true,
     false,
     true},
    {"all at once",
     R"({"fullscreen": false, "sound": true, "vsync": true})",
     {"--no-sound", "--fullscreen", "--no-vsync"},
     true,
     false,
     true},
};

std::map<std::string, std::string> filesUnder(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[entry.path().string()] = readFile(entry.path().string());
        }
    }
    return files;
}

// In a folder without a show the tools stop before anything opens: no window, no file and no
// encoder, just the line the launcher writes for such a folder, with the folder's full path.
TEST(CommandLine, TheToolsRefuseAFolderWithoutAShowInOneLine) {
    const struct {
        std::size_t program; // index in programs
        const char* arguments;
    } cases[] = {{1, ""}, {1, "--at 3"}, {2, "x.mp4"}, {2, "--from 2 x.wav"}, {3, "3.0 x.png"}};
    for (const auto& c : cases) {
        const Program& program = programs[c.program];
        SCOPED_TRACE(std::string(program.name) + " " + c.arguments);
        ScratchDir dir;
        // A config alone is not a show, nor a file named assets.
        writeFile(dir / "config.json", "{}");
        writeFile(dir / "assets", "");
        const ProcessResult result = runCommand("cd " + quote(dir.path) + " && timeout 30 " +
                                                quote(program.path) + " " + c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(splitLines(result.err),
                  std::vector<std::string>{std::string(program.name) + ": no show in '" +
                                           std::filesystem::canonical(dir.path).string() +
                                           "': it has no assets/ folder"});
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(filesUnder(dir.path).size(), 2u);
    }
}

// Without a display each program names itself and shows its own command line under Xvfb, the
// program as it was typed, with its folder, quoted for the shell where a word needs it, so that
// following it does what was asked. Here each is typed by a path into a folder of links.
TEST(CommandLine, WithoutADisplayEachProgramShowsItsOwnCommandUnderXvfb) {
    const struct {
        std::size_t program;
        const char* arguments;
        const char* command; // in the parentheses
    } cases[] = {
        {0, "", "xvfb-run -a 'my tools/orbelle'"},
        {0, "--no-sound --window", "xvfb-run -a 'my tools/orbelle' --no-sound --window"},
        {1, "--at 12.5", "xvfb-run -a 'my tools/orbelle-preview' --at 12.5"},
        {2, "show.mp4", "xvfb-run -a 'my tools/orbelle-record' show.mp4"},
        {2, "--size 3840x2160 'my intro.mp4'",
         "xvfb-run -a 'my tools/orbelle-record' --size 3840x2160 'my intro.mp4'"},
        {3, "3.0 \"it's.png\"", "xvfb-run -a 'my tools/orbelle-capture' 3.0 'it'\\''s.png'"},
    };
    for (const auto& c : cases) {
        const Program& program = programs[c.program];
        SCOPED_TRACE(std::string(program.name) + " " + c.arguments);
        ScratchDir dir;
        std::filesystem::create_directory(dir / "assets");
        std::filesystem::create_directory(dir / "my tools");
        std::filesystem::create_symlink(program.path,
                                        dir / ("my tools/" + std::string(program.name)));
        const ProcessResult result =
            runCommand("cd " + quote(dir.path) + " && env -u DISPLAY -u ORBELLE_LAUNCHER_DIR " +
                       quote(std::string("my tools/") + program.name) + " " + c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(splitLines(result.err),
                  std::vector<std::string>{std::string(program.name) +
                                           " needs a display: set DISPLAY, or run it under Xvfb (" +
                                           c.command + ")."});
        EXPECT_EQ(result.out, "");
    }
}

// The options put over what loadConfig read, as the program does before it opens its window.
TEST(RunOptions, OverrideWhatTheConfigurationSaysForThisRunAndWriteNothing) {
    for (const OptionsCase& c : optionsCases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        writeFile(dir / "config.json", c.config);
        ScopedCwd cwd(dir.path);
        fullscreen = false;
        vsyncEnabled = true;
        soundMuted = false;
        std::vector<char*> argv = {const_cast<char*>("orbelle")};
        for (const std::string& argument : c.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        RunOptions options;
        ASSERT_EQ(parseRunOptions(static_cast<int>(argv.size()), argv.data(), options),
                  Parsed::Run);

        loadConfig();
        applyRunOptions(options);

        EXPECT_EQ(fullscreen, c.fullscreen);
        EXPECT_EQ(vsyncEnabled, c.vsync);
        EXPECT_EQ(soundMuted, c.muted);
        EXPECT_EQ(readFile(dir / "config.json"), c.config);
    }
    fullscreen = false;
    vsyncEnabled = true;
    soundMuted = false;
}

// The real program on a 1366 x 768 screen: full screen is a window of the screen's size that
// bypasses the window manager; a window does not, and is as large as the screen holds with the
// picture's shape, the screen of a bare server having no frames to leave room for.
TEST(RunOptions, FullscreenAndWindowOverrideTheConfigurationOnScreen) {
    const struct {
        const char* config;
        const char* option;
        int width, height;
        bool overrideRedirect;
    } cases[] = {
        {R"({"fullscreen": false, "sound": false})", "--fullscreen", 1366, 768, true},
        {R"({"fullscreen": true, "sound": false})", "--window", 1365, 768, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        ScratchDir dir;
        ShowFixture fixture;
        fixture.withSound = false;
        fixture.config = c.config;
        writeShowFixture(dir.path, fixture);
        const auto before = filesUnder(dir.path);
        ProgramOnScreen run("1366x768x24", quote(ORBELLE_BINARY) + " " + c.option, dir.path);
        ASSERT_NE(run.window, 0u) << readFile(run.child->capture / "err");
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(run.display, run.window, &attributes));
        EXPECT_EQ(attributes.width, c.width);
        EXPECT_EQ(attributes.height, c.height);
        EXPECT_EQ(attributes.override_redirect != 0, c.overrideRedirect);

        requestClose(run.display, run.window);
        const ProcessResult result = run.child->wait(30);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(filesUnder(dir.path), before);
    }
}

// The fixture show first bounces 15.5 s in; the run is ended half a second after it.
TEST(RunOptions, NoSoundSilencesAShowWhoseConfigurationHasSound) {
    XvfbServer server;
    ScratchDir dir;
    ScratchDir audio;
    ShowFixture fixture;
    fixture.config = R"({"sound": true})";
    writeShowFixture(dir.path, fixture);
    writeFile(audio / "alsoft.conf", waveRecorderConfig(audio / "sound.wav"));
    ChildProcess child("env DISPLAY=" + server.display +
                           " ALSOFT_CONF=" + quote(audio / "alsoft.conf") + " " +
                           quote(ORBELLE_BINARY) + " --no-sound",
                       dir.path);
    ASSERT_TRUE(waitForText(child, "out", "bouncing!", 60)) << readFile(child.capture / "err");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(runCommand("env DISPLAY=" + server.display + " xdotool keydown Escape").status, 0);
    const ProcessResult result = child.wait(30);

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(dir / "config.json"), fixture.config);
    const std::vector<std::int16_t> samples = recordedSamples(audio / "sound.wav");
    ASSERT_GT(samples.size(), 15 * recordingRate);
    EXPECT_EQ(loudest(samples, 0, samples.size()), 0);
}

} // namespace
