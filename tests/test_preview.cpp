// The preview end to end, each test a real run of orbelle-preview in a scratch folder holding the
// fixture show, on a private X server with a 1920 x 1080 screen, where its window fills the
// screen. What it shows is checked against orbelle-capture's frames of the same show: where it
// starts, how the keys move it, and how an edit comes back at the same frame with the lines the
// show wrote over the picture.
#include "Preview.hpp"
#include "app/Driver.hpp"
#include "support/ShowFixture.hpp"
#include "support/TestSupport.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
// After every other header: Xlib's macros.
#include "support/XSupport.hpp"

namespace {

namespace fs = std::filesystem;

const std::string previewTitle = "Orbelle preview";

// A show time that the capture tool and the preview both read as the given frame: half a frame
// before it ends.
std::string timeOfFrame(long frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", (frame - 0.5) / 60.0);
    return text;
}

// The frame with the preview's error lines drawn over it, as the window must show them.
sf::Image withErrorLines(const sf::Image& frame, const std::vector<std::string>& lines) {
    sf::RenderTexture target;
    sf::Texture texture;
    sf::Font font;
    if (!target.create(frame.getSize().x, frame.getSize().y) || !texture.loadFromImage(frame) ||
        !font.loadFromFile(previewFontPath)) {
        ADD_FAILURE() << "cannot draw the expected picture";
        return frame;
    }
    target.clear();
    target.draw(sf::Sprite(texture), sf::RenderStates(sf::BlendNone));
    drawErrorLines(target, font, lines);
    target.display();
    return target.getTexture().copyToImage();
}

// The error box drawn over a white 1280 x 720 picture.
sf::Image errorBoxOver(const std::vector<std::string>& lines) {
    sf::RenderTexture target;
    sf::Font font;
    if (!target.create(1280, 720) || !font.loadFromFile(previewFontPath)) {
        ADD_FAILURE() << "cannot draw the error box";
        return sf::Image();
    }
    target.clear(sf::Color::White);
    drawErrorLines(target, font, lines);
    target.display();
    return target.getTexture().copyToImage();
}

// The heads-up line gives each frame the time it appears at, to the millisecond, and that time
// names the frame again, over ten hours of frames.
TEST(PreviewHeadsUp, TheTimeShownNamesTheFrameShown) {
    const std::pair<long, const char*> table[] = {
        {1, "0.000 s   frame 1   "},        {2, "0.017 s   frame 2   "},
        {1200, "19.984 s   frame 1200   "}, {1201, "20.000 s   frame 1201   "},
        {1202, "20.017 s   frame 1202   "},
    };
    for (const auto& [frame, start] : table) {
        EXPECT_EQ(headsUpLine(frame, 60.0, true).rfind(start, 0), 0u) << frame;
    }
    for (long frame = 1; frame <= 2160001; ++frame) {
        const std::string line = headsUpLine(frame, 60.0, false);
        double seconds = 0.0;
        ASSERT_TRUE(parseShowTime(line.substr(0, line.find(' ')).c_str(), seconds)) << line;
        ASSERT_EQ(frameShowing(seconds), frame) << line;
        ASSERT_NE(line.find(" s   frame " + std::to_string(frame) + "   "), std::string::npos)
            << line;
    }
}

// However many lines the show writes, the box stays at the bottom and leaves the top three
// fifths of the picture alone; a line written again, as each replay of the show does, is shown
// once, and blank lines not at all.
TEST(PreviewErrorBox, StaysInTheBottomOfThePictureAndShowsEachLineOnce) {
    std::vector<std::string> many;
    for (int i = 0; i < 200; ++i) {
        many.push_back("TextureManager: Unable to open file assets/images/logo" +
                       std::to_string(i) + ".png." +
                       std::string(static_cast<std::size_t>(i % 7) * 40, '!'));
    }
    const sf::Image crowded = errorBoxOver(many);
    const sf::IntRect drawn =
        boxOf(crowded, [](const sf::Color& c) { return c != sf::Color::White; });
    ASSERT_GT(drawn.width, 0);
    EXPECT_GE(drawn.top, 720 * 3 / 5);
    EXPECT_LE(drawn.left + drawn.width, 1280);

    const std::vector<std::string> once = {"SpriteManager: Sprite with key tosk does not exist.",
                                           "unable to load the shader"};
    const std::vector<std::string> again = {once[0], "", once[1], once[0], "   ", once[1]};
    EXPECT_TRUE(sameColours(errorBoxOver(again), errorBoxOver(once)));
    EXPECT_TRUE(sameColours(errorBoxOver({"", " "}), errorBoxOver({})));
    const sf::IntRect none =
        boxOf(errorBoxOver({}), [](const sf::Color& c) { return c != sf::Color::White; });
    EXPECT_EQ(none.width, 0) << "a box without lines";
}

// Bytes this process has read from files so far.
std::uint64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string field;
    std::uint64_t value = 0;
    while (io >> field >> value) {
        if (field == "rchar:") {
            return value;
        }
    }
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// A look at the watched files of a folder whose assets/ holds one file of 64 MiB, its time set
// relative to the moment of the looks: how many bytes each look reads, and whether an edit that
// keeps the file's size and time, made between two looks, shows as a difference.
struct LookCase {
    const char* name;
    std::chrono::milliseconds written; // the file's time, from the moment of the first look
    bool edited;                       // the edit is seen; otherwise the looks read nothing
};

const LookCase lookCases[] = {
    {"WrittenAnHourAgo", std::chrono::hours(-1), false},
    // A file system that keeps fractions of a second steps by a clock tick.
    {"WrittenATickAgo", std::chrono::milliseconds(-20), true},
    {"WrittenAFifthOfASecondAgo", std::chrono::milliseconds(-200), false},
    // One that keeps whole seconds steps by one or two.
    {"WrittenAWholeSecondAgo", std::chrono::seconds(-1), true},
    {"WrittenThreeWholeSecondsAgo", std::chrono::seconds(-3), false},
    // A file system whose clock runs ahead of this one's.
    {"WrittenAheadOfTheClock", std::chrono::hours(1), true},
};

void PrintTo(const LookCase& c, std::ostream* out) {
    *out << c.name;
}

class WatchedFileLooks : public testing::TestWithParam<LookCase> {};

TEST_P(WatchedFileLooks, ReadTheBytesOnlyWhereTimeAndSizeCannotTellAnEdit) {
    const LookCase& c = GetParam();
    ScratchDir dir;
    ScopedCwd cwd(dir.path);
    const std::uintmax_t size = 64u << 20;
    const std::string file = "assets/data.bin";
    writeFile(file, "before");
    fs::resize_file(file, size);
    // The first look's moment, on a whole second so that the cases choose their times' kind.
    const fs::file_time_type now =
        std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now());
    const fs::file_time_type written = now + c.written;
    fs::last_write_time(file, written);

    std::uint64_t start = bytesRead();
    const std::map<std::string, FileStamp> first = stampWatchedFiles({}, now);
    const std::uint64_t firstRead = bytesRead() - start;
    ASSERT_EQ(first.count(file), 1u);
    EXPECT_EQ(first.at(file).size, size);

    writeFile(file, "edited");
    fs::resize_file(file, size);
    fs::last_write_time(file, written);
    start = bytesRead();
    const std::map<std::string, FileStamp> second =
        stampWatchedFiles(first, now + std::chrono::milliseconds(10));
    const std::uint64_t secondRead = bytesRead() - start;

    EXPECT_EQ(second != first, c.edited);
    if (c.edited) {
        EXPECT_GE(firstRead, size);
        EXPECT_GE(secondRead, size);
    } else {
        EXPECT_LT(firstRead, size / 64);
        EXPECT_LT(secondRead, size / 64);
    }

    // Once the file's time is a step behind, the look that follows reads it one last time, to
    // compare with the look before, which an edit made in between still changed; then a look
    // costs nothing, and an edit shows by its time.
    writeFile(file, "again!");
    fs::resize_file(file, size);
    fs::last_write_time(file, written);
    const fs::file_time_type later = std::max(now, written) + std::chrono::seconds(3);
    const std::map<std::string, FileStamp> settled = stampWatchedFiles(second, later);
    EXPECT_EQ(settled != second, c.edited);
    start = bytesRead();
    const std::map<std::string, FileStamp> next = stampWatchedFiles(settled, later);
    EXPECT_LT(bytesRead() - start, size / 64);
    EXPECT_EQ(next, settled);
    fs::last_write_time(file, written + std::chrono::milliseconds(1));
    EXPECT_NE(stampWatchedFiles(next, later), next);
}

INSTANTIATE_TEST_SUITE_P(Preview, WatchedFileLooks, testing::ValuesIn(lookCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixture show without its sound, so nothing is written on standard error before the first
// bounce, after 15.5 s of show; the tests look at moments before it.
ShowFixture quietShow() {
    ShowFixture fixture;
    fixture.withSound = false;
    return fixture;
}

// The other colour an edited shader paints: the fixture's time code with blue at 0 instead of
// 255.
const char* const otherColourShader = R"(
uniform float iTime;
void main() {
    float ms = floor(iTime * 1000.0 + 0.5);
    gl_FragColor = vec4(mod(ms, 256.0) / 255.0, floor(ms / 256.0) / 255.0, 0.0, 1.0);
}
)";

struct Frames {
    std::vector<sf::Image> images;
    std::vector<std::string> lines; // what the capture tool wrote on standard error
};

struct PreviewTest : testing::Test {
    void SetUp() override {
        writeShowFixture(dir.path, quietShow());
        display = openTestDisplay(server.display);
        ASSERT_NE(display, nullptr);
    }

    void TearDown() override {
        child.reset();
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    std::string onDisplay(const std::string& command) const {
        return "env DISPLAY=" + server.display + " " + command;
    }

    // The capture tool's frames of the show as it is now in the folder, at the given times.
    Frames capture(const std::vector<std::string>& times) {
        std::string arguments;
        for (std::size_t i = 0; i < times.size(); ++i) {
            arguments += " " + times[i] + " " + quote(shots / (std::to_string(i) + ".png"));
        }
        const ProcessResult result = runCommand("cd " + quote(dir.path) + " && " +
                                                onDisplay(quote(ORBELLE_CAPTURE) + arguments));
        EXPECT_EQ(result.status, 0) << result.err;
        Frames captured;
        captured.lines = splitLines(result.err);
        for (std::size_t i = 0; i < times.size(); ++i) {
            captured.images.emplace_back();
            EXPECT_TRUE(captured.images.back().loadFromFile(shots / (std::to_string(i) + ".png")));
        }
        return captured;
    }

    void start(const std::string& arguments) {
        child = std::make_unique<ChildProcess>(onDisplay(quote(ORBELLE_PREVIEW) + " " + arguments),
                                               dir.path);
        ASSERT_NE(waitForWindow(display, previewTitle, *child), 0u)
            << readFile(child->capture / "err");
    }

    sf::Image screen() { return grabScreen(display, sf::IntRect(0, 0, 1920, 1080)); }

    // Waits until the screen shows the picture; the preview may still be loading or reloading.
    bool shows(const sf::Image& picture, double seconds = 60) {
        return waitFor(seconds, [&] { return sameColours(screen(), picture); });
    }

    // Types keys (xdotool's names) into the preview's window, as a user at its keyboard does.
    void press(const std::string& keys) {
        const Window window = waitForWindow(display, previewTitle, *child);
        ASSERT_NE(window, 0u);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        ASSERT_EQ(runCommand(onDisplay("xdotool key --delay 5 " + keys)).status, 0);
    }

    XvfbServer server;
    ScratchDir dir;
    ScratchDir shots;
    Display* display = nullptr;
    std::unique_ptr<ChildProcess> child;
};

// --at starts paused on the capture tool's frame for the same time: in the intro, while the
// first logo is revealed, and in the ball scene, after its fade-in. Escape and the close button
// end it. The first logo is half transparent, as the edges of real logos are: the window shows
// its colours as the frame holds them, not blended once more with its alpha.
TEST_F(PreviewTest, AtStartsPausedOnTheFrameTheCaptureToolSaves) {
    makePng(dir / "assets/pk1.png", logoWidth, logoHeight, sf::Color(255, 0, 0, 128).toInteger());
    const struct {
        const char* time;
        bool closeButton;
    } cases[] = {{"2.0", false}, {"14.5", true}};
    for (const auto& moment : cases) {
        SCOPED_TRACE(moment.time);
        const Frames expected = capture({moment.time});
        start(std::string("--at ") + moment.time);
        ASSERT_TRUE(shows(expected.images[0]));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(sameColours(screen(), expected.images[0])) << "it did not stay paused";

        if (moment.closeButton) {
            requestClose(display, waitForWindow(display, previewTitle, *child));
        } else {
            press("Escape");
        }
        const ProcessResult result = child->wait(30);
        EXPECT_EQ(result.status, 0) << result.err;
    }
}

// Either side of a whole second, where the frames differ: frame 1200 at 19.999 s and frame 1201,
// the one a video shows at 20 s, at 20. Once the balls fly, the fixture's missing bounce sound
// is reported over the picture.
TEST_F(PreviewTest, AtAWholeSecondStartsOnTheFrameThatAppearsThen) {
    for (const char* time : {"19.999", "20"}) {
        SCOPED_TRACE(time);
        const Frames captured = capture({time});
        const sf::Image expected = withErrorLines(captured.images[0], captured.lines);
        start(std::string("--at ") + time);
        EXPECT_TRUE(shows(expected));
        press("Escape");
        EXPECT_EQ(child->wait(30).status, 0);
    }
}

// From 12 s (frame 721, the ball scene fading in): Right, Page Up, Home with Right 99 times,
// Page Down, each against the capture tool's frames; then Space plays and pauses.
TEST_F(PreviewTest, KeysStepAFrameJumpFiveSecondsAndGoBackToTheStart) {
    const Frames expected = capture(
        {timeOfFrame(721), timeOfFrame(722), timeOfFrame(422), timeOfFrame(100), timeOfFrame(400)});
    start("--at 12.0");
    ASSERT_TRUE(shows(expected.images[0])) << "not at frame 721";

    press("Right");
    EXPECT_TRUE(shows(expected.images[1])) << "Right did not step to frame 722";
    press("Page_Up");
    EXPECT_TRUE(shows(expected.images[2])) << "Page Up did not land on frame 422";

    // The show's first frames are black, so the first frame is told by the 99 frames after it.
    press("Home");
    const sf::Image black = [] {
        sf::Image image;
        image.create(1920, 1080, sf::Color::Black);
        return image;
    }();
    EXPECT_TRUE(shows(black)) << "Home did not show a black frame";
    std::string rights;
    for (int i = 0; i < 99; ++i) {
        rights += " Right";
    }
    press(rights);
    EXPECT_TRUE(shows(expected.images[3])) << "Home and 99 steps did not land on frame 100";
    press("Page_Down");
    EXPECT_TRUE(shows(expected.images[4])) << "Page Down did not land on frame 400";

    // Frame 400 is in the second logo's reveal, which changes every frame.
    press("space");
    EXPECT_TRUE(waitFor(30, [&] { return !sameColours(screen(), expected.images[4]); }))
        << "Space did not play";
    press("space");
    sf::Image paused;
    EXPECT_TRUE(waitFor(30, [&] {
        const sf::Image before = screen();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        paused = screen();
        return sameColours(before, paused);
    })) << "Space did not pause";
}

// H shows the heads-up line over the top left corner and leaves the rest of the picture alone;
// H again takes it away.
TEST_F(PreviewTest, HTogglesTheHeadsUpLine) {
    const Frames expected = capture({"2.0"});
    start("--at 2.0");
    ASSERT_TRUE(shows(expected.images[0]));

    press("h");
    sf::Image withLine;
    ASSERT_TRUE(waitFor(30, [&] {
        withLine = screen();
        return !sameColours(withLine, expected.images[0]);
    })) << "no heads-up line";
    int lowest = -1;
    int rightmost = -1;
    for (unsigned y = 0; y < 1080; ++y) {
        for (unsigned x = 0; x < 1920; ++x) {
            if (withLine.getPixel(x, y) != expected.images[0].getPixel(x, y)) {
                lowest = std::max(lowest, static_cast<int>(y));
                rightmost = std::max(rightmost, static_cast<int>(x));
            }
        }
    }
    EXPECT_LT(lowest, 40) << "the line reaches down into the picture";
    EXPECT_LT(rightmost, 1200) << "the line spans the picture";

    press("h");
    EXPECT_TRUE(shows(expected.images[0])) << "H did not take the line away";
}

// An edit saved while the preview stands paused at a moment of the show.
struct Edit {
    const char* name;
    const char* time;
    void (*prepare)(const std::string& dir); // the show before the preview starts, if changed
    void (*save)(const std::string& dir);
    const char* line; // a line the show writes after the edit; null when it writes none
    // A line the preview adds to the show's: a key nothing reads, which the show ignores.
    const char* unknownKey = nullptr;
};

void saveOtherColourShader(const std::string& dir) {
    writeFile(dir + "/assets/shaders/bg.frag", otherColourShader);
}

// The shader's time an hour ahead of the clock, as a file system whose clock runs ahead leaves
// it: a second save keeps that time whenever it comes within the step of the first.
void dateShaderAhead(const std::string& dir) {
    const std::string shader = dir + "/assets/shaders/bg.frag";
    fs::last_write_time(shader, fs::file_time_type::clock::now() + std::chrono::hours(1));
}

// The other colour in a shader of the same size, saved with its time as it was.
void saveOtherColourShaderKeepingSizeAndTime(const std::string& dir) {
    const std::string shader = dir + "/assets/shaders/bg.frag";
    const fs::file_time_type written = fs::last_write_time(shader);
    EXPECT_EQ(fs::file_size(shader), std::string(otherColourShader).size());
    saveOtherColourShader(dir);
    fs::last_write_time(shader, written);
}

// The shaders' folder lives outside assets/, linked into it.
void linkShadersFolder(const std::string& dir) {
    fs::rename(dir + "/assets/shaders", dir + "/shaders");
    fs::create_directory_symlink("../shaders", dir + "/assets/shaders");
}

void saveShaderWithASyntaxError(const std::string& dir) {
    writeFile(dir + "/assets/shaders/bg.frag", "void main() { gl_FragColor = vec4(1.0) }\n");
}

void saveSpritesWithoutTosk(const std::string& dir) {
    ScratchDir other;
    ShowFixture fixture = quietShow();
    fixture.leftOut = {"tosk"};
    writeShowFixture(other.path, fixture);
    writeFile(dir + "/assets/sprites.json", readFile(other / "assets/sprites.json"));
}

// The first logo's image moves out of assets/, named by the texture manifest.
void moveFirstLogoOut(const std::string& dir) {
    makePng(dir + "/logos/first.png", logoWidth, logoHeight, logoAColour.toInteger());
    std::string manifest = readFile(dir + "/assets/textures.json");
    const std::string old = "assets/pk1.png";
    manifest.replace(manifest.find(old), old.size(), "logos/first.png");
    writeFile(dir + "/assets/textures.json", manifest);
}

void repaintFirstLogo(const std::string& dir) {
    makePng(dir + "/logos/first.png", logoWidth, logoHeight, sf::Color(0, 0, 255).toInteger());
}

void saveBrokenConfig(const std::string& dir) {
    writeFile(dir + "/config.json", R"({"sound": )");
}

void saveMistypedConfigKey(const std::string& dir) {
    writeFile(dir + "/config.json", R"({"vsinc": false})");
}

const Edit edits[] = {
    {"ShaderInAnotherColour", "14.5", nullptr, saveOtherColourShader, nullptr},
    {"ShaderWithASyntaxError", "14.5", nullptr, saveShaderWithASyntaxError,
     "unable to load the shader"},
    {"ManifestWithoutABallKey", "14.5", nullptr, saveSpritesWithoutTosk,
     "SpriteManager: Sprite with key tosk does not exist."},
    {"ImageNamedOutsideAssets", "2.0", moveFirstLogoOut, repaintFirstLogo, nullptr},
    {"BrokenConfig", "2.0", nullptr, saveBrokenConfig, "config.json: Error while parsing JSON."},
    {"MistypedConfigKey", "2.0", nullptr, saveMistypedConfigKey, nullptr,
     "config.json: unknown key \"vsinc\" (did you mean \"vsync\"?)"},
    {"SameSizeAndTime", "14.5", dateShaderAhead, saveOtherColourShaderKeepingSizeAndTime, nullptr},
    {"ThroughALinkedFolder", "14.5", linkShadersFolder, saveOtherColourShader, nullptr},
};

void PrintTo(const Edit& edit, std::ostream* out) {
    *out << edit.name << " at " << edit.time;
}

struct PreviewEdit : PreviewTest, testing::WithParamInterface<Edit> {};

// The preview comes back at the same frame, still paused, showing what the capture tool makes of
// the edited show with the lines the show wrote over it; Right then steps on as before.
TEST_P(PreviewEdit, ComesBackAtTheSameFrameWithTheShowsLinesOverIt) {
    const Edit& edit = GetParam();
    if (edit.prepare != nullptr) {
        edit.prepare(dir.path);
    }
    double seconds = 0.0;
    ASSERT_TRUE(parseShowTime(edit.time, seconds));
    const long frame = frameShowing(seconds);
    const Frames before = capture({edit.time});
    start(std::string("--at ") + edit.time);
    ASSERT_TRUE(shows(before.images[0])) << "not at the moment before the edit";

    edit.save(dir.path);
    const Frames after = capture({edit.time, timeOfFrame(frame + 1)});
    if (edit.line == nullptr) {
        EXPECT_EQ(after.lines, std::vector<std::string>{});
    } else {
        EXPECT_NE(std::find(after.lines.begin(), after.lines.end(), edit.line), after.lines.end());
    }
    std::vector<std::string> shown = after.lines;
    if (edit.unknownKey != nullptr) {
        shown.insert(shown.begin(), edit.unknownKey); // config.json is read first
    }
    const sf::Image edited = withErrorLines(after.images[0], shown);
    ASSERT_FALSE(sameColours(edited, before.images[0])) << "the edit changes nothing to see";
    EXPECT_TRUE(shows(edited)) << "the edit did not show at the same frame";

    press("Right");
    EXPECT_TRUE(shows(withErrorLines(after.images[1], shown)))
        << "Right did not step on with the lines still shown";
    // Standard error gets the lines as usual.
    const std::string err = readFile(child->capture / "err");
    for (const std::string& line : shown) {
        EXPECT_NE(err.find(line), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, PreviewEdit, testing::ValuesIn(edits),
                         [](const testing::TestParamInfo<Edit>& info) { return info.param.name; });

// The box keeps showing the show's lines when writing them to the real standard error fails.
TEST_F(PreviewTest, ErrorBoxShowsTheLinesWhenStandardErrorCannotBeWritten) {
    saveBrokenConfig(dir.path);
    saveShaderWithASyntaxError(dir.path);
    const Frames expected = capture({"2.0"});
    ASSERT_GE(programLines(expected.lines).size(), 2u);
    start("--at 2.0 2>/dev/full");
    EXPECT_TRUE(shows(withErrorLines(expected.images[0], expected.lines)));
}

// Playing, the preview comes back playing from where it was. The fixture's shader writes the
// ball scene's time into every pixel; the top right corner is never under a ball or a line.
TEST_F(PreviewTest, AnEditWhilePlayingComesBackPlayingFromTheSameMoment) {
    const auto corner = [&] {
        return grabScreen(display, sf::IntRect(1915, 4, 1, 1)).getPixel(0, 0);
    };
    start("--at 14.0");
    ASSERT_TRUE(waitFor(60, [&] { return corner().b == 255 && shaderMilliseconds(corner()) > 0; }));
    press("space");
    const int paused = shaderMilliseconds(corner());
    ASSERT_TRUE(waitFor(30, [&] { return shaderMilliseconds(corner()) > paused; }))
        << "not playing";

    const int beforeEdit = shaderMilliseconds(corner());
    saveOtherColourShader(dir.path);
    // While it restarts, the window is black for a moment: blue 0 too, but no time.
    ASSERT_TRUE(waitFor(60, [&] {
        const sf::Color pixel = corner();
        return pixel.b == 0 && shaderMilliseconds(pixel) > 0;
    })) << "the edit never showed";
    const int afterEdit = shaderMilliseconds(corner());
    EXPECT_GE(afterEdit, beforeEdit) << "it came back earlier in the show";
    EXPECT_TRUE(waitFor(30, [&] {
        const sf::Color pixel = corner();
        return pixel.b == 0 && shaderMilliseconds(pixel) > afterEdit;
    })) << "it came back paused";
}

} // namespace
