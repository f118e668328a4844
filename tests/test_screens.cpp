// The real program on screens that are not 1920 x 1080: full screen at the desktop's own size,
// a window resized by the user, where the window is placed, and its size under a window manager.
// Whatever the window's size, the whole 1920 x 1080 picture is scaled to fit, its aspect kept,
// centred between black bars, and its textures are sampled smoothly unless it is drawn 1:1.
#include "support/ShowFixture.hpp"
#include "support/TestSupport.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>
// After every other header: Xlib's macros.
#include "support/XSupport.hpp"

namespace {

bool writeQuietFixture(const std::string& folder, const std::string& config, bool checked) {
    ShowFixture fixture;
    fixture.withSound = false;
    fixture.config = config;
    fixture.checked = checked;
    writeShowFixture(folder, fixture);
    return true;
}

// The fixture show, sound off, on a private X server with a screen of the given size; its logos
// and balls in one-pixel checks if asked.
struct ShowOnScreen {
    ShowOnScreen(const std::string& screen, const std::string& config, bool checked = false)
        : written(writeQuietFixture(folder.path, config, checked)),
          run(screen, quote(ORBELLE_BINARY), folder.path), display(run.display),
          window(run.window) {}
    ScratchDir folder;
    bool written;
    ProgramOnScreen run;
    Display* display;
    Window window;
};

// Where a rectangle of the picture must appear in a window of the given size, worked out
// independently of the program: the scale that fits the picture whole, then centred.
sf::FloatRect expectedOnScreen(sf::Vector2i windowSize, sf::FloatRect inPicture) {
    const double scale = std::min(windowSize.x / 1920.0, windowSize.y / 1080.0);
    const double left = (windowSize.x - 1920.0 * scale) / 2.0;
    const double top = (windowSize.y - 1080.0 * scale) / 2.0;
    return sf::FloatRect(static_cast<float>(left + inPicture.left * scale),
                         static_cast<float>(top + inPicture.top * scale),
                         static_cast<float>(inPicture.width * scale),
                         static_cast<float>(inPicture.height * scale));
}

void expectNear(const sf::IntRect& seen, const sf::FloatRect& expected) {
    // Edges land on whole pixels, so each may be off by the rounding of both of its ends.
    EXPECT_NEAR(seen.left, expected.left, 1.5) << "left";
    EXPECT_NEAR(seen.top, expected.top, 1.5) << "top";
    EXPECT_NEAR(seen.width, expected.width, 2.0) << "width";
    EXPECT_NEAR(seen.height, expected.height, 2.0) << "height";
}

// The first intro logo once fully revealed (the fixture's is 200 x 100, centred), then the ball
// scene's background once its fade-in is over: it covers the whole picture, and the bars around
// it are black. Both are looked for in the window's area of the screen as it is at that moment,
// and must fill a window of the given size.
void expectLetterboxed(ShowOnScreen& show, sf::Vector2i size) {
    sf::IntRect area;
    const auto grabWindow = [&] {
        area = windowArea(show.display, show.window);
        return grabScreen(show.display, area);
    };
    sf::IntRect logo;
    ASSERT_TRUE(waitFor(20, [&] {
        logo = boxOf(grabWindow(), [](const sf::Color& c) { return c == logoAColour; });
        return logo.width > 0;
    })) << "the first logo never showed";
    {
        SCOPED_TRACE("first logo");
        expectNear(logo, expectedOnScreen(size, sf::FloatRect(860, 490, 200, 100)));
    }

    // The fixture's background shader keeps blue at 255; under the fading overlay it is darker.
    sf::Image screen;
    sf::IntRect background;
    ASSERT_TRUE(waitFor(30, [&] {
        screen = grabWindow();
        background = boxOf(screen, [](const sf::Color& c) { return c.b == 255; });
        return background.width > 0;
    })) << "the ball scene's background never showed";
    SCOPED_TRACE("ball scene");
    EXPECT_EQ(sf::Vector2i(area.width, area.height), size) << "the window's size";
    expectNear(background, expectedOnScreen(size, sf::FloatRect(0, 0, 1920, 1080)));
    EXPECT_TRUE(blackOutside(screen, background)) << "the bars are not black";
}

TEST(Screens, FullScreenShowsTheWholePictureAtTheDesktopsSize) {
    const struct {
        const char* screen;
        int width, height;
    } cases[] = {{"1366x768x24", 1366, 768}, {"1280x1024x24", 1280, 1024}};
    for (const auto& screen : cases) {
        SCOPED_TRACE(screen.screen);
        ShowOnScreen show(screen.screen, R"({"fullscreen": true, "sound": false})");
        ASSERT_NE(show.window, 0u);
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(show.display, show.window, &attributes));
        EXPECT_EQ(attributes.width, screen.width);
        EXPECT_EQ(attributes.height, screen.height);
        expectLetterboxed(show, sf::Vector2i(screen.width, screen.height));
    }
}

TEST(Screens, AResizedWindowIsLetterboxed) {
    ShowOnScreen show("1920x1080x24", R"({"sound": false})");
    ASSERT_NE(show.window, 0u);
    // Resized as soon as it is there. The program may still centre it afterwards, at its new
    // size: SFML 2.6 already opens a window centred, at (0, 0) on this screen, where SFML 2.5
    // opened it lower and the program's own placement moved it up, so "at (0, 0)" does not mean
    // the program has placed it. Wherever the window ends up, the picture fills it letterboxed.
    XResizeWindow(show.display, show.window, 960, 720);
    XSync(show.display, False);
    expectLetterboxed(show, sf::Vector2i(960, 720));
}

// The capture tool's frames of the checked show at the given size: the two intro logos while
// each is held still (4 s and 9 s).
std::vector<sf::Image> heldLogos(const std::string& size) {
    ScratchDir folder;
    writeQuietFixture(folder.path, "{}", true);
    ScratchDir shots;
    const ProcessResult result = runCommand(
        "cd " + quote(folder.path) + " && timeout 280 " + quote(ORBELLE_CAPTURE) + " --size " +
        size + " 4.0 " + quote(shots / "a.png") + " 9.0 " + quote(shots / "b.png"));
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<sf::Image> frames(2);
    EXPECT_TRUE(frames[0].loadFromFile(shots / "a.png"));
    EXPECT_TRUE(frames[1].loadFromFile(shots / "b.png"));
    return frames;
}

// Waits until the window, at its place on the screen, shows one of the frames exactly.
bool showsOneOf(ShowOnScreen& show, const std::vector<sf::Image>& frames, sf::Image& screen) {
    const sf::Vector2i size(frames[0].getSize());
    return waitFor(8, [&] {
        screen =
            grabScreen(show.display, sf::IntRect(windowPosition(show.display, show.window), size));
        return std::any_of(frames.begin(), frames.end(),
                           [&](const sf::Image& frame) { return sameColours(screen, frame); });
    });
}

// Resized to half its size, the window shows the capture tool's frame at that size, whose checks
// are sampled smoothly into blends of their colour and black; resized back, exactly the 1:1
// frame, whose logo lies between whole pixels and so would show smooth sampling left on.
TEST(Screens, AWindowResizedToHalfAndBackIsSmoothWhileScaledAndOneToOneAgain) {
    const std::vector<sf::Image> full = heldLogos("1920x1080");
    const std::vector<sf::Image> half = heldLogos("960x540");
    ShowOnScreen show("1920x1080x24", R"({"sound": false})", true);
    ASSERT_NE(show.window, 0u);
    sf::Image screen;
    ASSERT_TRUE(showsOneOf(show, full, screen)) << "no logo shown 1:1 as captured";

    XResizeWindow(show.display, show.window, 960, 540);
    XSync(show.display, False);
    ASSERT_TRUE(showsOneOf(show, half, screen))
        << "the half-size window never showed the half-size capture";
    const sf::IntRect logo =
        boxOf(screen, [](const sf::Color& c) { return c != sf::Color::Black; });
    EXPECT_NEAR(logo.width, 100, 2) << "no logo";
    EXPECT_EQ(boxOf(screen, [](const sf::Color& c) { return c.r == 255 || c.g == 255; }).width, 0)
        << "checks sampled nearest";

    XResizeWindow(show.display, show.window, 1920, 1080);
    XSync(show.display, False);
    EXPECT_TRUE(showsOneOf(show, full, screen))
        << "back at 1920 x 1080 the window never showed the 1:1 capture";
}

TEST(Screens, TheWindowIsCentredOnTheScreenAndNeverPastItsCorner) {
    const struct {
        const char* screen;
        sf::Vector2i position;
    } cases[] = {{"1920x1080x24", {0, 0}}, {"2560x1440x24", {320, 180}}, {"1366x768x24", {0, 0}}};
    for (const auto& screen : cases) {
        SCOPED_TRACE(screen.screen);
        ShowOnScreen show(screen.screen, R"({"sound": false})");
        ASSERT_NE(show.window, 0u);
        sf::Vector2i position;
        waitFor(5, [&] {
            position = windowPosition(show.display, show.window);
            return position == screen.position;
        });
        EXPECT_EQ(position, screen.position);
    }
}

} // namespace

namespace {

// A property of 32-bit numbers of a window, as Xlib hands them over; none when it is not set.
std::vector<long> numbersOf(Display* display, Window window, const char* name) {
    std::vector<long> numbers;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &left, &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            const long* values = reinterpret_cast<const long*>(data);
            numbers.assign(values, values + count);
        }
        XFree(data);
    }
    return numbers;
}

} // namespace

// Under a window manager with a title bar of its own, the window and its frame fit the work area:
// on a 1920 x 1080 screen too, where 1920 x 1080 and a frame do not. The window is then as large
// as fits, of the picture's shape, and the picture letterboxed into it; where there is room it is
// 1920 x 1080 as ever.
TEST(Screens, UnderAWindowManagerTheWindowAndItsFrameFitTheWorkArea) {
    const struct {
        const char* screen;
        int width, height;
        bool roomForThePicture;
    } cases[] = {{"1920x1080x24", 1920, 1080, false},
                 {"1366x768x24", 1366, 768, false},
                 {"2560x1440x24", 2560, 1440, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        ScratchDir folder;
        ASSERT_TRUE(writeQuietFixture(folder.path, R"({"sound": false})", false));
        XvfbServer server(c.screen);
        Display* display = openTestDisplay(server.display);
        ASSERT_NE(display, nullptr);
        ChildProcess manager("env DISPLAY=" + server.display + " openbox", folder.path);
        ASSERT_TRUE(waitFor(20, [&] {
            return !numbersOf(display, DefaultRootWindow(display), "_NET_WORKAREA").empty();
        })) << "openbox never took the screen";
        ChildProcess show("env DISPLAY=" + server.display + " " + quote(ORBELLE_BINARY),
                          folder.path);
        const Window window = waitForWindow(display, "Vantor - Orbelle", show);
        ASSERT_NE(window, 0u) << readFile(show.capture / "err");
        std::vector<long> frame; // left, right, top, bottom
        ASSERT_TRUE(waitFor(10, [&] {
            frame = numbersOf(display, window, "_NET_FRAME_EXTENTS");
            return frame.size() == 4 && frame[2] > 0;
        })) << "no frame";
        // The window is placed after it is made: until the window manager has moved it there,
        // it may stand where the graphics library first put it.
        sf::IntRect area;
        waitFor(5, [&] {
            area = windowArea(display, window);
            return area.left - frame[0] >= 0 && area.top - frame[2] >= 0 &&
                   area.left + area.width + frame[1] <= c.width &&
                   area.top + area.height + frame[3] <= c.height;
        });
        EXPECT_GE(area.left - frame[0], 0);
        EXPECT_GE(area.top - frame[2], 0);
        EXPECT_LE(area.left + area.width + frame[1], c.width);
        EXPECT_LE(area.top + area.height + frame[3], c.height);
        if (c.roomForThePicture) {
            EXPECT_EQ(sf::Vector2i(area.width, area.height), sf::Vector2i(1920, 1080));
        } else {
            EXPECT_LT(area.width, 1920);
            EXPECT_NEAR(area.width * 1080.0 / 1920.0, area.height, 1.0)
                << "not the picture's shape";
        }
        requestClose(display, window);
        EXPECT_EQ(show.wait(30).status, 0);
        XCloseDisplay(display);
    }
}
